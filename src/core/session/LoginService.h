#pragma once

#include "session/LoginFile.h"
#include "session/SignIn.h"

#include <QString>

namespace clgl {

struct Session;
class Prompter;
class Clock;

// What the login window hands to the sign-in: the two boxes, "记住密码", and the token of login.ini
// that was put into the password box when the window loaded (empty when none was).
struct LoginRequest {
    QString name;
    QString password;
    bool remember = false;
    QString rememberedToken;
};

// `logn` without its window: checks the name and password (or the remembered token while the password
// box still holds it), fills the operator part of the session, rewrites login.ini and records the
// sign-in (login = 1, the computer's name). Empty boxes do nothing and say nothing; a wrong password and
// an account not in effect have been told.
SignInResult logn(Session& s, const LoginRequest& request, const QString& computer);

// The sign-out when the main window closes: login = 0; nothing when nobody has signed in.
void signOut(Session& s);

// True when set.ini names a local database file (its first line has no "UID").
bool isLocalInstallation(const QString& home);
// The weekly maintenance of the local database file, run by the login window of a local installation
// before it connects (services/WeeklyMaintenance.h); errors are told through prompt.
void weeklyLocalMaintenance(const QString& home, Prompter& prompt, const Clock& clock);

} // namespace clgl
