// Sign-in of the login window: the checks, the record in stqx, login.ini and the remembered token.
#include "session/LoginService.h"
#include "session/LoginFile.h"
#include "session/Passwords.h"
#include "session/SiteFile.h"
#include "support/TestDatabase.h"

#include "operators/OperatorService.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace clgl::test {
namespace {

class LoginServiceTest : public DbTest {
protected:
    // The fixture adds two operators: one in effect and one not. The prompter is then cleared so
    // messages from saving them are not counted.
    void SetUp() override
    {
        DbTest::SetUp();
        // A clerk with a mixed-case password and one not yet in effect.
        m_clerk = addOperator(u"clerk"_s, u"MiXed-Case9"_s, true);
        m_waiting = addOperator(u"waiting"_s, u"pw-waiting"_s, false);
        m_prompt.clear();
    }

    // Saves a new operator with account type 0 and sx as the in-effect flag. The id returned is
    // the zhid checked below.
    int addOperator(const QString& name, const QString& pw, bool inEffect)
    {
        OperatorRecord r;
        r.zh = name;
        r.password = pw;
        r.qslb = 0;
        r.sx = inEffect;
        return saveOperator(*m_s, OperatorMode::New, r);
    }

    // A seat that has not signed in yet.
    Session freshSeat() { return Session(*m_db, m_prompt, m_clock, m_tdb->home()); }

