#include "StockFixture.h"

#include "session/Rights.h"
#include "stock/StockQueries.h"
#include "stock/StockRules.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace clgl::test {

using Status = SaveOutcome::Status;

class IssueTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        stockUp(u"101"_s, 10);
        stockUp(u"102"_s, 8);
        stockUp(u"103"_s, 20);
        m_prompt.clear();
    }
    double kcsl(const QString& clid) { return kc(clid).value(u"kcsl"_s).toDouble(); }
    double ccsl(const QString& clid) { return kc(clid).value(u"ccsl"_s).toDouble(); }
    // Nothing of an issue reached the database.
    void expectUntouched()
    {
        EXPECT_EQ(count(u"materout"_s), 0);
        EXPECT_EQ(count(u"xl"_s), 0);
        EXPECT_EQ(kcsl(u"101"_s), 10);
        EXPECT_EQ(kcsl(u"102"_s), 8);
        EXPECT_EQ(kcsl(u"103"_s), 20);
        EXPECT_EQ(ccsl(u"101"_s) + ccsl(u"102"_s) + ccsl(u"103"_s), 0);
    }
};

TEST_F(IssueTest, IssuingExactlyTheStockAsksAndNoWritesNothing)
{
    Issue is = issue({issueLine(u"103"_s, u"4"_s), issueLine(u"101"_s, u"10"_s)});
    is.header.dlh = u"3号楼"_s;
    m_prompt.setAnswers({false});
    SaveOutcome o = saveIssue(*m_s, is);
    EXPECT_EQ(o.status, Status::Refused);
    EXPECT_EQ(o.failedLine, 1);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"本次操作将会使[水泥]材料库存变为零,确定吗?"_s});
    expectUntouched();

    m_prompt.clear();
    m_prompt.setAnswers({true, false});
    o = saveIssue(*m_s, is);
    ASSERT_TRUE(o.saved());
    EXPECT_EQ(m_prompt.texts(), (QStringList{u"本次操作将会使[水泥]材料库存变为零,确定吗?"_s, u"是否打印本单"_s}));
    EXPECT_EQ(o.code, u"0A01OU202608270001"_s);
    EXPECT_EQ(kcsl(u"101"_s), 0);
    EXPECT_EQ(ccsl(u"101"_s), 10);
    EXPECT_EQ(kcsl(u"103"_s), 16);
    const std::vector<Row> lines = documentLines(*m_s, o.code);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].value(u"llh"_s).toInt(), 2);
    EXPECT_EQ(lines[1].value(u"llr"_s).toString(), u"张三"_s);
    EXPECT_EQ(lines[1].value(u"bmid"_s).toInt(), 2);
    EXPECT_EQ(lines[1].value(u"dlh"_s).toString(), u"3号楼"_s);
    expectBalanced();
}

