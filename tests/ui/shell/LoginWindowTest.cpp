// The login window, the main window after the sign-in, and the sign-out.
#include "ShellTestSupport.h"

#include "operators/AccountTypeService.h"
#include "operators/OperatorService.h"
#include "session/ConnectionSettings.h"
#include "session/LoginFile.h"
#include "session/MenuSet.h"
#include "session/Passwords.h"
#include "ui/shell/Commands.h"
#include "ui/shell/LoginWindow.h"
#include "ui/shell/MainWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace clgl::test {
namespace {

// Adds two operators of a new account type to the fixture's database, one in effect and one not,
// and helpers that sign in through the login window and read an operator's login flag.
class LoginWindowTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // A clerk of his own account type, and one not yet in effect.
        auto db = m_tdb->connect();
        // A prompter and session of their own, so that setup messages do not reach the fixture's
        // m_prompt.
        ScriptedPrompter p;
        FixedClock clock{QDate(2026, 8, 27)};
        Session admin(*db, p, clock, m_tdb->home());
        ASSERT_EQ(signIn(admin, kAdminName, kAdminPassword), SignInResult::Ok);
        m_type = addAccountType(admin, u"仓管员"_s, 1);
        OperatorRecord r;
        r.zh = u"clerk"_s;
        r.password = u"Clerk-Pw9"_s;
        r.qslb = m_type;
        r.sx = true;
        // Only the clerk's id is kept; the second operator is found by its name "waiting".
        m_clerk = saveOperator(admin, OperatorMode::New, r);
        r.zh = u"waiting"_s;
        r.sx = false;
        // The same record is saved again under another name with sx false, giving an operator who
        // is not yet in effect.
        saveOperator(admin, OperatorMode::New, r);
    }

    // Returns what logn() gives (1 for a sign-in the tests accept, 0 for a refusal), keeps the
    // window's result in m_lastResult and, when asked, the names of modal windows closed during
    // the sign-in.
    int signInWith(const QString& name, const QString& password, bool remember, QStringList* modals = nullptr)
    {
        LoginWindow* w = m_app->createLoginWindow();
        w->nameBox()->setText(name);
        // A null password leaves the box as the window filled it, so a remembered password can be
        // used; an empty but non-null string would clear it.
        if (!password.isNull())
            w->passwordBox()->setText(password);
        w->rememberBox()->setChecked(remember);
        // The closer starts just before logn(), so it records only the windows the sign-in opens,
        // and it stops when the function returns.
        ModalCloser closer;
        const int r = w->logn();
        if (modals)
            *modals = closer.seen();
        m_lastResult = w->result();
        // The window is deleted here, so each call starts from a fresh login window.
        delete w;
        return r;
    }

    // Shows the window as the program's start does and lets the step queued by its first paint run.
    static void showAndConnect(LoginWindow* w)
    {
        w->show();
        // The first paint is what queues the connection step, so the window must be exposed before
        // repainting.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        w->repaint();
        // Runs the step that the first paint queued.
        QApplication::processEvents();
    }

    // Reads the login column of the operator's stqx row through a fresh connection; the tests
    // expect "1" while signed in and "0" after sign-out.
    QString loginFlag(int zhid)
    {
        auto db = m_tdb->connect();
        return db->scalar(u"SELECT login FROM stqx WHERE zhid = :id"_s, {{u"id"_s, zhid}}).toString();
    }

    int m_type = 0;
    int m_clerk = 0;
    int m_lastResult = 0;
};

TEST_F(LoginWindowTest, ControlsAndKeys)
{
    std::unique_ptr<LoginWindow> w(m_app->createLoginWindow());
    EXPECT_EQ(w->objectName(), u"frmLogin"_s);
    EXPECT_EQ(w->windowTitle(), u"用户登陆"_s);
    // The window has no frame of its own.
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w->passwordBox()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w->rememberBox()->text(), u"记住密码"_s);
    EXPECT_EQ(w->configureBox()->text(), u"配置连接"_s);
    EXPECT_FALSE(w->rememberBox()->isChecked());
    // The connection opens only once the window has been shown and painted.
    showAndConnect(w.get());
    EXPECT_TRUE(m_app->connected());
    QApplication::setActiveWindow(w.get());
    w->nameBox()->setFocus();
    // Return in the name box moves the focus to the password box.
    QTest::keyClick(w->nameBox(), Qt::Key_Return);
    EXPECT_TRUE(w->passwordBox()->hasFocus());
    // Enter in the password box signs in; with empty boxes it does nothing and says nothing.
    QTest::keyClick(w->passwordBox(), Qt::Key_Return);
    // With both boxes empty, Return in the password box shows no message and keeps the window
    // open.
    EXPECT_TRUE(m_prompt.texts().isEmpty());
    EXPECT_TRUE(w->isVisible());
}

