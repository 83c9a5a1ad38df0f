#include "session/SignIn.h"

#include "db/Database.h"
#include "session/Passwords.h"
#include "session/Session.h"

#include <QSysInfo>

namespace clgl {

SignInResult signIn(Session& s, const QString& name, const QString& password)
{
    const QString zh = name.trimmed();
    if (zh.isEmpty() || password.trimmed().isEmpty())
        return SignInResult::Empty;
    const auto row = s.db.row(QStringLiteral("SELECT zh, zhid, zhmm, qslb, login, sx, cn FROM stqx WHERE zh = :zh"),
                              {{QStringLiteral("zh"), zh}});
    if (!row || !verifyPassword(password, row->value(QStringLiteral("zhmm")).toString().trimmed())) {
        s.prompt.warn(QStringLiteral("用户名或密码输入错误，请重新输入。"));
        return SignInResult::Wrong;
    }
    if (row->value(QStringLiteral("sx")).toInt() != 1) {
        s.prompt.warn(QStringLiteral("该用户暂未生效"));
        return SignInResult::NotInEffect;
    }
    const QString stored = row->value(QStringLiteral("zhmm")).toString().trimmed();
    if (!isPasswordHash(stored)) {
        // A clear-text password from an older database: accepted once, then kept only as a hash.
        s.db.exec(QStringLiteral("UPDATE stqx SET zhmm = :h WHERE zhid = :id"),
                  {{QStringLiteral("h"), hashPassword(password)},
                   {QStringLiteral("id"), row->value(QStringLiteral("zhid"))}});
    }
    s.zh = row->value(QStringLiteral("zh")).toString().trimmed();
    s.zhid = row->value(QStringLiteral("zhid")).toString().trimmed();
    s.qslb = row->value(QStringLiteral("qslb")).toInt();
    return SignInResult::Ok;
}

QString computerName()
{
    QString n = qEnvironmentVariable("COMPUTERNAME");
    if (n.isEmpty())
        n = QSysInfo::machineHostName();
    return n;
}

void markSignedIn(Session& s, const QString& computer)
{
    s.db.exec(QStringLiteral("UPDATE stqx SET login = 1, cn = :cn WHERE zhid = :id"),
              {{QStringLiteral("cn"), computer}, {QStringLiteral("id"), s.zhid.toInt()}});
}

void markSignedOut(Session& s)
{
    if (!s.signedIn())
        return;
    s.db.exec(QStringLiteral("UPDATE stqx SET login = 0 WHERE zhid = :id"), {{QStringLiteral("id"), s.zhid.toInt()}});
}

} // namespace clgl