    QString loginIni()
    {
        // A missing login file reads as an empty string.
        QFile f(loginIniPath(m_tdb->home()));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    int m_clerk = 0;
    int m_waiting = 0;
};

TEST_F(LoginServiceTest, RefusalsInTheirOrderAndRetries)
{
    struct Case {
        QString name, password;
        SignInResult result;
        QString message;
    };
    // Cases in the order of the checks. A blank name or password (spaces only) gives Empty and no
    // message. A wrong-case password and an unknown name both give Wrong with the same message, so
    // the reply does not reveal which was wrong. A correct password for an account not in effect
    // gives NotInEffect, but a wrong one still gives Wrong, so the password is checked before the
    // flag. Spaces around the name are ignored.
    const Case cases[] = {
        {u"  "_s, u"x"_s, SignInResult::Empty, {}},
        {u"clerk"_s, u"   "_s, SignInResult::Empty, {}},
        {u"clerk"_s, u"mixed-case9"_s, SignInResult::Wrong, u"用户名或密码输入错误，请重新输入。"_s},
        {u"nobody"_s, u"MiXed-Case9"_s, SignInResult::Wrong, u"用户名或密码输入错误，请重新输入。"_s},
        {u"waiting"_s, u"pw-waiting"_s, SignInResult::NotInEffect, u"该用户暂未生效"_s},
        {u"waiting"_s, u"bad"_s, SignInResult::Wrong, u"用户名或密码输入错误，请重新输入。"_s},
        {u" clerk "_s, u"MiXed-Case9"_s, SignInResult::Ok, {}},
    };
    for (const Case& c : cases) {
        m_prompt.clear();
        // A new seat for each case, so an earlier success does not carry over.
        Session seat = freshSeat();
        // The braces give the name, the password, the remember flag and the remembered token.
        EXPECT_EQ(logn(seat, {c.name, c.password, false, {}}, u"PC-1"_s), c.result) << c.name.toStdString();
        EXPECT_EQ(m_prompt.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message})
            << c.name.toStdString();
        EXPECT_EQ(seat.signedIn(), c.result == SignInResult::Ok);
    }
}

TEST_F(LoginServiceTest, RecordsTheSignInAndAllowsSeveralSeats)
{
    Session a = freshSeat(), b = freshSeat();
    ASSERT_EQ(logn(a, {u"clerk"_s, u"MiXed-Case9"_s, false, {}}, u"PC-1"_s), SignInResult::Ok);
    EXPECT_EQ(a.zh, u"clerk"_s);
    // zhid is the operator's id as text, and qslb is the type it was saved with.
    EXPECT_EQ(a.zhid, QString::number(m_clerk));
    EXPECT_EQ(a.qslb, 0);
    EXPECT_EQ(column(u"SELECT login FROM stqx WHERE zhid = :id"_s, {{u"id"_s, m_clerk}}), QStringList{u"1"_s});
    // Still signed in on PC-1: PC-2 may sign in too; cn records the last one.
    ASSERT_EQ(logn(b, {u"clerk"_s, u"MiXed-Case9"_s, false, {}}, u"PC-2"_s), SignInResult::Ok);
    // cn holds the computer name passed to the last sign-in.
    EXPECT_EQ(column(u"SELECT cn FROM stqx WHERE zhid = :id"_s, {{u"id"_s, m_clerk}}), QStringList{u"PC-2"_s});
    signOut(b);
    // Signing out one seat sets login to 0 even though seat a never signed out.
    EXPECT_EQ(column(u"SELECT login FROM stqx WHERE zhid = :id"_s, {{u"id"_s, m_clerk}}), QStringList{u"0"_s});
}

TEST_F(LoginServiceTest, NoPasswordInTheClearAnywhere)
{
    Session seat = freshSeat();
    ASSERT_EQ(logn(seat, {u"clerk"_s, u"MiXed-Case9"_s, true, {}}, u"PC"_s), SignInResult::Ok);
    // Every stored password is a hash, including the one for the operator who has not signed in.
    for (const QString& stored : column(u"SELECT zhmm FROM stqx"_s)) {
        EXPECT_TRUE(isPasswordHash(stored)) << stored.toStdString();
        EXPECT_NE(stored, u"MiXed-Case9"_s);
    }
    const QString ini = loginIni();
    // Neither half of the password appears in the login file, in any case.
    EXPECT_FALSE(ini.contains(u"MiXed"_s, Qt::CaseInsensitive));
    EXPECT_FALSE(ini.contains(u"Case9"_s, Qt::CaseInsensitive));
    const RememberedLogin r = readLoginFile(m_tdb->home());
    EXPECT_EQ(r.name, u"clerk"_s);
    ASSERT_TRUE(r.remembered());
    // The database keeps only the token's digest.
    EXPECT_EQ(column(u"SELECT token FROM stqx WHERE zhid = :id"_s, {{u"id"_s, m_clerk}}),
              QStringList{tokenDigest(r.token)});
    // The login file has no read bit for group or others.
    EXPECT_EQ(QFile::permissions(loginIniPath(m_tdb->home())) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
}

TEST_F(LoginServiceTest, RememberedTokenSignsInUntilForgottenOrThePasswordChanges)
{
    Session first = freshSeat();
    ASSERT_EQ(logn(first, {u"clerk"_s, u"MiXed-Case9"_s, true, {}}, u"PC"_s), SignInResult::Ok);
    const RememberedLogin r = readLoginFile(m_tdb->home());

    // The next start fills the box with the token: it signs in (a mixed-case password is no obstacle)
    // and a fresh token replaces the used one.
    Session second = freshSeat();
    // The remembered token is passed both as the password and as the token.
    EXPECT_EQ(logn(second, {r.name, r.token, true, r.token}, u"PC"_s), SignInResult::Ok);
    const RememberedLogin r2 = readLoginFile(m_tdb->home());
    // Each token sign-in writes a new token to the file.
    EXPECT_NE(r2.token, r.token);
    m_prompt.clear();
    Session replay = freshSeat();
    // Replaying the used token fails with Wrong.
    EXPECT_EQ(logn(replay, {r.name, r.token, true, r.token}, u"PC"_s), SignInResult::Wrong);

    // Not in effect any more: the token does not sign in.
    m_db->exec(u"UPDATE stqx SET sx = 0 WHERE zhid = :id"_s, {{u"id"_s, m_clerk}});
    m_prompt.clear();
    Session third = freshSeat();
    // The in-effect flag is checked on token sign-in too, with the same message as a password
    // sign-in.
    EXPECT_EQ(logn(third, {r2.name, r2.token, true, r2.token}, u"PC"_s), SignInResult::NotInEffect);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"该用户暂未生效"_s});
    // Puts the clerk back in effect so the next step can sign in.
    m_db->exec(u"UPDATE stqx SET sx = 1 WHERE zhid = :id"_s, {{u"id"_s, m_clerk}});

