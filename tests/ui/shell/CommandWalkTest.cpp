// Every command a person can reach answers: each visible menu entry and tool-bar button opens a window
// (or asks, or tells), and one whose command does not exist yet is hidden. Window commands build their
// window once.
#include "ShellTestSupport.h"
#include "session/PrintCommand.h"

#include "operators/AccountTypeService.h"
#include "operators/OperatorService.h"
#include "projects/ProjectDetails.h"
#include "projects/Warehouses.h"
#include "session/MenuLayout.h"
#include "session/SignIn.h"
#include "ui/projects/ProjectOpener.h"
#include "ui/projects/ProjectsWindow.h"
#include "ui/shell/Commands.h"
#include "ui/shell/LoginWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/widgets/EditorGrid.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace clgl::test {
namespace {

class CommandWalkTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        auto db = m_tdb->connect();
        ScriptedPrompter p(true);
        FixedClock clock{QDate(2026, 8, 27)};
        Session admin(*db, p, clock, m_tdb->home());
        ASSERT_EQ(signIn(admin, kAdminName, kAdminPassword), SignInResult::Ok);

        // An account type with every right and an operator of it.
        const int lb = addAccountType(admin, u"全能"_s, 1);
        ensureRights(admin, lb);
        ASSERT_TRUE(setAllRights(admin, lb, true));
        OperatorRecord r;
        r.zh = u"keeper"_s;
        r.password = u"Keeper-Pw9"_s;
        r.qslb = lb;
        r.sx = true;
        const int zhid = saveOperator(admin, OperatorMode::New, r);

        // A project he may open with every project right.
        const auto ck = addWarehouse(admin, u"一号仓库"_s, {});
        ASSERT_TRUE(ck);
        ProjectDetails d;
        d.text.insert(u"xmmc"_s, u"甲工程"_s);
        d.text.insert(u"djsb"_s, u"A1"_s);
        d.text.insert(u"ssck"_s, QString::number(ck->id));
        d.text.insert(u"ckmc"_s, ck->name);
        d.dates.insert(u"kgrq"_s, QDate(2026, 3, 1));
        p.setDefaultAnswer(false);
        const DetailsOutcome o = createProject(admin, d, {u"1"_s, u"默认"_s, {}});
        ASSERT_TRUE(o.saved);
        m_project = o.xmid;
        ASSERT_TRUE(saveProjectOperators(admin, m_project, {{zhid, r.zh, true, true, true}}));

