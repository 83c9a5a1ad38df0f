#pragma once

#include <QString>

namespace clgl {

struct Session;

enum class SignInResult { Ok, Wrong, NotInEffect, Empty };

// Checks a login name and password against the operators and fills the operator part of the session.
// Shows the warning for a wrong name or password and for an account not yet in effect.
SignInResult signIn(Session& s, const QString& name, const QString& password);

// Records the sign-in (login = 1, computer name) and the sign-out (login = 0).
void markSignedIn(Session& s, const QString& computerName);
void markSignedOut(Session& s);
QString computerName();

} // namespace clgl
