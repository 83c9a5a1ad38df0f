/*
 * Hashes and checks operator passwords with libsodium's Argon2id, and makes sign-in tokens whose
 * SHA-256 digest is what gets stored. Each libsodium entry first runs ensureSodium, which
 * initialises the library once per process.
 */
#include "session/Passwords.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <sodium.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
void ensureSodium()
{
    // The static runs sodium_init only once; if it failed, every later call throws.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium cannot be initialised");
}

// Moderate limits: a sign-in stays quick on a warehouse PC while a stolen hash stays expensive.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
} // namespace

QString hashPassword(const QString& password)
{
    ensureSodium();
    const QByteArray pw = password.toUtf8();
    // crypto_pwhash_STRBYTES holds the encoded string with its terminator, so fromLatin1 reads it
    // as a C string.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, pw.constData(), static_cast<unsigned long long>(pw.size()), kOpsLimit, kMemLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString& stored)
{
    // Any stored value not starting with "$argon2" is treated as clear text by verifyPassword and
    // signIn.
    return stored.startsWith(u"$argon2"_s);
}

bool verifyPassword(const QString& password, const QString& stored)
{
    ensureSodium();
    if (!isPasswordHash(stored))
        return !stored.isEmpty() && stored == password;
    const QByteArray pw = password.toUtf8();
    const QByteArray h = stored.toLatin1();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), static_cast<unsigned long long>(pw.size())) == 0;
}

QString newSignInToken()
{
    ensureSodium();
    unsigned char buf[32];
    randombytes_buf(buf, sizeof buf);
    // 32 random bytes give a 64-character hex token.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(buf), sizeof buf).toHex());
}

QString tokenDigest(const QString& token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace clgl
