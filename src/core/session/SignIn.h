#pragma once

#include <QString>

namespace clgl {

struct Session;

enum class SignInResult { Ok, Wrong, NotInEffect, Empty };

// Checks a login name and password against the operators and fills the operator part of the session.
// Shows the warning for a wrong name or password and for an account not yet in effect.
SignInResult signIn(Session& s, const QString& name, const QString& password);

// The same with the sign-in token remembered in login.ini in place of the password: it signs in only
// while its digest is the one kept for the account (dropped when the password changes) and the
// account is in effect; otherwise the same warnings.
SignInResult signInWithToken(Session& s, const QString& name, const QString& token);
// True when the token is the one remembered for this login name.
bool tokenMatches(Session& s, const QString& name, const QString& token);
// Keeps the digest of a new sign-in token for the signed-in operator; an empty token forgets it.
void rememberSignIn(Session& s, const QString& token);

// Records the sign-in (login = 1, computer name) and the sign-out (login = 0).
void markSignedIn(Session& s, const QString& computerName);
void markSignedOut(Session& s);
QString computerName();

} // namespace clgl
