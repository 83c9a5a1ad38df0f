#include "session/LoginService.h"

#include "audit/AuditTrail.h"
#include "db/Database.h"
#include "session/ConnectionSettings.h"
#include "session/Passwords.h"
#include "session/Session.h"

using namespace Qt::StringLiterals;

namespace clgl {

SignInResult logn(Session& s, const LoginRequest& r, const QString& computer)
{
    if (r.name.trimmed().isEmpty() || r.password.trimmed().isEmpty())
        return SignInResult::Empty;
    const bool byToken =
        !r.rememberedToken.isEmpty() && r.password == r.rememberedToken && tokenMatches(s, r.name, r.rememberedToken);
    const SignInResult result = byToken ? signInWithToken(s, r.name, r.rememberedToken) : signIn(s, r.name, r.password);
    if (result != SignInResult::Ok) {
        // Recorded on its own: the name tried and the computer, never the password.
        Transaction tx(s.db);
        recordAudit(s.db, r.name.trimmed().left(50),
                    {u"登录被拒"_s,
                     {},
                     QJsonObject{{u"reason"_s, result == SignInResult::Wrong ? u"用户名或密码错误"_s : u"帐号未生效"_s},
                                 {u"computer"_s, computer}}});
        tx.commit();
        return result;
    }

    if (r.remember) {
        const QString token = newSignInToken();
        rememberSignIn(s, token);
        writeLoginFile(s.home, {r.name.trimmed(), token});
    } else {
        // This seat forgets the password; a token it held is of no further use anywhere. The login name
        // stays, so the next sign-in starts with it.
        if (byToken)
            rememberSignIn(s, {});
        writeLoginFile(s.home, {r.name.trimmed(), {}});
    }
    markSignedIn(s, computer);
    return SignInResult::Ok;
}

void signOut(Session& s)
{
    markSignedOut(s);
}

bool isLocalInstallation(const QString& home)
{
    const auto lines = readSetIniLines(home);
    return lines && !lines->isEmpty() && !lines->first().toUpper().contains(u"UID"_s);
}

} // namespace clgl