TEST_F(IssueTest, RefusalsNameTheStockAndWriteNothing)
{
    addMaterial(u"110"_s, u"钢筋"_s, u"Φ12"_s, u"吨"_s);
    struct Case {
        const char* what;
        std::function<void(Issue&)> change;
        QString message;
        int failedLine;
    };
    const std::vector<Case> cases = {
        {"more than the stock", [](Issue& is) { is.lines[1].sl = u"11"_s; },
         u"[水泥]库存不足,库存量为[10],不能完成本次操作."_s, 1},
        {"no stock row", [&](Issue& is) { is.lines[1] = issueLine(u"110"_s, u"1"_s); },
         u"[钢筋]无仓库库存,本次操作将取消."_s, 1},
        {"zero quantity", [](Issue& is) { is.lines[1].sl = u"0"_s; }, u"请录入领料数量!"_s, 1},
        {"no receiver", [](Issue& is) { is.header.llr.clear(); }, u"请选择领料人!"_s, -1},
        // Two lines of one material together take more than the stock.
        {"lines together", [](Issue& is) { is.lines[0] = is.lines[1]; },
         u"[水泥]库存不足,库存量为[3],不能完成本次操作."_s, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompt.clear();
        Issue is = issue({issueLine(u"103"_s, u"4"_s), issueLine(u"101"_s, u"7"_s)});
        is.header.sgbw = u"基础"_s;
        c.change(is);
        const SaveOutcome o = saveIssue(*m_s, is);
        EXPECT_EQ(o.status, Status::Refused);
        EXPECT_EQ(o.failedLine, c.failedLine);
        EXPECT_EQ(m_prompt.texts(), QStringList{c.message});
        expectUntouched();
    }
    grantRights(true, false);
    m_prompt.clear();
    EXPECT_EQ(saveIssue(*m_s, issue({issueLine(u"103"_s, u"4"_s)})).status, Status::Refused);
    EXPECT_EQ(m_prompt.texts(), QStringList{kNoRightMessage});
    expectUntouched();
}

TEST_F(IssueTest, MixMaterialIsIssuedThroughItsComponents)
{
    addMix(u"104"_s, {{u"101"_s, 3}, {u"102"_s, 0.5}});
    m_prompt.setAnswers({false});
    const SaveOutcome o = saveIssue(*m_s, issue({issueLine(u"104"_s, u"2"_s)}));
    ASSERT_TRUE(o.saved()) << m_prompt.texts().join(u'|').toStdString();
    EXPECT_EQ(kcsl(u"101"_s), 4);
    EXPECT_EQ(ccsl(u"101"_s), 6);
    EXPECT_EQ(kcsl(u"102"_s), 7);
    EXPECT_EQ(ccsl(u"102"_s), 1);
    EXPECT_TRUE(kc(u"104"_s).isEmpty());
    const std::vector<Row> lines = documentLines(*m_s, o.code);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].value(u"clid"_s).toString(), u"104"_s);
    EXPECT_EQ(lines[0].value(u"sl"_s).toDouble(), 2);
    expectBalanced();
}

// Every component of every line is checked before the first write: a short component of a later
// line leaves the earlier lines unsaved too.
TEST_F(IssueTest, ShortMixComponentsStopTheWholeDocument)
{
    addMaterial(u"110"_s, u"外加剂"_s, QString(), u"千克"_s);
    addMix(u"104"_s, {{u"101"_s, 3}, {u"102"_s, 0.5}});
    struct Case {
        const char* what;
        std::vector<IssueLine> lines;
        QString message;
    };
    const std::vector<Case> cases = {
        {"short component",
         {issueLine(u"103"_s, u"5"_s), issueLine(u"104"_s, u"4"_s)},
         u"C30混凝土的所需配比材料水泥的库存不足,库存数量为10,本次操作将取消!"_s},
        {"component also issued by itself",
         {issueLine(u"101"_s, u"5"_s), issueLine(u"104"_s, u"2"_s)},
         u"C30混凝土的所需配比材料水泥的库存不足,库存数量为5,本次操作将取消!"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompt.clear();
        const SaveOutcome o = saveIssue(*m_s, issue(c.lines));
        EXPECT_EQ(o.status, Status::Refused);
        EXPECT_EQ(o.failedLine, 1);
        EXPECT_EQ(m_prompt.texts(), QStringList{c.message});
        expectUntouched();
    }
    m_db->exec(u"INSERT INTO pbmx (pbid, clid, clmc, sl, ssgc, ssck) VALUES ('pb104', '110', '外加剂', 0.1, 1, 1)"_s);
    m_prompt.clear();
    EXPECT_EQ(saveIssue(*m_s, issue({issueLine(u"104"_s, u"1"_s)})).status, Status::Refused);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"C30混凝土的所需配比材料外加剂没有库存,本次操作将取消!"_s});
    expectUntouched();
}

