/*
 * Tests opening a project into the session and the reminders run after it. The fixture has one
 * warehouse, two projects created on the default template, and an operator of account type 1
 * signed in. openProject fills m_s->project and asks before replacing a project that is already
 * open. runReminders looks at purchase plans, stock levels and pending transfers for the open
 * project and puts its questions through m_prompt. Tests that reopen a project reset m_s->project
 * first, so no leaving question appears, and they queue answers with setAnswers, which the
 * questions take in order.
 */
#include "projects/ProjectOpening.h"
#include "core/projects/ProjectFixture.h"
#include "projects/Projects.h"

using namespace Qt::StringLiterals;

namespace clgl::test {

class ProjectOpeningTest : public ProjectTest {
protected:
    // The projects need the warehouse id. The operator is signed in last, with rights on the two
    // listed keys, and no project is opened here.
    void SetUp() override
    {
        ProjectTest::SetUp();
        m_ck = warehouse(u"一号仓库"_s);
        m_p1 = project(u"甲工程"_s, u"A1"_s, m_ck);
        m_p2 = project(u"乙工程"_s, u"B1"_s, m_ck);
        signInOperator(1, {u"mifopen"_s, u"mifdb"_s});
    }

    // Writes one matercg row per line (cgh 1..lines) under the same code, all with tx 1, the due
    // date in the dialect's date form, project m_p1 and warehouse m_ck. The DISTINCT tx checks
    // rely on every line of a code being updated together.
    void purchasePlan(const QString& code, const QString& name, const QDate& due, int lines = 2)
    {
        for (int i = 1; i <= lines; ++i) {
            m_db->exec(
                u"INSERT INTO matercg (code, name, dhdate, tx, cgh, ssgc, ssck) VALUES (:c, :n, :d, 1, :i, :g, :k)"_s,
                {{u"c"_s, code},
                 {u"n"_s, name},
                 {u"d"_s, m_db->dialect().dateValue(due)},
                 {u"i"_s, i},
                 {u"g"_s, m_p1},
                 {u"k"_s, m_ck}});
        }
    }

    // Ids set in SetUp: the warehouse and the two projects created in it.
    int m_ck = 0, m_p1 = 0, m_p2 = 0;
};

// The prefix A1 given at creation reads back as djsb 00A1, and mbid 1 comes from the default
// template.
TEST_F(ProjectOpeningTest, SetsTheSessionAndAsksBeforeLeavingAnotherProject)
{
    const OpenOutcome o = openProject(*m_s, m_p1);
    ASSERT_TRUE(o.opened);
    EXPECT_FALSE(o.rights.hasRow);
    EXPECT_TRUE(m_s->project.xgdj); // no rights row: may modify documents
    EXPECT_EQ(m_s->project.ssgc, m_p1);
    EXPECT_EQ(m_s->project.ssck, m_ck);
    EXPECT_EQ(m_s->project.djsb, u"00A1"_s);
    EXPECT_EQ(m_s->project.mbid, 1);
    EXPECT_EQ(m_s->project.name, u"甲工程"_s);
    EXPECT_EQ(m_s->project.warehouseName, u"一号仓库"_s);
    EXPECT_TRUE(m_prompt.texts().isEmpty());

    // Opening the project that is already open is refused with a single message and no question.
    EXPECT_FALSE(openProject(*m_s, m_p1).opened);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"该项目工程已打开。"_s});

    m_prompt.clear();
    // A No to the question keeps p1 in the session; a Yes replaces it with p2.
    m_prompt.setAnswers({false});
    EXPECT_FALSE(openProject(*m_s, m_p2).opened);
    EXPECT_EQ(m_prompt.lastText(), u"确定要关闭当前的工程,打开另一个工程吗?"_s);
    EXPECT_EQ(m_s->project.ssgc, m_p1);
    m_prompt.setAnswers({true});
    EXPECT_TRUE(openProject(*m_s, m_p2).opened);
    EXPECT_EQ(m_s->project.djsb, u"00B1"_s);
}

TEST_F(ProjectOpeningTest, AppliesTheProjectRightsRow)
{
    // This row for the operator and p1 stores 0 for xjgc and xgdj and -1 for cwgn. The outcome
    // reads -1 as true and 0 as false, and the session's xgdj follows the row.
    m_db->exec(u"INSERT INTO xmqx (id, xmid, zhid, zh, xjgc, xgdj, cwgn, sortid, fwid) VALUES (1, :x, "
               ":z, 'keeper', 0, 0, -1, 1, 1)"_s,
               {{u"x"_s, m_p1}, {u"z"_s, m_s->zhid.toInt()}});
    const OpenOutcome o = openProject(*m_s, m_p1);
    ASSERT_TRUE(o.opened);
    EXPECT_TRUE(o.rights.hasRow);
    EXPECT_FALSE(o.rights.xjgc);
    EXPECT_FALSE(o.rights.xgdj);
    EXPECT_TRUE(o.rights.cwgn);
    EXPECT_FALSE(m_s->project.xgdj);
}

