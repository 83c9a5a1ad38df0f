/*
 * Keeps login.ini in home as two lines, name then token. readLoginFile returns an empty result
 * when the file cannot be opened, and clears any token that is not exactly 64 lowercase hex
 * digits. writeLoginFile replaces the file whole through QSaveFile with CRLF line ends, then
 * limits it to its owner.
 */
#include "session/LoginFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace clgl {

QString loginIniPath(const QString& home)
{
    return QDir(home).filePath(u"login.ini"_s);
}

RememberedLogin readLoginFile(const QString& home)
{
    QFile f(loginIniPath(home));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    RememberedLogin r;
    r.name = lines.value(0).trimmed();
    r.token = lines.value(1).trimmed();
    // A token is 64 hex digits; anything else (an old remembered password) is not taken up.
    static const QString hex = u"0123456789abcdef"_s;
    // Only lowercase letters are in the set, so an uppercase token is cleared too.
    if (r.token.size() != 64 || !std::all_of(r.token.cbegin(), r.token.cend(), [](QChar c) { return hex.contains(c); }))
        r.token.clear();
    return r;
}

bool writeLoginFile(const QString& home, const RememberedLogin& login)
{
    QSaveFile f(loginIniPath(home));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray text;
    if (login.name.isEmpty() && login.token.isEmpty())
        text = "\r\n";
    else
        text = login.name.toUtf8() + "\r\n" + login.token.toUtf8() + "\r\n";
    f.write(text);
    if (!f.commit())
        return false;
    // This runs after commit because until then the text sits in QSaveFile's temporary file, not
    // at this path.
    QFile::setPermissions(loginIniPath(home), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

} // namespace clgl
