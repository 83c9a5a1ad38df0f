/*
 * Drives the shell Application through openProjectInApp, from a connected database to a project
 * open in the main window. The first test opens one project and parks a named label as an MDI
 * child. It then switches to a second project and checks three things: that window is gone, the
 * close question and a purchase reminder were asked, and the operator's xmqx row for the new
 * project hides tools. The second test runs a table of cases through the "overview at opening"
 * setting, which a DashboardWindow check box writes under the test home and openProjectInApp
 * reads, and resets it after each case.
 */
#include "core/projects/ProjectFixture.h"
#include "projects/ProjectOpening.h"
#include "session/SeatOptions.h"
#include "session/SignIn.h"
#include "ui/analysis/DashboardWindow.h"
#include "ui/projects/ProjectOpener.h"
#include "ui/shell/Application.h"
#include "ui/shell/MainWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>

using namespace Qt::StringLiterals;

namespace clgl::test {

using ProjectOpeningInAppTest = ProjectTest;

TEST_F(ProjectOpeningInAppTest, ClosesThePreviousProjectsWindowsAndAppliesTheRights)
{
    // Both projects share one warehouse, so the switch changes only the project and not the
    // warehouse branch.
    const int ck = warehouse(u"一号仓库"_s);
    const int p1 = project(u"甲工程"_s, u"A1"_s, ck);
    const int p2 = project(u"乙工程"_s, u"B1"_s, ck);
    // Operator 1 holds only the mifopen right, which is what lets an operator open projects at
    // all.
    signInOperator(1, {u"mifopen"_s});
    // Gives the signed-in operator (m_s->zhid) an xmqx row for p2 only, so the rights applied
    // after the switch come from this row; :x and :z are bound by name.
    m_db->exec(u"INSERT INTO xmqx (id, xmid, zhid, zh, xjgc, xgdj, cwgn, sortid, fwid) "
               "VALUES (1, :x, :z, 'keeper', 0, -1, 0, 1, 1)"_s,
               {{u"x"_s, p2}, {u"z"_s, m_s->zhid.toInt()}});
    // A purchase row for p2 dated today, written through the dialect's date form; it is what makes
    // opening p2 ask the reminder checked at the end.
    m_db->exec(u"INSERT INTO matercg (code, name, dhdate, tx, ssgc, ssck) VALUES ('00B1CG1', '钢筋', :d, 1, :g, :k)"_s,
               {{u"d"_s, m_db->dialect().dateValue(QDate::currentDate())}, {u"g"_s, p2}, {u"k"_s, ck}});

    // The prompter is built with true; the switch to p2 below succeeds after asking the close
    // question, so that answer is what lets it proceed.
    ScriptedPrompter prompt(true);
    // The Application makes its own Session on connectdb, separate from the fixture's m_s.
    Application app(m_tdb->home());
    app.setPrompter(&prompt);
    ASSERT_TRUE(app.connectdb());
    Session& s = *app.session();
    // The sign-in identity is copied from the fixture's session so that rights for the opened
    // project are looked up for operator 1.
    s.zhid = m_s->zhid;
    s.zh = m_s->zh;
    s.qslb = m_s->qslb;

    ASSERT_TRUE(openProjectInApp(app, p1));
    EXPECT_EQ(s.project.ssgc, p1);
    // A plain label shown as an MDI child under a known object name, so its removal can be checked
    // by name after the switch.
    auto* previous = new QLabel(u"前一工程的窗口"_s);
    previous->setObjectName(u"previousProjectWindow"_s);
    app.showMdiChild(previous);
    ASSERT_TRUE(app.findMdiChild(u"previousProjectWindow"_s));

    bool closedBefore = false;
    // The callback is passed to the second open only; the flag proves openProjectInApp called it
    // on the way to p2.
    ASSERT_TRUE(openProjectInApp(app, p2, [&] { closedBefore = true; }));
    EXPECT_TRUE(closedBefore);
    EXPECT_EQ(s.project.ssgc, p2);
    // The project code "B1" is padded to four characters, giving "00B1".
    EXPECT_EQ(s.project.djsb, u"00B1"_s);
    // Flushes pending deferred deletions, so a window that was only scheduled for deletion is
    // really gone before the lookup.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(app.findMdiChild(u"previousProjectWindow"_s));
    // These tools are hidden once p2's rights apply.
    EXPECT_FALSE(app.mainWindow()->tool(u"mifnew"_s)->isVisible());
    EXPECT_FALSE(app.mainWindow()->tool(u"mifsave"_s)->isVisible());
    EXPECT_FALSE(app.mainWindow()->menuBarTool(u"mnufile10"_s)->isVisible());
    const QStringList asked = prompt.texts();
    EXPECT_TRUE(asked.contains(u"确定要关闭当前的工程,打开另一个工程吗?"_s));
    // The reminder text is built by purchaseReminderText from the material name and document code
    // inserted above, so both must match that row.
    EXPECT_TRUE(asked.contains(purchaseReminderText(u"钢筋"_s, u"00B1CG1"_s)));
}

} // namespace clgl::test

namespace clgl::test {

// "打开工程时显示工程概览", set on the overview itself and kept for the seat: opening a project opens the
// overview too, but only for an operator who may open it.
TEST_F(ProjectOpeningInAppTest, TheOverviewOpensWithTheProjectWhenTheSeatAsksForIt)
{
    // One project is enough; every case opens the same p1 in a fresh Application.
    const int ck = warehouse(u"一号仓库"_s);
    const int p1 = project(u"甲工程"_s, u"A1"_s, ck);
    // Each case gives a trace label, whether the box is ticked, the operator's rights, and whether
    // the overview window is expected.
    struct Case {
        const char* what;
        bool on;
        QStringList keys;
        bool opens;
    };
    const Case cases[] = {
        {"off (as it starts)", false, {u"mifopen"_s, u"mifgl"_s}, false},
        {"on", true, {u"mifopen"_s, u"mifgl"_s}, true},
        {"on, without the right", true, {u"mifopen"_s}, false},
    };
    // Starts at 10 and is raised before each sign-in, so the cases use operators 11, 12 and 13
    // with the distinct names keeper11 to keeper13.
    int lb = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++lb;
        signInOperator(lb, c.keys, 0, u"keeper%1"_s.arg(lb));
        ScriptedPrompter prompt(true);
        Application app(m_tdb->home());
        app.setPrompter(&prompt);
        ASSERT_TRUE(app.connectdb());
        Session& s = *app.session();
        s.zhid = m_s->zhid;
        s.zh = m_s->zh;
        s.qslb = m_s->qslb;
        // The setting is written only by ticking the box on a DashboardWindow. That window is
        // destroyed when the block ends, and the next check shows the value outlives it.
        if (c.on) {
            // Ticked on the overview window of an earlier day.
            DashboardWindow overview(s, [](const QString&) {});
            auto* box = overview.findChild<QCheckBox*>(u"overviewAtOpening"_s);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->text(), u"打开工程时显示工程概览"_s);
            box->setChecked(true);
        }
        // Read back from the test home before opening, so a failure here points at the setting and
        // not at the opening.
        EXPECT_EQ(overviewAtOpening(m_tdb->home()), c.on);
        ASSERT_TRUE(openProjectInApp(app, p1));
        // FrmGCGL is the object name the overview window carries as an MDI child; the "without the
        // right" case shows mifgl is needed besides the setting.
        EXPECT_EQ(app.findMdiChild(u"FrmGCGL"_s) != nullptr, c.opens);
        // Reset so the next case starts with the setting off, as the first case expects.
        setOverviewAtOpening(m_tdb->home(), false);
    }
}

} // namespace clgl::test
