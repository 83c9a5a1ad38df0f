/*
 * Signs operators in by password or remembered token against stqx, fills the session's operator
 * fields, and records sign-in state. Both sign-in paths read the row through operatorRow, check
 * credentials, then the sx in-effect flag, and only then call takeOperator, so a refused attempt
 * leaves the session's operator unchanged. The token column holds only a SHA-256 digest;
 * rememberSignIn writes it, while tokenMatches and signInWithToken compare against it.
 */
#include "session/SignIn.h"

#include "db/Database.h"
#include "session/Passwords.h"
#include "session/Session.h"

#include <QSysInfo>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// The name is matched exactly as passed; callers trim it first.
std::optional<Row> operatorRow(Session& s, const QString& zh)
{
    return s.db.row(u"SELECT zh, zhid, zhmm, qslb, login, sx, cn, token FROM stqx WHERE zh = :zh"_s, {{u"zh"_s, zh}});
}

void takeOperator(Session& s, const Row& row)
{
    s.zh = row.value(u"zh"_s).toString().trimmed();
    s.zhid = row.value(u"zhid"_s).toString().trimmed();
    s.qslb = row.value(u"qslb"_s).toInt();
}

// Only sx equal to 1 counts as in effect; otherwise the warning is shown here.
bool inEffect(Session& s, const Row& row)
{
    if (row.value(u"sx"_s).toInt() == 1)
        return true;
    s.prompt.warn(u"该用户暂未生效"_s);
    return false;
}

void wrongCredentials(Session& s)
{
    s.prompt.warn(u"用户名或密码输入错误，请重新输入。"_s);
}
} // namespace

SignInResult signInWithToken(Session& s, const QString& name, const QString& token)
{
    const QString zh = name.trimmed();
    // Empty input returns Empty without any warning.
    if (zh.isEmpty() || token.trimmed().isEmpty())
        return SignInResult::Empty;
    const auto row = operatorRow(s, zh);
    const QString stored = row ? row->value(u"token"_s).toString().trimmed() : QString();
    // A missing row, an empty stored digest and a wrong token all get the same warning.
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
    const QString stored = row ? row->value(u"token"_s).toString().trimmed() : QString();
    // The same comparison as signInWithToken, but silent and without checking sx.
    return !stored.isEmpty() && stored == tokenDigest(token.trimmed());
}

void rememberSignIn(Session& s, const QString& token)
{
    // An empty token writes NULL, forgetting the remembered sign-in; the id comes from the
    // session, so an operator must already be signed in.
    s.db.exec(u"UPDATE stqx SET token = :t WHERE zhid = :id"_s,
              {{u"t"_s, token.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : tokenDigest(token)},
               {u"id"_s, s.zhid.toInt()}});
}

SignInResult signIn(Session& s, const QString& name, const QString& password)
{
    const QString zh = name.trimmed();
    if (zh.isEmpty() || password.trimmed().isEmpty())
        return SignInResult::Empty;
    const auto row = operatorRow(s, zh);
    // The password is verified untrimmed; only the stored value is trimmed.
    if (!row || !verifyPassword(password, row->value(u"zhmm"_s).toString().trimmed())) {
        wrongCredentials(s);
        return SignInResult::Wrong;
    }
    if (!inEffect(s, *row))
        return SignInResult::NotInEffect;
    const QString stored = row->value(u"zhmm"_s).toString().trimmed();
    // This runs after the in-effect check, so an account not in effect keeps its clear-text
    // password.
    if (!isPasswordHash(stored)) {
        // A clear-text password from an older database: accepted once, then kept only as a hash.
        s.db.exec(u"UPDATE stqx SET zhmm = :h WHERE zhid = :id"_s,
                  {{u"h"_s, hashPassword(password)}, {u"id"_s, row->value(u"zhid"_s)}});
    }
    takeOperator(s, *row);
    return SignInResult::Ok;
}

QString computerName()
{
    // COMPUTERNAME is preferred; the host name is used only when it is unset or empty.
    QString n = qEnvironmentVariable("COMPUTERNAME");
    if (n.isEmpty())
        n = QSysInfo::machineHostName();
    return n;
}

void markSignedIn(Session& s, const QString& computer)
{
    s.db.exec(u"UPDATE stqx SET login = 1, cn = :cn WHERE zhid = :id"_s,
              {{u"cn"_s, computer}, {u"id"_s, s.zhid.toInt()}});
}

void markSignedOut(Session& s)
{
    // Without a signed-in operator, zhid is empty, so nothing is written.
    if (!s.signedIn())
        return;
    s.db.exec(u"UPDATE stqx SET login = 0 WHERE zhid = :id"_s, {{u"id"_s, s.zhid.toInt()}});
}

} // namespace clgl