// Records what held when a window was first painted.
class FirstPaint : public QObject {
public:
    // Watches w for paint events; note runs once, on the first paint.
    FirstPaint(QWidget* w, std::function<void()> note)
        : m_note(std::move(note))
    {
        w->installEventFilter(this);
    }
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The painted flag keeps later repaints from overwriting what was recorded on the first
        // one.
        if (e->type() == QEvent::Paint && !painted) {
            painted = true;
            m_note();
        }
        // Returning false lets the paint go on as usual.
        return false;
    }

private:
    std::function<void()> m_note;
};

// The window is on screen before the connection is opened; signing in waits for the connection. Without
// set.ini the message comes after the window is shown, and signing in tries the connection again.
TEST_F(LoginWindowTest, PaintedBeforeTheConnection)
{
    const QString missing = u"提示:没有找到连接配套文件,请重新设置"_s;
    for (const bool withSettings : {true, false}) {
        SCOPED_TRACE(withSettings ? "set.ini" : "no set.ini");
        newApplication();
        m_prompt.clear();
        // Moving set.ini aside makes the application start without connection settings.
        if (!withSettings)
            ASSERT_TRUE(QFile::rename(setIniPath(m_tdb->home()), setIniPath(m_tdb->home()) + u".away"_s));
        std::unique_ptr<LoginWindow> w(m_app->createLoginWindow());
        // The starting values are the opposite of those expected, so a note that never ran would
        // fail the checks below.
        bool connectedThen = true, enabledThen = true;
        QStringList textsThen{u"-"_s};
        FirstPaint first(w.get(), [&] {
            connectedThen = m_app->connected();
            enabledThen = w->signInArea()->isEnabled();
            textsThen = m_prompt.texts();
        });
        showAndConnect(w.get());
        // Without a first paint, the values recorded by the note would mean nothing.
        ASSERT_TRUE(first.painted);
        EXPECT_FALSE(connectedThen);
        // At the first paint, the sign-in area is disabled and not yet connected, and no message
        // has been shown.
        EXPECT_FALSE(enabledThen);
        EXPECT_TRUE(textsThen.isEmpty()) << textsThen.join(u',').toStdString();
        EXPECT_EQ(m_app->connected(), withSettings);
        EXPECT_TRUE(w->signInArea()->isEnabled());
        // Only the missing-file case shows a message, and only after the paint.
        EXPECT_EQ(m_prompt.texts(), withSettings ? QStringList() : QStringList{missing});
        if (!withSettings) {
            w->nameBox()->setText(kAdminName);
            w->passwordBox()->setText(kAdminPassword);
            // Signing in without set.ini tries the connection again and fails with the same
            // message a second time.
            EXPECT_EQ(w->logn(), 0);
            EXPECT_EQ(m_prompt.texts(), QStringList({missing, missing}));
            ASSERT_TRUE(QFile::rename(setIniPath(m_tdb->home()) + u".away"_s, setIniPath(m_tdb->home())));
            // With the file back, the same window signs in, so logn() reconnects on its own.
            EXPECT_EQ(w->logn(), 1);
        }
    }
}

TEST_F(LoginWindowTest, RefusedSignInsStayInTheWindow)
{
    // The password differs from "Clerk-Pw9" only in case and is refused.
    EXPECT_EQ(signInWith(u"clerk"_s, u"clerk-pw9"_s, false), 0);
    // The right password is refused for an operator whose sx flag is off.
    EXPECT_EQ(signInWith(u"waiting"_s, u"Clerk-Pw9"_s, false), 0);
    // Each refusal shows its own message, in order.
    EXPECT_EQ(m_prompt.texts(), QStringList({u"用户名或密码输入错误，请重新输入。"_s, u"该用户暂未生效"_s}));
    EXPECT_NE(m_lastResult, int(QDialog::Accepted));
    EXPECT_FALSE(m_app->session()->signedIn());
    // After refusals the main window keeps the startup menu keys.
    EXPECT_EQ(m_app->mainWindow()->visibleKeys(), visibleKeys(startupMenuState()));
}