        // the site file of an installation: the home-page command opens its address
        QFile reg(QDir(m_tdb->home()).filePath(u"reg.ini"_s));
        ASSERT_TRUE(reg.open(QIODevice::WriteOnly));
        reg.write(u"\n\nhttp://example.cn/\nhttp://kf.example.cn/\n电话\n地址\n"_s.toUtf8());
    }

    void signInAs(const QString& name, const QString& password)
    {
        ModalCloser closer; // the operator's project window
        LoginWindow* w = m_app->createLoginWindow();
        w->nameBox()->setText(name);
        w->passwordBox()->setText(password);
        ASSERT_EQ(w->logn(), 1);
        delete w;
    }

    // Triggers every visible entry and button of the main window (and of the report menu); returns
    // the keys that showed nothing at all.
    QStringList silentCommands()
    {
        MainWindow* mw = m_app->mainWindow();
        QList<QAction*> actions;
        QStringList keys;
        for (const QString& shown : mw->visibleKeys()) {
            const QString key = shown.startsWith(toolBarBand() + u':') ? shown.mid(toolBarBand().size() + 1) : shown;
            if (findMenuBarItem(key))
                continue;
            keys << shown;
            actions << mw->tool(key);
        }
        if (mw->menuBarTool(u"munview"_s)->isVisible()) {
            for (QAction* a : mw->band(reportMenuBand())->actions()) {
                if (a->isVisible() && !a->isSeparator()) {
                    keys << a->objectName();
                    actions << a;
                }
            }
        }
        EXPECT_FALSE(keys.isEmpty());

        QStringList silent;
        ModalCloser closer;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            QAction* a = actions[i];
            const QString key = a->objectName();
            const Command* c = programCommands().find(key);
            EXPECT_TRUE(c) << "visible without a command: " << keys[i].toStdString();
            const auto windowsBefore = mw->mdiArea()->subWindowList();
            const qsizetype modalsBefore = closer.seen().size();
            const size_t promptsBefore = m_prompt.records().size();
            const qsizetype urlsBefore = m_opened.size();
            QWidgetList topsBefore;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->isVisible())
                    topsBefore << w;
            }

            // A printable window whose list is empty prints nothing, as it should; the walk asks the print
            // preview with no printable window in front, where it must answer.
            if (key == u"Tolpri"_s)
                m_app->session()->printTarget = kPrintNone;
            a->trigger();
            QApplication::processEvents();

            bool answered = closer.seen().size() > modalsBefore || m_prompt.records().size() > promptsBefore ||
                            m_opened.size() > urlsBefore;
            for (QMdiSubWindow* sw : mw->mdiArea()->subWindowList()) {
                if (!windowsBefore.contains(sw)) {
                    answered = true;
                    m_english << englishButtons(sw);
                    // Every line grid of a window offers "导出EXCEL" on its context menu.
                    for (EditorGrid* g : sw->findChildren<EditorGrid*>()) {
                        if (!g->findChild<QAction*>(u"exportExcel"_s))
                            m_noExport << sw->widget()->objectName();
                    }
                }
            }
            if (c && !c->windowName.isEmpty()) {
                // A window command shows its window, built or brought to the front, under its registered name.
                QMdiSubWindow* active = mw->mdiArea()->activeSubWindow();
                const bool shown = active && active->widget() && active->widget()->objectName() == c->windowName;
                EXPECT_TRUE(shown) << key.toStdString();
                answered = answered || shown;
            }
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->isVisible() && !topsBefore.contains(w)) {
                    answered = true;
                    m_english << englishButtons(w);
                    w->close();
                }
            }
            if (!answered)
                silent << keys[i];
        }
        m_english << closer.english();
        return silent;
    }

    void closeAllWindows()
    {
        m_prompt.setDefaultAnswer(true);
        m_app->mainWindow()->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_prompt.setDefaultAnswer(false);
    }

    int m_project = 0;
    QStringList m_english;  // English button texts of the windows the commands opened
    QStringList m_noExport; // windows with a line grid that cannot be exported
};

TEST_F(CommandWalkTest, EveryVisibleCommandAnswersForTheAdministratorAndAnOperatorWithEveryRight)
{
    struct Case {
        QString name;
        QString password;
    };
    for (const Case& who : {Case{kAdminName, kAdminPassword}, Case{u"keeper"_s, u"Keeper-Pw9"_s}}) {
        SCOPED_TRACE(who.name.toStdString());
        newApplication();
        signInAs(who.name, who.password);
        ASSERT_TRUE(m_app->session()->signedIn());
        EXPECT_EQ(silentCommands(), QStringList()) << "form 1";
        closeAllWindows();

        ASSERT_TRUE(openProjectInApp(*m_app, m_project));
        ASSERT_TRUE(m_app->session()->projectOpen());
        EXPECT_EQ(silentCommands(), QStringList()) << "form 2";
        closeAllWindows();
        m_prompt.clear();
    }
    EXPECT_EQ(m_english, QStringList());
    EXPECT_EQ(m_noExport, QStringList());
}

