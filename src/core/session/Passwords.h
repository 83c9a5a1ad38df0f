#pragma once

#include <QString>

namespace clgl {

// Argon2id hash of a password in the standard encoded form (salt and parameters included).
QString hashPassword(const QString& password);
// True when the password matches the stored hash. A stored value that is not a hash is a clear-text
// password from an older database: it matches when equal, and the caller replaces it with a hash.
bool verifyPassword(const QString& password, const QString& stored);
bool isPasswordHash(const QString& stored);

// A random sign-in token (hex) and the digest the database keeps of it.
QString newSignInToken();
QString tokenDigest(const QString& token);

} // namespace clgl
