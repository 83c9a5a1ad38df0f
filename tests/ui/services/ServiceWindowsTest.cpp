// The backup window, the notice window and the backup command.
#include "services/Backup.h"
#include "services/RelayClient.h"
#include "session/SignIn.h"
#include "support/TestDatabase.h"
#include "ui/services/BackupWindow.h"
#include "ui/services/NoticeWindow.h"
#include "ui/services/RelayStrip.h"
#include "ui/shell/Commands.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace clgl::test {
namespace {

// Notes, at every message, whether the backup window showed its working state.
class WindowStatePrompter final : public Prompter {
public:
    // One prompt message, together with the window's state at that moment: whether the working
    // label was visible and whether either button was enabled.
    struct Seen {
        QString text;
        bool working = false;
        bool buttonsEnabled = true;
    };
    void info(const QString& t, const QString& = {}) override { note(t); }
    void warn(const QString& t, const QString& = {}) override { note(t); }
    void error(const QString& t, const QString& = {}) override { note(t); }
    // Every question is declined.
    bool ask(const QString& t, const QString& = {}, bool = false) override
    {
        note(t);
        return false;
    }
    BackupWindow* window = nullptr;
    std::vector<Seen> seen;

private:
    // With no window attached only the text is kept, and the defaults stay working false and
    // buttons enabled true.
    void note(const QString& t)
    {
        Seen s{t};
        if (window) {
            s.working = window->workingLabel()->isVisible();
            s.buttonsEnabled = window->backupButton()->isEnabled() || window->exitButton()->isEnabled();
        }
        seen.push_back(s);
    }
};

// A picture of the window for the documentation (written when CLGL_SCREENSHOTS names a folder).
void screenshot(QWidget& w, const char* file)
{
    // Pending events are processed first so the grabbed picture shows the current layout.
    QApplication::processEvents();
    const QPixmap shot = w.grab();
    EXPECT_FALSE(shot.isNull());
    const QString dir = qEnvironmentVariable("CLGL_SCREENSHOTS");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(shot.save(QDir(dir).filePath(QString::fromLatin1(file))));
    }
}

class ServiceWindowsTest : public DbTest {
protected:
    // The session reports to m_states, and the sign-in messages are cleared so each test sees only
    // its own.
    void SetUp() override
    {
        DbTest::SetUp();
        m_session = std::make_unique<Session>(*m_db, m_states, m_clock, m_tdb->home());
        ASSERT_EQ(signIn(*m_session, kAdminName, kAdminPassword), SignInResult::Ok);
        m_states.seen.clear();
    }
    WindowStatePrompter m_states;
    std::unique_ptr<Session> m_session;
    QTemporaryDir m_out;
};

TEST_F(ServiceWindowsTest, BackupShowsItsWorkingStateAndSucceedsOnlyWithAFile)
{
    BackupWindow w(*m_session);
    m_states.window = &w;
    EXPECT_EQ(w.objectName(), u"FrmBACK"_s);
    EXPECT_EQ(w.windowTitle(), u"备份数据库"_s);
    EXPECT_EQ(w.workingLabel()->text(), u"数据库备份中,请稍候....."_s);
    EXPECT_TRUE(w.restoreButton()->isVisibleTo(&w)); // the administrator may restore
    w.show();
    EXPECT_FALSE(w.workingLabel()->isVisible());

    w.folderBox()->setText(QDir::toNativeSeparators(m_out.path()));
    // The success message must arrive while the working label is still shown and both buttons are
    // disabled; afterwards the label hides, the button works again and exactly one file has been
    // written.
    QTest::mouseClick(w.backupButton(), Qt::LeftButton);
    ASSERT_EQ(m_states.seen.size(), 1u);
    EXPECT_EQ(m_states.seen[0].text, kBackupSuccess);
    EXPECT_TRUE(m_states.seen[0].working);
    EXPECT_FALSE(m_states.seen[0].buttonsEnabled);
    EXPECT_FALSE(w.workingLabel()->isVisible());
    EXPECT_TRUE(w.backupButton()->isEnabled());
    EXPECT_TRUE(QFileInfo(w.lastFile()).isFile());
    EXPECT_EQ(QDir(m_out.path()).entryList(QDir::Files).size(), 1);

    // A folder that cannot be written: the error and never the success text.
    m_states.seen.clear();
    // On Linux /proc takes no new files; the test expects one failure text and a usable button
    // afterwards.
    w.folderBox()->setText(u"/proc"_s);
    QTest::mouseClick(w.backupButton(), Qt::LeftButton);
    ASSERT_EQ(m_states.seen.size(), 1u);
    EXPECT_TRUE(m_states.seen[0].text.startsWith(kBackupFailed));
    EXPECT_TRUE(w.backupButton()->isEnabled());

    w.folderBox()->setText(QDir::toNativeSeparators(m_out.path()));
    screenshot(w, "backup.png");
}