TEST_F(ProjectOpeningTest, AnAccountTypeLimitedToItsProjectsSeesAndOpensOnlyThose)
{
    // Account type 2 with fw 1 signs in a second operator whose only xmqx row is for p2. So the
    // tree holds one group containing just p2, and opening p1 is refused with the rights message.
    signInOperator(2, {u"mifopen"_s}, 1, u"limited"_s);
    m_db->exec(u"INSERT INTO xmqx (id, xmid, zhid, zh, xjgc, xgdj, cwgn, sortid, fwid) VALUES (1, :x, "
               ":z, 'limited', -1, -1, -1, 1, 1)"_s,
               {{u"x"_s, m_p2}, {u"z"_s, m_s->zhid.toInt()}});
    const auto tree = projectTree(*m_s);
    ASSERT_EQ(tree.size(), 1u);
    ASSERT_EQ(tree[0].projects.size(), 1u);
    EXPECT_EQ(tree[0].projects[0].xmid, m_p2);
    EXPECT_FALSE(openProject(*m_s, m_p1).opened);
    EXPECT_EQ(m_prompt.lastText(), u"对不起!您没有这个操作权限"_s);
    EXPECT_TRUE(openProject(*m_s, m_p2).opened);
}

TEST_F(ProjectOpeningTest, PurchaseDueTodayNoStopsForGoodYesRepeats)
{
    purchasePlan(u"00A1CG202608250001"_s, u"钢筋采购"_s, m_clock.today());
    purchasePlan(u"00A1CG202608250002"_s, u"水泥采购"_s, m_clock.today());
    purchasePlan(u"00A1CG202608250003"_s, u"明天到"_s, m_clock.today().addDays(1));

    // Resetting the session project keeps openProject from asking about leaving, so every queued
    // answer goes to the reminder questions.
    auto openAndRemind = [&](std::initializer_list<bool> answers) {
        m_s->project = {};
        m_prompt.clear();
        m_prompt.setAnswers(answers);
        EXPECT_TRUE(openProject(*m_s, m_p1).opened);
        return runReminders(*m_s);
    };
    // Both plans due today are asked about, and the plan due tomorrow is not. Yes keeps tx 1 on
    // the first plan; No sets tx 0 on every line of the second.
    ReminderOutcome r = openAndRemind({true, false});
    ASSERT_EQ(r.texts.size(), 2);
    EXPECT_EQ(r.texts[0], u"请注意:采购计划:[钢筋采购],单号为:[00A1CG202608250001],计划将在今天到货\n\n"
                          "还需要继续提醒吗?\n \n是--继续提醒,否--不再提醒"_s);
    EXPECT_EQ(column(u"SELECT DISTINCT tx FROM matercg WHERE code = '00A1CG202608250002'"_s), QStringList{u"0"_s});
    EXPECT_EQ(column(u"SELECT DISTINCT tx FROM matercg WHERE code = '00A1CG202608250001'"_s), QStringList{u"1"_s});

    // Only the plan left at tx 1 is announced again.
    r = openAndRemind({true});
    EXPECT_EQ(r.texts, QStringList{purchaseReminderText(u"钢筋采购"_s, u"00A1CG202608250001"_s)});

    // the next day only the plan due then is announced
    m_clock.set(m_clock.today().addDays(1));
    r = openAndRemind({false});
    EXPECT_EQ(r.texts, QStringList{purchaseReminderText(u"明天到"_s, u"00A1CG202608250003"_s)});
}

