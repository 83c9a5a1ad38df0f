// Sign-in of the login window: the checks, the record in stqx, login.ini and the remembered token.
#include "session/LoginService.h"
#include "session/LoginFile.h"
#include "session/Passwords.h"
#include "session/SiteFile.h"
#include "support/TestDatabase.h"

#include "operators/OperatorService.h"

#include <QDir>
#include <QFile>

namespace clgl::test {
namespace {

class LoginServiceTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A clerk with a mixed-case password and one not yet in effect.
        m_clerk = addOperator(QStringLiteral("clerk"), QStringLiteral("MiXed-Case9"), true);
        m_waiting = addOperator(QStringLiteral("waiting"), QStringLiteral("pw-waiting"), false);
        m_prompt.clear();
    }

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
    const Case cases[] = {
        {QStringLiteral("  "), QStringLiteral("x"), SignInResult::Empty, {}},
        {QStringLiteral("clerk"), QStringLiteral("   "), SignInResult::Empty, {}},
        {QStringLiteral("clerk"), QStringLiteral("mixed-case9"), SignInResult::Wrong,
         QStringLiteral("用户名或密码输入错误，请重新输入。")},
        {QStringLiteral("nobody"), QStringLiteral("MiXed-Case9"), SignInResult::Wrong,
         QStringLiteral("用户名或密码输入错误，请重新输入。")},
        {QStringLiteral("waiting"), QStringLiteral("pw-waiting"), SignInResult::NotInEffect,
         QStringLiteral("该用户暂未生效")},
        {QStringLiteral("waiting"), QStringLiteral("bad"), SignInResult::Wrong,
         QStringLiteral("用户名或密码输入错误，请重新输入。")},
        {QStringLiteral(" clerk "), QStringLiteral("MiXed-Case9"), SignInResult::Ok, {}},
    };
    for (const Case& c : cases) {
        m_prompt.clear();
        Session seat = freshSeat();
        EXPECT_EQ(logn(seat, {c.name, c.password, false, {}}, QStringLiteral("PC-1")), c.result)
            << c.name.toStdString();
        EXPECT_EQ(m_prompt.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message})
            << c.name.toStdString();
        EXPECT_EQ(seat.signedIn(), c.result == SignInResult::Ok);
    }
}

TEST_F(LoginServiceTest, RecordsTheSignInAndAllowsSeveralSeats)
{
    Session a = freshSeat(), b = freshSeat();
    ASSERT_EQ(logn(a, {QStringLiteral("clerk"), QStringLiteral("MiXed-Case9"), false, {}}, QStringLiteral("PC-1")),
              SignInResult::Ok);
    EXPECT_EQ(a.zh, QStringLiteral("clerk"));
    EXPECT_EQ(a.zhid, QString::number(m_clerk));
    EXPECT_EQ(a.qslb, 0);
    EXPECT_EQ(column(QStringLiteral("SELECT login FROM stqx WHERE zhid = :id"), {{QStringLiteral("id"), m_clerk}}),
              QStringList{QStringLiteral("1")});
    // Still signed in on PC-1: PC-2 may sign in too; cn records the last one.
    ASSERT_EQ(logn(b, {QStringLiteral("clerk"), QStringLiteral("MiXed-Case9"), false, {}}, QStringLiteral("PC-2")),
              SignInResult::Ok);
    EXPECT_EQ(column(QStringLiteral("SELECT cn FROM stqx WHERE zhid = :id"), {{QStringLiteral("id"), m_clerk}}),
              QStringList{QStringLiteral("PC-2")});
    signOut(b);
    EXPECT_EQ(column(QStringLiteral("SELECT login FROM stqx WHERE zhid = :id"), {{QStringLiteral("id"), m_clerk}}),
              QStringList{QStringLiteral("0")});
}

