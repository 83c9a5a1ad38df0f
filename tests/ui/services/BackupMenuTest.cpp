// The system administrator's way to the backup window and the restore in it.
#include "services/Backup.h"
#include "services/Restore.h"
#include "session/ConnectionSettings.h"
#include "ui/services/BackupWindow.h"
#include "ui/shell/LoginWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/ShellTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace clgl::test {

class BackupMenuTest : public ShellFixture {};

// Signs in through the login window as the administrator, whose logn result must be 1, then clears
// the sign-in messages so only the restore's text is checked at the end.
TEST_F(BackupMenuTest, TheAdministratorRestoresFromHisOwnMenu)
{
    LoginWindow* login = m_app->createLoginWindow();
    login->nameBox()->setText(kAdminName);
    login->passwordBox()->setText(kAdminPassword);
    ASSERT_EQ(login->logn(), 1);
    delete login;
    m_prompt.clear();

    MainWindow* mw = m_app->mainWindow();
    ASSERT_TRUE(mw->visibleKeys().contains(u"mifsaveas"_s));
    Session& s = *m_app->session();
    // Gives the raw bytes of set.ini, or an empty array when it cannot be read; comparing before
    // and after shows that the restore rewrote it.
    auto setIni = [&] {
        QFile f(setIniPath(s.home));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = setIni();
    QTemporaryDir out;
    // A fresh backup gives the restore a file to read.
    const BackupOutcome backup = Backup::write(s.db.params(), out.path(), {}, s.clock.now());
    ASSERT_TRUE(backup.ok) << backup.error.toStdString();

    RestoreOutcome restored;
    QList<int> progress;
    bool progressShown = false;
    bool opened = false;
    // The tool opens the backup window modally, so this zero-delay timer runs inside that window's
    // event loop: it drives the window, records the outcome and rejects the window so trigger
    // returns.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<BackupWindow*>(QApplication::activeModalWidget());
        if (!w)
            return;
        opened = true;
        EXPECT_TRUE(w->restoreButton()->isVisible());
        w->setFileChooser([&](const QString&) { return backup.file; });
        // Records every progress value and whether the bar was visible at any of them.
        QObject::connect(w->progressBar(), &QProgressBar::valueChanged, [&, w](int v) {
            progress << v;
            progressShown = progressShown || w->progressBar()->isVisible();
        });
        QTest::mouseClick(w->restoreButton(), Qt::LeftButton);
        restored = w->lastRestore();
        EXPECT_FALSE(w->progressBar()->isVisible());
        EXPECT_TRUE(w->restoreButton()->isEnabled());
        w->reject();
    });
    mw->tool(u"mifsaveas"_s)->trigger();
    ASSERT_TRUE(opened);

    const auto now = readSetIni(s.home);
    // Drops the restored Postgres database when the test ends, even after a failed assertion; it
    // connects to the postgres database because the database being dropped cannot be the one
    // connected to, and any error is ignored.
    struct Drop {
        ConnectionParams params;
        ~Drop()
        {
            if (params.engine != Engine::Postgres)
                return;
            try {
                ConnectionParams admin = params;
                admin.database = u"postgres"_s;
                Database::open(admin)->exec(u"DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)"_s.arg(params.database));
            } catch (...) {
            }
        }
    } drop{restored.ok ? connectionParams(*now, s.home) : ConnectionParams{}};
    ASSERT_TRUE(restored.ok) << restored.error.toStdString();
    EXPECT_TRUE(progressShown);
    EXPECT_GE(progress.size(), 2);
    // set.ini now names the restored database.
    EXPECT_EQ(now->database, restored.database);
    EXPECT_NE(setIni(), before);

    // What was restored, table by table, and when it is used.
    const QString told = m_prompt.lastText();
    EXPECT_TRUE(told.startsWith(u"数据库已恢复: "_s + restored.database)) << told.toStdString();
    EXPECT_TRUE(told.contains(u"stcd: %1 行"_s.arg(restored.tables.at(u"stcd"_s)))) << told.toStdString();
    EXPECT_TRUE(told.endsWith(u"程序重新启动后将使用恢复的数据库。"_s));
    // The restored stcd table must hold more than 50 rows.
    EXPECT_GT(restored.tables.at(u"stcd"_s), 50);
}

} // namespace clgl::test
