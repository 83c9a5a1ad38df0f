#include "session/SignIn.h"

#include "db/Database.h"
#include "session/Passwords.h"
#include "session/Session.h"

#include <QSysInfo>

namespace clgl {

namespace {
std::optional<Row> operatorRow(Session& s, const QString& zh)
{
    return s.db.row(QStringLiteral("SELECT zh, zhid, zhmm, qslb, login, sx, cn, token FROM stqx WHERE zh = :zh"),
                    {{QStringLiteral("zh"), zh}});
}

void takeOperator(Session& s, const Row& row)
{
    s.zh = row.value(QStringLiteral("zh")).toString().trimmed();
    s.zhid = row.value(QStringLiteral("zhid")).toString().trimmed();
    s.qslb = row.value(QStringLiteral("qslb")).toInt();
}

bool inEffect(Session& s, const Row& row)
{
    if (row.value(QStringLiteral("sx")).toInt() == 1)
        return true;
    s.prompt.warn(QStringLiteral("该用户暂未生效"));
    return false;
}

void wrongCredentials(Session& s)
{
    s.prompt.warn(QStringLiteral("用户名或密码输入错误，请重新输入。"));
}
} // namespace

SignInResult signInWithToken(Session& s, const QString& name, const QString& token)
{
    const QString zh = name.trimmed();
    if (zh.isEmpty() || token.trimmed().isEmpty())
        return SignInResult::Empty;
    const auto row = operatorRow(s, zh);
    const QString stored = row ? row->value(QStringLiteral("token")).toString().trimmed() : QString();
    if (!row || stored.isEmpty() || stored != tokenDigest(token.trimmed())) {
        wrongCredentials(s);
        return SignInResult::Wrong;
    }
    if (!inEffect(s, *row))
        return SignInResult::NotInEffect;
    takeOperator(s, *row);
    return SignInResult::Ok;
}

bool tokenMatches(Session& s, const QString& name, const QString& token)
{
    if (token.trimmed().isEmpty())
        return false;
    const auto row = operatorRow(s, name.trimmed());
    const QString stored = row ? row->value(QStringLiteral("token")).toString().trimmed() : QString();
    return !stored.isEmpty() && stored == tokenDigest(token.trimmed());
}

void rememberSignIn(Session& s, const QString& token)
{
    s.db.exec(QStringLiteral("UPDATE stqx SET token = :t WHERE zhid = :id"),
              {{QStringLiteral("t"), token.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : tokenDigest(token)},
               {QStringLiteral("id"), s.zhid.toInt()}});
}

SignInResult signIn(Session& s, const QString& name, const QString& password)
{
    const QString zh = name.trimmed();
    if (zh.isEmpty() || password.trimmed().isEmpty())
        return SignInResult::Empty;
    const auto row = operatorRow(s, zh);
    if (!row || !verifyPassword(password, row->value(QStringLiteral("zhmm")).toString().trimmed())) {
        wrongCredentials(s);
        return SignInResult::Wrong;
    }
    if (!inEffect(s, *row))
        return SignInResult::NotInEffect;
    const QString stored = row->value(QStringLiteral("zhmm")).toString().trimmed();
    if (!isPasswordHash(stored)) {
        // A clear-text password from an older database: accepted once, then kept only as a hash.
        s.db.exec(QStringLiteral("UPDATE stqx SET zhmm = :h WHERE zhid = :id"),
                  {{QStringLiteral("h"), hashPassword(password)},
                   {QStringLiteral("id"), row->value(QStringLiteral("zhid"))}});
    }
    takeOperator(s, *row);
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