TEST_F(LoginServiceTest, NoPasswordInTheClearAnywhere)
{
    Session seat = freshSeat();
    ASSERT_EQ(logn(seat, {QStringLiteral("clerk"), QStringLiteral("MiXed-Case9"), true, {}}, QStringLiteral("PC")),
              SignInResult::Ok);
    for (const QString& stored : column(QStringLiteral("SELECT zhmm FROM stqx"))) {
        EXPECT_TRUE(isPasswordHash(stored)) << stored.toStdString();
        EXPECT_NE(stored, QStringLiteral("MiXed-Case9"));
    }
    const QString ini = loginIni();
    EXPECT_FALSE(ini.contains(QStringLiteral("MiXed"), Qt::CaseInsensitive));
    EXPECT_FALSE(ini.contains(QStringLiteral("Case9"), Qt::CaseInsensitive));
    const RememberedLogin r = readLoginFile(m_tdb->home());
    EXPECT_EQ(r.name, QStringLiteral("clerk"));
    ASSERT_TRUE(r.remembered());
    // The database keeps only the token's digest.
    EXPECT_EQ(column(QStringLiteral("SELECT token FROM stqx WHERE zhid = :id"), {{QStringLiteral("id"), m_clerk}}),
              QStringList{tokenDigest(r.token)});
    EXPECT_EQ(QFile::permissions(loginIniPath(m_tdb->home())) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
}

TEST_F(LoginServiceTest, RememberedTokenSignsInUntilForgottenOrThePasswordChanges)
{
    Session first = freshSeat();
    ASSERT_EQ(logn(first, {QStringLiteral("clerk"), QStringLiteral("MiXed-Case9"), true, {}}, QStringLiteral("PC")),
              SignInResult::Ok);
    const RememberedLogin r = readLoginFile(m_tdb->home());

    // The next start fills the box with the token: it signs in (a mixed-case password is no obstacle)
    // and a fresh token replaces the used one.
    Session second = freshSeat();
    EXPECT_EQ(logn(second, {r.name, r.token, true, r.token}, QStringLiteral("PC")), SignInResult::Ok);
    const RememberedLogin r2 = readLoginFile(m_tdb->home());
    EXPECT_NE(r2.token, r.token);
    m_prompt.clear();
    Session replay = freshSeat();
    EXPECT_EQ(logn(replay, {r.name, r.token, true, r.token}, QStringLiteral("PC")), SignInResult::Wrong);

    // Not in effect any more: the token does not sign in.
    m_db->exec(QStringLiteral("UPDATE stqx SET sx = 0 WHERE zhid = :id"), {{QStringLiteral("id"), m_clerk}});
    m_prompt.clear();
    Session third = freshSeat();
    EXPECT_EQ(logn(third, {r2.name, r2.token, true, r2.token}, QStringLiteral("PC")), SignInResult::NotInEffect);
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("该用户暂未生效")});
    m_db->exec(QStringLiteral("UPDATE stqx SET sx = 1 WHERE zhid = :id"), {{QStringLiteral("id"), m_clerk}});

    // The operator changes his password: the remembered token is dropped with the old password.
    Session clerk = freshSeat();
    ASSERT_EQ(logn(clerk, {r2.name, r2.token, true, r2.token}, QStringLiteral("PC")), SignInResult::Ok);
    const RememberedLogin r3 = readLoginFile(m_tdb->home());
    m_prompt.setAnswers({true});
    ASSERT_EQ(
        changePassword(clerk, QStringLiteral("MiXed-Case9"), QStringLiteral("New-Pw1"), QStringLiteral("New-Pw1")),
        PasswordChange::Changed);
    m_prompt.clear();
    Session after = freshSeat();
    EXPECT_EQ(logn(after, {r3.name, r3.token, true, r3.token}, QStringLiteral("PC")), SignInResult::Wrong);
}

TEST_F(LoginServiceTest, ForgettingWritesOneEmptyLine)
{
    Session a = freshSeat();
    ASSERT_EQ(logn(a, {QStringLiteral("clerk"), QStringLiteral("MiXed-Case9"), true, {}}, QStringLiteral("PC")),
              SignInResult::Ok);
    const RememberedLogin r = readLoginFile(m_tdb->home());
    Session b = freshSeat();
    ASSERT_EQ(logn(b, {r.name, r.token, false, r.token}, QStringLiteral("PC")), SignInResult::Ok);
    EXPECT_EQ(loginIni(), QStringLiteral("\r\n"));
    EXPECT_FALSE(readLoginFile(m_tdb->home()).remembered());
    EXPECT_TRUE(readLoginFile(m_tdb->home()).name.isEmpty());
    // The token this seat used is of no use any more.
    m_prompt.clear();
    Session c = freshSeat();
    EXPECT_EQ(logn(c, {r.name, r.token, true, r.token}, QStringLiteral("PC")), SignInResult::Wrong);
}

TEST(SiteFileTest, FieldsByLineOrComma)
{
    const SiteTexts t = parseSiteFile(QStringLiteral("x\r\n某某建设材料管理,http://example.cn\nhttp://kf.example.cn\n"
                                                     "0571-1234567\n杭州市某路1号\nrelay.local\n\n"));
    EXPECT_EQ(t.title, QStringLiteral("某某建设材料管理"));
    EXPECT_EQ(t.homePage, QStringLiteral("http://example.cn"));
    EXPECT_EQ(t.serviceUrl, QStringLiteral("http://kf.example.cn"));
    EXPECT_EQ(t.phone, QStringLiteral("0571-1234567"));
    EXPECT_EQ(t.address, QStringLiteral("杭州市某路1号"));
    EXPECT_EQ(t.relayHost, QStringLiteral("relay.local"));
    EXPECT_EQ(t.appTitle(), QStringLiteral("某某建设材料管理"));
    const SiteTexts empty = parseSiteFile(QStringLiteral("only-one"));
    EXPECT_TRUE(empty.title.isEmpty());
    EXPECT_EQ(empty.appTitle(), builtInAppTitle());
}

TEST(LoginFileTest, AnOldRememberedPasswordIsNotTakenForAToken)
{
    QTemporaryDir home;
    QFile f(loginIniPath(home.path()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("clerk\r\n656667\r\n");
    f.close();
    const RememberedLogin r = readLoginFile(home.path());
    EXPECT_EQ(r.name, QStringLiteral("clerk"));
    EXPECT_FALSE(r.remembered());
}

} // namespace
} // namespace clgl::test
