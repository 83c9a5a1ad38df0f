#include "projects/ProjectOpening.h"
#include "core/projects/ProjectFixture.h"
#include "projects/Projects.h"

namespace clgl::test {

class ProjectOpeningTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        m_ck = warehouse(QStringLiteral("一号仓库"));
        m_p1 = project(QStringLiteral("甲工程"), QStringLiteral("A1"), m_ck);
        m_p2 = project(QStringLiteral("乙工程"), QStringLiteral("B1"), m_ck);
        signInOperator(1, {QStringLiteral("mifopen"), QStringLiteral("mifdb")});
    }

    void purchasePlan(const QString& code, const QString& name, const QDate& due, int lines = 2)
    {
        for (int i = 1; i <= lines; ++i) {
            m_db->exec(
                QStringLiteral(
                    "INSERT INTO matercg (code, name, dhdate, tx, cgh, ssgc, ssck) VALUES (:c, :n, :d, 1, :i, :g, :k)"),
                {{QStringLiteral("c"), code},
                 {QStringLiteral("n"), name},
                 {QStringLiteral("d"), m_db->dialect().dateValue(due)},
                 {QStringLiteral("i"), i},
                 {QStringLiteral("g"), m_p1},
                 {QStringLiteral("k"), m_ck}});
        }
    }

    int m_ck = 0, m_p1 = 0, m_p2 = 0;
};

TEST_F(ProjectOpeningTest, SetsTheSessionAndAsksBeforeLeavingAnotherProject)
{
    const OpenOutcome o = openProject(*m_s, m_p1);
    ASSERT_TRUE(o.opened);
    EXPECT_FALSE(o.rights.hasRow);
    EXPECT_TRUE(m_s->xgdj); // no rights row: may modify documents
    EXPECT_EQ(m_s->ssgc, QString::number(m_p1));
    EXPECT_EQ(m_s->ssck, m_ck);
    EXPECT_EQ(m_s->djsb, QStringLiteral("00A1"));
    EXPECT_EQ(m_s->mbid, QStringLiteral("1"));
    EXPECT_EQ(m_s->projectName, QStringLiteral("甲工程"));
    EXPECT_EQ(m_s->warehouseName, QStringLiteral("一号仓库"));
    EXPECT_TRUE(m_prompt.texts().isEmpty());

    EXPECT_FALSE(openProject(*m_s, m_p1).opened);
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("该项目工程已打开。")});

    m_prompt.clear();
    m_prompt.setAnswers({false});
    EXPECT_FALSE(openProject(*m_s, m_p2).opened);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("确定要关闭当前的工程,打开另一个工程吗?"));
    EXPECT_EQ(m_s->ssgc, QString::number(m_p1));
    m_prompt.setAnswers({true});
    EXPECT_TRUE(openProject(*m_s, m_p2).opened);
    EXPECT_EQ(m_s->djsb, QStringLiteral("00B1"));
}

TEST_F(ProjectOpeningTest, AppliesTheProjectRightsRow)
{
    m_db->exec(QStringLiteral("INSERT INTO xmqx (id, xmid, zhid, zh, xjgc, xgdj, cwgn, sortid, fwid) VALUES (1, :x, "
                              ":z, 'keeper', 0, 0, -1, 1, 1)"),
               {{QStringLiteral("x"), m_p1}, {QStringLiteral("z"), m_s->zhid.toInt()}});
    const OpenOutcome o = openProject(*m_s, m_p1);
    ASSERT_TRUE(o.opened);
    EXPECT_TRUE(o.rights.hasRow);
    EXPECT_FALSE(o.rights.xjgc);
    EXPECT_FALSE(o.rights.xgdj);
    EXPECT_TRUE(o.rights.cwgn);
    EXPECT_FALSE(m_s->xgdj);
}

TEST_F(ProjectOpeningTest, AnAccountTypeLimitedToItsProjectsSeesAndOpensOnlyThose)
{
    signInOperator(2, {QStringLiteral("mifopen")}, 1, QStringLiteral("limited"));
    m_db->exec(QStringLiteral("INSERT INTO xmqx (id, xmid, zhid, zh, xjgc, xgdj, cwgn, sortid, fwid) VALUES (1, :x, "
                              ":z, 'limited', -1, -1, -1, 1, 1)"),
               {{QStringLiteral("x"), m_p2}, {QStringLiteral("z"), m_s->zhid.toInt()}});
    const auto tree = projectTree(*m_s);
    ASSERT_EQ(tree.size(), 1u);
    ASSERT_EQ(tree[0].projects.size(), 1u);
    EXPECT_EQ(tree[0].projects[0].xmid, m_p2);
    EXPECT_FALSE(openProject(*m_s, m_p1).opened);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("对不起!您没有这个操作权限"));
    EXPECT_TRUE(openProject(*m_s, m_p2).opened);
}

