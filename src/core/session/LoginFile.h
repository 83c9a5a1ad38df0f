#pragma once

#include <QString>

namespace clgl {

// login.ini: the last sign-in of this seat. Line 1 the login name and line 2 the random sign-in token,
// both only when "记住密码" was checked; otherwise one empty line. Never a password.
struct RememberedLogin {
    QString name;
    QString token;
    bool remembered() const { return !token.isEmpty(); }
};

QString loginIniPath(const QString& home);
RememberedLogin readLoginFile(const QString& home);
// Rewrites login.ini (readable by its owner only); an empty value writes the one empty line.
// False when the file cannot be written.
bool writeLoginFile(const QString& home, const RememberedLogin& login);

} // namespace clgl