TEST_F(IssueTest, ListValuesAreRememberedPerProject)
{
    Issue is = issue({issueLine(u"103"_s, u"1"_s)});
    is.header.dlh = u"3号楼"_s;
    is.header.sgbw = u"基础"_s;
    m_prompt.setDefaultAnswer(false);
    ASSERT_TRUE(saveIssue(*m_s, is).saved());
    ASSERT_TRUE(saveIssue(*m_s, is).saved()); // no second row for a value already there
    EXPECT_EQ(listValues(*m_s, 0), QStringList{u"3号楼"_s});
    EXPECT_EQ(listValues(*m_s, 1), QStringList{u"基础"_s});
    EXPECT_EQ(count(u"xl"_s), 2);
    addProject(2, 2, u"二号工程"_s, u"0B02"_s);
    openProject(2, 2, u"0B02"_s);
    EXPECT_TRUE(listValues(*m_s, 0).isEmpty());
}

// A prompter that lets another seat act while the operator is being asked.
class MeanwhilePrompter final : public Prompter {
public:
    std::function<void()> meanwhile;
    QStringList texts;
    void info(const QString& t, const QString& = {}) override { texts << t; }
    void warn(const QString& t, const QString& = {}) override { texts << t; }
    void error(const QString& t, const QString& = {}) override { texts << t; }
    bool ask(const QString& t, const QString& = {}, bool = false) override
    {
        texts << t;
        if (meanwhile) {
            auto f = std::move(meanwhile);
            meanwhile = nullptr;
            f();
        }
        return !t.contains(u"打印"_s);
    }
};

// The checks run again on the locked rows: stock another seat took while the question was open is
// not taken twice.
TEST_F(IssueTest, StockTakenByAnotherSeatDuringTheQuestionIsNotTakenTwice)
{
    MeanwhilePrompter p;
    Session seat(*m_db, p, m_clock, m_tdb->home());
    seat.zh = m_s->zh;
    seat.zhid = m_s->zhid;
    seat.qslb = m_s->qslb;
    openProject(1, 1, u"0A01"_s);
    seat.project.ssgc = m_s->project.ssgc;
    seat.project.ssck = m_s->project.ssck;
    seat.project.djsb = m_s->project.djsb;
    seat.project.mbid = m_s->project.mbid;

    auto otherDb = m_tdb->connect();
    ScriptedPrompter otherPrompt(false);
    Session other(*otherDb, otherPrompt, m_clock, m_tdb->home());
    other.zh = u"李四"_s;
    other.zhid = m_s->zhid;
    other.qslb = 0;
    other.project.ssgc = m_s->project.ssgc;
    other.project.ssck = m_s->project.ssck;
    other.project.djsb = m_s->project.djsb;
    other.project.mbid = m_s->project.mbid;
    p.meanwhile = [&] { ASSERT_TRUE(saveIssue(other, issue({issueLine(u"101"_s, u"1"_s)})).saved()); };

    const SaveOutcome o = saveIssue(seat, issue({issueLine(u"101"_s, u"10"_s)}));
    EXPECT_EQ(o.status, Status::Refused);
    EXPECT_EQ(p.texts, (QStringList{u"本次操作将会使[水泥]材料库存变为零,确定吗?"_s,
                                    u"[水泥]库存不足,库存量为[9],不能完成本次操作."_s}));
    EXPECT_EQ(kcsl(u"101"_s), 9);
    EXPECT_EQ(count(u"materout"_s), 1);

    // And the other way round: a line that another seat's issue left exactly enough for asks then.
    p.texts.clear();
    p.meanwhile = [&] { ASSERT_TRUE(saveIssue(other, issue({issueLine(u"103"_s, u"5"_s)})).saved()); };
    ASSERT_TRUE(saveIssue(seat, issue({issueLine(u"102"_s, u"8"_s), issueLine(u"103"_s, u"15"_s)})).saved());
    EXPECT_EQ(p.texts, (QStringList{u"本次操作将会使[中砂]材料库存变为零,确定吗?"_s,
                                    u"本次操作将会使[碎石]材料库存变为零,确定吗?"_s, u"是否打印本单"_s}));
    EXPECT_EQ(kcsl(u"102"_s), 0);
    EXPECT_EQ(kcsl(u"103"_s), 0);
    expectBalanced();
}

} // namespace clgl::test