TEST_F(LoginWindowTest, AdministratorGetsItsMenusAndNoProjectWindow)
{
    QStringList modals;
    // The administrator gets no modal window at all, not even the project window.
    ASSERT_EQ(signInWith(kAdminName, kAdminPassword, false, &modals), 1);
    EXPECT_TRUE(modals.isEmpty()) << modals.join(u',').toStdString();
    MainWindow* mw = m_app->mainWindow();
    // The visible keys are those of the menu set for the administrator, kept only where a command
    // exists.
    EXPECT_EQ(mw->visibleKeys(), withCommands(visibleKeysFor(*m_app->database(), 0, 1)));
    EXPECT_TRUE(mw->visibleKeys().contains(u"mifczy"_s));
    EXPECT_EQ(mw->windowTitle(), u"青杉工程项目材料管理--系统管理员操作"_s);
    EXPECT_EQ(mw->tool(u"mifopen"_s)->text(), u"工程管理"_s);
    // isVisibleTo checks the tool bar against the main window even though the window itself is not
    // shown.
    EXPECT_FALSE(mw->toolBar()->isVisibleTo(mw));
    // The administrator's stqx row is zhid 1 in these tests; signing in sets its flag.
    EXPECT_EQ(loginFlag(1), u"1"_s);
}

TEST_F(LoginWindowTest, OperatorEndsAtTheMainWindowOrTheProjectWindow)
{
    QStringList modals;
    ASSERT_EQ(signInWith(u"clerk"_s, u"Clerk-Pw9"_s, false, &modals), 1);
    EXPECT_EQ(m_app->session()->qslb, m_type);
    // An account type with no rights leaves only the file menu, open and exit.
    EXPECT_EQ(m_app->mainWindow()->visibleKeys(), QStringList({u"mnufile"_s, u"mifopen"_s, u"mifexit"_s}));
    CommandRegistry commands;
    registerAllCommands(commands);
    // The project window FrmXM is expected after the sign-in only when the mifopen command is
    // registered.
    if (commands.contains(u"mifopen"_s))
        EXPECT_EQ(modals.value(0), u"FrmXM"_s);
    else
        EXPECT_TRUE(modals.isEmpty());
    EXPECT_EQ(loginFlag(m_clerk), u"1"_s);
}

TEST_F(LoginWindowTest, RememberAndForget)
{
    ASSERT_EQ(signInWith(u"clerk"_s, u"Clerk-Pw9"_s, true), 1);
    QFile ini(loginIniPath(m_tdb->home()));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    ini.close();
    // Neither the password nor its upper-case form may appear in login.ini.
    EXPECT_FALSE(text.contains("Clerk-Pw9"));
    EXPECT_FALSE(text.toUpper().contains("CLERK-PW9"));

    // The next start fills the boxes; the remembered sign-in works for the mixed-case password.
    newApplication();
    {
        std::unique_ptr<LoginWindow> w(m_app->createLoginWindow());
        EXPECT_EQ(w->nameBox()->text(), u"clerk"_s);
        EXPECT_FALSE(w->passwordBox()->text().isEmpty());
        EXPECT_TRUE(w->rememberBox()->isChecked());
    }
    // The null password keeps the box filled from login.ini, and that stored form still signs in.
    ASSERT_EQ(signInWith(u"clerk"_s, QString(), true), 1);

    // Unchecked: the next start finds the last login name and no password.
    newApplication();
    // Signing in with the box unchecked overwrites the remembered state, so the next start below
    // must show no password.
    ASSERT_EQ(signInWith(u"clerk"_s, QString(), false), 1);
    newApplication();
    std::unique_ptr<LoginWindow> w(m_app->createLoginWindow());
    EXPECT_EQ(w->nameBox()->text(), u"clerk"_s);
    EXPECT_TRUE(w->passwordBox()->text().isEmpty());
    EXPECT_FALSE(w->rememberBox()->isChecked());
}