TEST_F(CommandWalkTest, KeysWithoutACommandAreHiddenAndShowOnceRegistered)
{
    signInAs(kAdminName, kAdminPassword);
    ASSERT_TRUE(openProjectInApp(*m_app, m_project));
    MainWindow* mw = m_app->mainWindow();
    const CommandRegistry& commands = programCommands();
    for (const MenuEntry& e : menuEntries()) {
        if (e.separator || e.key.isEmpty() || e.band == statusBand())
            continue;
        if (!commands.contains(e.key)) {
            EXPECT_FALSE(mw->tool(e.key)->isVisible()) << e.key.toStdString();
        }
    }
    // No menu of the menu bar opens empty, and no tool-bar separator stands beside another or at an end.
    for (const MenuBarItem& m : menuBarItems()) {
        if (!mw->menuBarTool(m.key)->isVisible())
            continue;
        bool entry = false;
        for (const QAction* a : mw->band(m.band)->actions())
            entry = entry || (a->isVisible() && !a->isSeparator());
        EXPECT_TRUE(entry) << m.key.toStdString();
    }
    QString pattern;
    for (const QAction* a : mw->toolBar()->actions()) {
        if (a->isVisible())
            pattern += a->isSeparator() ? u'|' : u'b';
    }
    EXPECT_FALSE(pattern.contains(u"||"_s) || pattern.startsWith(u'|') || pattern.endsWith(u'|'))
        << pattern.toStdString();

    // A key shows as soon as a command is registered for it.
    const QString missing = [&] {
        for (const MenuEntry& e : menuEntries()) {
            if (!e.separator && !e.key.isEmpty() && e.band != statusBand() && !commands.contains(e.key) &&
                mw->menuState().toolVisible(e.key))
                return e.key;
        }
        return QString();
    }();
    if (!missing.isEmpty()) {
        mw->setCommandFilter(
            [missing](const QString& key) { return key == missing || programCommands().contains(key); });
        EXPECT_TRUE(mw->tool(missing)->isVisible()) << missing.toStdString();
        mw->setCommandFilter([](const QString& key) { return programCommands().contains(key); });
        EXPECT_FALSE(mw->tool(missing)->isVisible());
    }
}

TEST_F(CommandWalkTest, TheProjectWindowOpensTheProjectOperatorsWindow)
{
    signInAs(kAdminName, kAdminPassword);
    ProjectsWindow w(*m_app->session(), m_app.get(), m_app->mainWindow());
    w.selectProject(m_project);
    ModalCloser closer;
    w.button(u"operators"_s)->click();
    EXPECT_EQ(closer.seen(), QStringList{u"frmczypz"_s});
}

TEST_F(CommandWalkTest, AWindowCommandBuildsItsWindowOnlyWhenNoneIsOpen)
{
    signInAs(kAdminName, kAdminPassword);
    int built = 0;
    CommandRegistry r;
    r.addWindow(u"mifprobe"_s, Needs::Session,
                {u"ProbeWindow"_s,
                 [&](Application&, Session&) {
                     ++built;
                     auto* w = new QLabel(u"探针"_s);
                     w->setObjectName(u"ProbeWindow"_s);
                     return w;
                 }},
                u"tolprobe"_s);
    r.addWindow(u"mifproject"_s, Needs::Project, {u"ProjectProbe"_s, [&](Application&, Session&) {
                                                      ++built;
                                                      return new QLabel;
                                                  }});
    r.add(u"mifplain"_s, [&](Application&) { ++built; });

    EXPECT_TRUE(r.run(u"mifprobe"_s, *m_app));
    EXPECT_TRUE(r.run(u"tolprobe"_s, *m_app));
    EXPECT_TRUE(r.run(u"mifprobe"_s, *m_app));
    EXPECT_EQ(built, 1);
    EXPECT_EQ(m_app->mainWindow()->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(r.find(u"tolprobe"_s), r.find(u"mifprobe"_s));

    // What a command needs is checked before anything is built.
    EXPECT_FALSE(r.run(u"mifproject"_s, *m_app));
    EXPECT_EQ(built, 1);
    EXPECT_FALSE(r.run(u"mifnothing"_s, *m_app));
    EXPECT_TRUE(r.run(u"mifplain"_s, *m_app));
    EXPECT_EQ(built, 2);

    // Every key of the program is registered once: no tool-bar twin registered on its own.
    const QStringList keys = programCommands().keys();
    for (const QString& k : keys) {
        const Command* c = programCommands().find(k);
        if (k.startsWith(u"tol"_s) && findMenuEntry(u"mif"_s + k.mid(3))) {
            EXPECT_EQ(c->toolBarKey, k) << "twin registered as its own command: " << k.toStdString();
        }
    }
    EXPECT_TRUE(programCommands().contains(u"Report-1"_s));
}

} // namespace
} // namespace clgl::test
