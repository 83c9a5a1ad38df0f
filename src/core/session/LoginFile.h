#pragma once

#include <QString>

namespace clgl {

// login.ini: the last sign-in of this seat. Line 1 the last login name; line 2 the random sign-in token
// when "记住密码" was checked, else empty. Never a password.
struct RememberedLogin {
    QString name;
    QString token;
    bool remembered() const { return !token.isEmpty(); }
};

QString loginIniPath(const QString& home);
RememberedLogin readLoginFile(const QString& home);
// Rewrites login.ini (readable by its owner only); nothing to remember writes the one empty line.
// False when the file cannot be written.
bool writeLoginFile(const QString& home, const RememberedLogin& login);

} // namespace clgl