TEST_F(LoginWindowTest, ClosingTheMainWindowSignsOut)
{
    ASSERT_EQ(signInWith(u"clerk"_s, u"Clerk-Pw9"_s, false), 1);
    ASSERT_EQ(loginFlag(m_clerk), u"1"_s);
    m_app->mainWindow()->close();
    EXPECT_EQ(loginFlag(m_clerk), u"0"_s);
    // Closing the main window clears the operator's login flag and drops the connection.
    EXPECT_FALSE(m_app->connected());
}

TEST_F(LoginWindowTest, ExitCommandAsksFirst)
{
    ASSERT_EQ(signInWith(kAdminName, kAdminPassword, false), 1);
    m_app->mainWindow()->show();
    m_prompt.clear();
    // The first answer declines the exit question, so nothing changes.
    m_prompt.setAnswers({false});
    m_app->dispatch(u"tolexit"_s);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"确定要退出本系统吗?"_s});
    // Declining keeps the administrator signed in.
    EXPECT_EQ(loginFlag(1), u"1"_s);
    EXPECT_TRUE(m_app->mainWindow()->isVisible());
    m_prompt.setAnswers({true});
    // The menu entry asks the same question as the tool-bar button; the accepted answer hides the
    // window and clears the flag.
    m_app->dispatch(u"mifexit"_s);
    EXPECT_FALSE(m_app->mainWindow()->isVisible());
    EXPECT_EQ(loginFlag(1), u"0"_s);
}

TEST_F(LoginWindowTest, SiteFileGivesTheTitle)
{
    QFile reg(QDir(m_tdb->home()).filePath(u"reg.ini"_s));
    ASSERT_TRUE(reg.open(QIODevice::WriteOnly));
    // The first line is empty; the test expects the second line as the title and the third as the
    // address mifurl opens.
    reg.write(u"\n某某建设材料管理\nhttp://example.cn/\nhttp://kf.example.cn/\n电话\n地址\n"_s.toUtf8());
    reg.close();
    // A new application is needed so that it reads the reg.ini just written.
    newApplication();
    std::unique_ptr<LoginWindow> w(m_app->createLoginWindow());
    EXPECT_EQ(w->findChild<QLabel*>(u"title"_s)->text(), u"某某建设材料管理"_s);
    showAndConnect(w.get());
    // The title reaches the session and the main window only after the connection step that
    // showAndConnect runs.
    EXPECT_EQ(m_app->session()->appTitle, u"某某建设材料管理"_s);
    EXPECT_EQ(m_app->mainWindow()->windowTitle(), u"某某建设材料管理"_s);
    m_app->dispatch(u"mifurl"_s);
    // The address goes to the fixture's recording opener, not to the desktop.
    EXPECT_EQ(m_opened, QList<QUrl>{QUrl(u"http://example.cn/"_s)});
}

TEST(ApplicationStartTest, DatabaseWithoutTablesNamesTheInitCommand)
{
    // A database with no tables; the settings below point the application at it.
    EmptyDatabase empty;
    ConnectionSettings s;
    if (empty.params().engine == Engine::Sqlite) {
        s.network = false;
        s.database = u"clgl.db"_s;
        // The file is created so that the failure comes from the missing tables, not from a
        // missing database file.
        auto db = Database::open(empty.params()); // creates the empty file
    } else {
        // For a server engine the address is written as host, a colon and the port.
        s.server = empty.params().host + u':' + QString::number(empty.params().port);
        s.login = empty.params().user;
        s.password = empty.params().password;
        s.database = empty.params().database;
    }
    ASSERT_TRUE(writeSetIni(empty.home(), s));
    ScriptedPrompter prompt;
    Application app(empty.home());
    app.setPrompter(&prompt);
    // Connecting fails with exactly one message, which names the admin command that creates the
    // tables.
    EXPECT_FALSE(app.connectdb());
    ASSERT_EQ(prompt.texts().size(), 1);
    EXPECT_TRUE(prompt.texts()[0].contains(u"clgl-admin init"_s));
}

} // namespace
} // namespace clgl::test