TEST_F(ProjectOpeningTest, PurchaseDueTodayNoStopsForGoodYesRepeats)
{
    purchasePlan(QStringLiteral("00A1CG202608250001"), QStringLiteral("钢筋采购"), m_clock.today());
    purchasePlan(QStringLiteral("00A1CG202608250002"), QStringLiteral("水泥采购"), m_clock.today());
    purchasePlan(QStringLiteral("00A1CG202608250003"), QStringLiteral("明天到"), m_clock.today().addDays(1));

    auto openAndRemind = [&](std::initializer_list<bool> answers) {
        m_s->ssgc.clear();
        m_prompt.clear();
        m_prompt.setAnswers(answers);
        EXPECT_TRUE(openProject(*m_s, m_p1).opened);
        return runReminders(*m_s);
    };
    ReminderOutcome r = openAndRemind({true, false});
    ASSERT_EQ(r.texts.size(), 2);
    EXPECT_EQ(r.texts[0], QStringLiteral("请注意:采购计划:[钢筋采购],单号为:[00A1CG202608250001],计划将在今天到货\n\n"
                                         "还需要继续提醒吗?\n \n是--继续提醒,否--不再提醒"));
    EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT tx FROM matercg WHERE code = '00A1CG202608250002'")),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT tx FROM matercg WHERE code = '00A1CG202608250001'")),
              QStringList{QStringLiteral("1")});

    r = openAndRemind({true});
    EXPECT_EQ(r.texts,
              QStringList{purchaseReminderText(QStringLiteral("钢筋采购"), QStringLiteral("00A1CG202608250001"))});

    // the next day only the plan due then is announced
    m_clock.set(m_clock.today().addDays(1));
    r = openAndRemind({false});
    EXPECT_EQ(r.texts,
              QStringList{purchaseReminderText(QStringLiteral("明天到"), QStringLiteral("00A1CG202608250003"))});
}

TEST_F(ProjectOpeningTest, StockOutsideItsPlanLevelsAndWaitingTransfers)
{
    struct Case {
        double stock, max, min, planned;
        bool reminded;
    };
    const std::vector<Case> cases = {
        {10, 8, 0, 0, true}, {10, 12, 0, 0, false}, {3, 0, 5, 0, true},  {3, 0, 0, 0, false},
        {10, 0, 0, 9, true}, {0, 0, 5, 0, true},    {5, 6, 5, 6, false},
    };
    for (const Case& c : cases) {
        m_db->exec(QStringLiteral("DELETE FROM kc"));
        m_db->exec(QStringLiteral("DELETE FROM cljh"));
        m_db->exec(QStringLiteral("INSERT INTO kc (clid, kcsl, ssgc, ssck) VALUES ('7', :s, :g, :k)"),
                   {{QStringLiteral("s"), c.stock}, {QStringLiteral("g"), m_p1}, {QStringLiteral("k"), m_ck}});
        m_db->exec(
            QStringLiteral("INSERT INTO cljh (clid, zdyj, zxyj, jhyj, ssgc, ssck) VALUES ('7', :a, :b, :c, :g, :k)"),
            {{QStringLiteral("a"), c.max},
             {QStringLiteral("b"), c.min},
             {QStringLiteral("c"), c.planned},
             {QStringLiteral("g"), m_p1},
             {QStringLiteral("k"), m_ck}});
        m_s->ssgc.clear();
        m_prompt.clear();
        m_prompt.setAnswers({true});
        ASSERT_TRUE(openProject(*m_s, m_p1).opened);
        const ReminderOutcome r = runReminders(*m_s);
        EXPECT_EQ(r.openStockQuery, c.reminded) << c.stock << ' ' << c.max << ' ' << c.min << ' ' << c.planned;
        EXPECT_EQ(r.texts.size(), c.reminded ? 1 : 0);
    }

    // a transfer into this project waiting for confirmation; a void one and a confirmed one do not count
    m_db->exec(QStringLiteral("DELETE FROM kc"));
    for (const auto& [zt, zf] : {std::pair{0, 1}, std::pair{1, 0}}) {
        m_db->exec(
            QStringLiteral(
                "INSERT INTO materall (code, drck, drgc, zt, zf, ssgc, ssck) VALUES ('x', :k, :g, :zt, :zf, :o, :k)"),
            {{QStringLiteral("k"), m_ck},
             {QStringLiteral("g"), m_p1},
             {QStringLiteral("zt"), zt},
             {QStringLiteral("zf"), zf},
             {QStringLiteral("o"), m_p2}});
    }
    m_s->ssgc.clear();
    ASSERT_TRUE(openProject(*m_s, m_p1).opened);
    EXPECT_TRUE(runReminders(*m_s).texts.isEmpty());
    m_db->exec(QStringLiteral(
                   "INSERT INTO materall (code, drck, drgc, zt, zf, ssgc, ssck) VALUES ('y', :k, :g, 0, 0, :o, :k)"),
               {{QStringLiteral("k"), m_ck}, {QStringLiteral("g"), m_p1}, {QStringLiteral("o"), m_p2}});
    m_prompt.clear();
    m_prompt.setAnswers({true});
    const ReminderOutcome r = runReminders(*m_s);
    EXPECT_EQ(r.texts, QStringList{QStringLiteral("本项目工程存在未确认的调拨入库单,是否现在查看?")});
    EXPECT_TRUE(r.openTransfers);
}

} // namespace clgl::test
