#include "core/projects/ProjectFixture.h"
#include "projects/ProjectOpening.h"
#include "session/SignIn.h"
#include "ui/projects/ProjectOpener.h"
#include "ui/session/Application.h"
#include "ui/session/MainWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>

namespace clgl::test {

using ProjectOpeningInAppTest = ProjectTest;

TEST_F(ProjectOpeningInAppTest, ClosesThePreviousProjectsWindowsAndAppliesTheRights)
{
    const int ck = warehouse(QStringLiteral("一号仓库"));
    const int p1 = project(QStringLiteral("甲工程"), QStringLiteral("A1"), ck);
    const int p2 = project(QStringLiteral("乙工程"), QStringLiteral("B1"), ck);
    signInOperator(1, {QStringLiteral("mifopen")});
    m_db->exec(QStringLiteral("INSERT INTO xmqx (id, xmid, zhid, zh, xjgc, xgdj, cwgn, sortid, fwid) "
                              "VALUES (1, :x, :z, 'keeper', 0, -1, 0, 1, 1)"),
               {{QStringLiteral("x"), p2}, {QStringLiteral("z"), m_s->zhid.toInt()}});
    m_db->exec(
        QStringLiteral(
            "INSERT INTO matercg (code, name, dhdate, tx, ssgc, ssck) VALUES ('00B1CG1', '钢筋', :d, 1, :g, :k)"),
        {{QStringLiteral("d"), m_db->dialect().dateValue(QDate::currentDate())},
         {QStringLiteral("g"), p2},
         {QStringLiteral("k"), ck}});

    ScriptedPrompter prompt(true);
    Application app(m_tdb->home());
    app.setPrompter(&prompt);
    ASSERT_TRUE(app.connectdb());
    Session& s = *app.session();
    s.zhid = m_s->zhid;
    s.zh = m_s->zh;
    s.qslb = m_s->qslb;

    ASSERT_TRUE(openProjectInApp(app, p1));
    EXPECT_EQ(s.ssgc, QString::number(p1));
    auto* previous = new QLabel(QStringLiteral("前一工程的窗口"));
    previous->setObjectName(QStringLiteral("previousProjectWindow"));
    app.showMdiChild(previous);
    ASSERT_TRUE(app.findMdiChild(QStringLiteral("previousProjectWindow")));

    bool closedBefore = false;
    ASSERT_TRUE(openProjectInApp(app, p2, [&] { closedBefore = true; }));
    EXPECT_TRUE(closedBefore);
    EXPECT_EQ(s.ssgc, QString::number(p2));
    EXPECT_EQ(s.djsb, QStringLiteral("00B1"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(app.findMdiChild(QStringLiteral("previousProjectWindow")));
    EXPECT_FALSE(app.mainWindow()->tool(QStringLiteral("mifnew"))->isVisible());
    EXPECT_FALSE(app.mainWindow()->tool(QStringLiteral("mifsave"))->isVisible());
    EXPECT_FALSE(app.mainWindow()->menuBarTool(QStringLiteral("mnufile10"))->isVisible());
    const QStringList asked = prompt.texts();
    EXPECT_TRUE(asked.contains(QStringLiteral("确定要关闭当前的工程,打开另一个工程吗?")));
    EXPECT_TRUE(asked.contains(purchaseReminderText(QStringLiteral("钢筋"), QStringLiteral("00B1CG1"))));
}

} // namespace clgl::test