TEST_F(ServiceWindowsTest, OnlyTheAdministratorSeesRestore)
{
    // With qslb set to 3 the restore button is hidden, while the mifsaveas command is still
    // registered.
    m_session->qslb = 3;
    BackupWindow w(*m_session);
    EXPECT_FALSE(w.restoreButton()->isVisibleTo(&w));

    CommandRegistry r;
    registerAllCommands(r);
    EXPECT_TRUE(r.contains(u"mifsaveas"_s));
}

TEST(NoticeWindowTest, NoticeShowsPlainTextAndClosesAfterThirtySecondsOrAClick)
{
    QWidget main;
    main.resize(900, 600);
    main.show();
    auto* n = new NoticeWindow(&main);
    n->showNotice(u"V2.4"_s, u"修正库存查询"_s, u"<b>新版本增加了数据备份</b>\n欢迎使用\n"_s);
    EXPECT_EQ(n->leftHeading()->text(), u"V2.4"_s);
    EXPECT_EQ(n->newsBox()->toPlainText(),
              u"<b>新版本增加了数据备份</b>\n欢迎使用\n"_s); // shown as typed, never as markup
    EXPECT_EQ(n->newsBox()->toolTip(), u"点击关闭本窗口"_s);
    EXPECT_FALSE(n->stopButton()->isVisible());
    QTest::qWait(400); // slides in
    screenshot(*n, "notice.png");
    // The fifty-ninth tick leaves the notice open and the sixtieth closes it.
    for (int i = 0; i < 59; ++i)
        n->tick();
    EXPECT_TRUE(n->isVisible());
    n->tick();
    EXPECT_FALSE(n->isVisible());

    // Shown again, the notice closes on a click in the text's viewport.
    n->showNotice(u"V2.4"_s, u""_s, u"欢迎使用\n"_s);
    QTest::mouseClick(n->newsBox()->viewport(), Qt::LeftButton);
    EXPECT_FALSE(n->isVisible());
    delete n;
}

TEST(RelayStripTest, AppearsAfterFiveSecondsOfWaitingAndHidesWithTheAnswer)
{
    ScriptedPrompter prompt;
    RelayClient client(u"127.0.0.1"_s, 1, u"张三"_s, prompt);
    client.setTimeout(30);
    RelayStrip strip(client);
    EXPECT_EQ(strip.objectName(), u"frmclient"_s);
    // The signals are emitted by hand, so no connection is made: the strip stays hidden at 4
    // seconds of waiting and appears at 5, with the bar at 5 of the 30 set as timeout, then hides
    // on waitEnded.
    emit client.waiting(4);
    EXPECT_FALSE(strip.isVisible());
    emit client.waiting(5);
    EXPECT_TRUE(strip.isVisible());
    EXPECT_EQ(strip.progressBar()->value(), 5);
    EXPECT_EQ(strip.progressBar()->maximum(), 30);
    emit client.waitEnded();
    EXPECT_FALSE(strip.isVisible());
}

} // namespace
} // namespace clgl::test