TEST_F(ProjectOpeningTest, StockOutsideItsPlanLevelsAndWaitingTransfers)
{
    struct Case {
        double stock, max, min, planned;
        bool reminded;
    };
    // Each case is stock, zdyj, zxyj, jhyj and whether a reminder is expected. Stock above a
    // nonzero zdyj (10 over 8) or jhyj (10 over 9), or below a nonzero zxyj (3 or 0 under 5), is
    // reminded. A zero level is ignored, and stock equal to zxyj (5 with zxyj 5) is not reminded.
    const std::vector<Case> cases = {
        {10, 8, 0, 0, true}, {10, 12, 0, 0, false}, {3, 0, 5, 0, true},  {3, 0, 0, 0, false},
        {10, 0, 0, 9, true}, {0, 0, 5, 0, true},    {5, 6, 5, 6, false},
    };
    for (const Case& c : cases) {
        // kc and cljh are emptied each round, so only this case's single row for material 7
        // counts.
        m_db->exec(u"DELETE FROM kc"_s);
        m_db->exec(u"DELETE FROM cljh"_s);
        m_db->exec(u"INSERT INTO kc (clid, kcsl, ssgc, ssck) VALUES ('7', :s, :g, :k)"_s,
                   {{u"s"_s, c.stock}, {u"g"_s, m_p1}, {u"k"_s, m_ck}});
        m_db->exec(u"INSERT INTO cljh (clid, zdyj, zxyj, jhyj, ssgc, ssck) VALUES ('7', :a, :b, :c, :g, :k)"_s,
                   {{u"a"_s, c.max}, {u"b"_s, c.min}, {u"c"_s, c.planned}, {u"g"_s, m_p1}, {u"k"_s, m_ck}});
        m_s->project = {};
        m_prompt.clear();
        m_prompt.setAnswers({true});
        ASSERT_TRUE(openProject(*m_s, m_p1).opened);
        const ReminderOutcome r = runReminders(*m_s);
        EXPECT_EQ(r.openStockQuery, c.reminded) << c.stock << ' ' << c.max << ' ' << c.min << ' ' << c.planned;
        EXPECT_EQ(r.texts.size(), c.reminded ? 1 : 0);
    }

    // a transfer into this project waiting for confirmation; a void one and a confirmed one do not count
    m_db->exec(u"DELETE FROM kc"_s);
    // Each row moves stock from p2 (ssgc) into p1 (drgc, drck). The first pair has zf 1; the
    // second has zt 1.
    for (const auto& [zt, zf] : {std::pair{0, 1}, std::pair{1, 0}}) {
        m_db->exec(
            u"INSERT INTO materall (code, drck, drgc, zt, zf, ssgc, ssck) VALUES ('x', :k, :g, :zt, :zf, :o, :k)"_s,
            {{u"k"_s, m_ck}, {u"g"_s, m_p1}, {u"zt"_s, zt}, {u"zf"_s, zf}, {u"o"_s, m_p2}});
    }
    m_s->project = {};
    ASSERT_TRUE(openProject(*m_s, m_p1).opened);
    EXPECT_TRUE(runReminders(*m_s).texts.isEmpty());
    // Only a row with both zt 0 and zf 0 raises the question, and answering Yes sets
    // openTransfers.
    m_db->exec(u"INSERT INTO materall (code, drck, drgc, zt, zf, ssgc, ssck) VALUES ('y', :k, :g, 0, 0, :o, :k)"_s,
               {{u"k"_s, m_ck}, {u"g"_s, m_p1}, {u"o"_s, m_p2}});
    m_prompt.clear();
    m_prompt.setAnswers({true});
    const ReminderOutcome r = runReminders(*m_s);
    EXPECT_EQ(r.texts, QStringList{u"本项目工程存在未确认的调拨入库单,是否现在查看?"_s});
    EXPECT_TRUE(r.openTransfers);
}

// A reminder whose query fails is told through the prompter and kept in the outcome; the project stays
// open and the other reminders still run.
TEST_F(ProjectOpeningTest, AFailingReminderIsToldAndTheOthersStillRun)
{
    purchasePlan(u"00A1CG202608250001"_s, u"钢筋采购"_s, m_clock.today());
    ASSERT_TRUE(openProject(*m_s, m_p1).opened);
    // Dropping cljh after opening makes the stock-level reminder's query fail, while the purchase
    // reminder still works.
    m_db->exec(u"DROP TABLE cljh"_s);
    m_prompt.clear();
    m_prompt.setAnswers({true});
    const ReminderOutcome r = runReminders(*m_s);
    ASSERT_EQ(r.failures.size(), 1);
    EXPECT_EQ(r.texts, QStringList{purchaseReminderText(u"钢筋采购"_s, u"00A1CG202608250001"_s)});
    // Two records: the warning for the failure comes first, then the purchase question.
    ASSERT_EQ(m_prompt.records().size(), 2u);
    EXPECT_EQ(m_prompt.records().front().kind, Prompter::Kind::Warning);
    EXPECT_EQ(m_prompt.records().front().text, r.failures.front());
    EXPECT_TRUE(m_s->projectOpen());
}

} // namespace clgl::test