    // The operator changes his password: the remembered token is dropped with the old password.
    Session clerk = freshSeat();
    ASSERT_EQ(logn(clerk, {r2.name, r2.token, true, r2.token}, u"PC"_s), SignInResult::Ok);
    const RememberedLogin r3 = readLoginFile(m_tdb->home());
    // Queues one yes answer for any question changePassword puts to the prompter.
    m_prompt.setAnswers({true});
    ASSERT_EQ(changePassword(clerk, u"MiXed-Case9"_s, u"New-Pw1"_s, u"New-Pw1"_s), PasswordChange::Changed);
    m_prompt.clear();
    Session after = freshSeat();
    // The token remembered just before the change no longer signs in.
    EXPECT_EQ(logn(after, {r3.name, r3.token, true, r3.token}, u"PC"_s), SignInResult::Wrong);
}

TEST_F(LoginServiceTest, ForgettingKeepsTheLastNameOnly)
{
    Session a = freshSeat();
    ASSERT_EQ(logn(a, {u"clerk"_s, u"MiXed-Case9"_s, true, {}}, u"PC"_s), SignInResult::Ok);
    const RememberedLogin r = readLoginFile(m_tdb->home());
    Session b = freshSeat();
    // Signing in with the token but the remember flag off drops the token.
    ASSERT_EQ(logn(b, {r.name, r.token, false, r.token}, u"PC"_s), SignInResult::Ok);
    // The last login name stays for the next start; the token does not.
    EXPECT_EQ(loginIni(), u"clerk\r\n\r\n"_s);
    EXPECT_FALSE(readLoginFile(m_tdb->home()).remembered());
    EXPECT_EQ(readLoginFile(m_tdb->home()).name, u"clerk"_s);
    // The token this seat used is of no use any more.
    m_prompt.clear();
    Session c = freshSeat();
    // The dropped token fails even when the remember flag is set again.
    EXPECT_EQ(logn(c, {r.name, r.token, true, r.token}, u"PC"_s), SignInResult::Wrong);
}

TEST(SiteFileTest, FieldsByLineOrComma)
{
    // The first line is skipped. The second holds the title and home page separated by a comma.
    // The service address, phone, postal address and relay host follow one per line. CRLF and LF
    // line endings are both accepted.
    const SiteTexts t = parseSiteFile(u"x\r\n某某建设材料管理,http://example.cn\nhttp://kf.example.cn\n"
                                      "0571-1234567\n杭州市某路1号\nrelay.local\n\n"_s);
    EXPECT_EQ(t.title, u"某某建设材料管理"_s);
    EXPECT_EQ(t.homePage, u"http://example.cn"_s);
    EXPECT_EQ(t.serviceUrl, u"http://kf.example.cn"_s);
    EXPECT_EQ(t.phone, u"0571-1234567"_s);
    EXPECT_EQ(t.address, u"杭州市某路1号"_s);
    EXPECT_EQ(t.relayHost, u"relay.local"_s);
    EXPECT_EQ(t.appTitle(), u"某某建设材料管理"_s);
    // A file of one line gives an empty title, and appTitle then falls back to builtInAppTitle.
    const SiteTexts empty = parseSiteFile(u"only-one"_s);
    EXPECT_TRUE(empty.title.isEmpty());
    EXPECT_EQ(empty.appTitle(), builtInAppTitle());
}

TEST(LoginFileTest, AnOldRememberedPasswordIsNotTakenForAToken)
{
    QTemporaryDir home;
    QFile f(loginIniPath(home.path()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A second line of digits is not taken as a token: the name is read, but nothing counts as
    // remembered.
    f.write("clerk\r\n656667\r\n");
    f.close();
    const RememberedLogin r = readLoginFile(home.path());
    EXPECT_EQ(r.name, u"clerk"_s);
    EXPECT_FALSE(r.remembered());
}

} // namespace
} // namespace clgl::test
