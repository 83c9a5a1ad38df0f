#include "StockFixture.h"

#include "session/Rights.h"
#include "stock/StockQueries.h"
#include "stock/StockRules.h"

#include <functional>

namespace clgl::test {

using Status = SaveOutcome::Status;

class IssueTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        stockUp(QStringLiteral("101"), 10);
        stockUp(QStringLiteral("102"), 8);
        stockUp(QStringLiteral("103"), 20);
        m_prompt.clear();
    }
    double kcsl(const QString& clid) { return kc(clid).value(QStringLiteral("kcsl")).toDouble(); }
    double ccsl(const QString& clid) { return kc(clid).value(QStringLiteral("ccsl")).toDouble(); }
    // Nothing of an issue reached the database.
    void expectUntouched()
    {
        EXPECT_EQ(count(QStringLiteral("materout")), 0);
        EXPECT_EQ(count(QStringLiteral("xl")), 0);
        EXPECT_EQ(kcsl(QStringLiteral("101")), 10);
        EXPECT_EQ(kcsl(QStringLiteral("102")), 8);
        EXPECT_EQ(kcsl(QStringLiteral("103")), 20);
        EXPECT_EQ(ccsl(QStringLiteral("101")) + ccsl(QStringLiteral("102")) + ccsl(QStringLiteral("103")), 0);
    }
};

TEST_F(IssueTest, IssuingExactlyTheStockAsksAndNoWritesNothing)
{
    Issue is = issue({issueLine(QStringLiteral("103"), QStringLiteral("4")),
                      issueLine(QStringLiteral("101"), QStringLiteral("10"))});
    is.header.dlh = QStringLiteral("3号楼");
    m_prompt.setAnswers({false});
    SaveOutcome o = saveIssue(*m_s, is);
    EXPECT_EQ(o.status, Status::Refused);
    EXPECT_EQ(o.failedLine, 1);
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("本次操作将会使[水泥]材料库存变为零,确定吗?")});
    expectUntouched();

    m_prompt.clear();
    m_prompt.setAnswers({true, false});
    o = saveIssue(*m_s, is);
    ASSERT_TRUE(o.saved());
    EXPECT_EQ(m_prompt.texts(), (QStringList{QStringLiteral("本次操作将会使[水泥]材料库存变为零,确定吗?"),
                                             QStringLiteral("是否打印本单")}));
    EXPECT_EQ(o.code, QStringLiteral("0A01OU202608270001"));
    EXPECT_EQ(kcsl(QStringLiteral("101")), 0);
    EXPECT_EQ(ccsl(QStringLiteral("101")), 10);
    EXPECT_EQ(kcsl(QStringLiteral("103")), 16);
    const std::vector<Row> lines = documentLines(*m_s, o.code);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].value(QStringLiteral("llh")).toInt(), 2);
    EXPECT_EQ(lines[1].value(QStringLiteral("llr")).toString(), QStringLiteral("张三"));
    EXPECT_EQ(lines[1].value(QStringLiteral("bmid")).toInt(), 2);
    EXPECT_EQ(lines[1].value(QStringLiteral("dlh")).toString(), QStringLiteral("3号楼"));
    expectBalanced();
}

TEST_F(IssueTest, RefusalsNameTheStockAndWriteNothing)
{
    addMaterial(QStringLiteral("110"), QStringLiteral("钢筋"), QStringLiteral("Φ12"), QStringLiteral("吨"));
    struct Case {
        const char* what;
        std::function<void(Issue&)> change;
        QString message;
        int failedLine;
    };
    const std::vector<Case> cases = {
        {"more than the stock", [](Issue& is) { is.lines[1].sl = QStringLiteral("11"); },
         QStringLiteral("[水泥]库存不足,库存量为[10],不能完成本次操作."), 1},
        {"no stock row", [&](Issue& is) { is.lines[1] = issueLine(QStringLiteral("110"), QStringLiteral("1")); },
         QStringLiteral("[钢筋]无仓库库存,本次操作将取消."), 1},
        {"zero quantity", [](Issue& is) { is.lines[1].sl = QStringLiteral("0"); }, QStringLiteral("请录入领料数量!"),
         1},
        {"no receiver", [](Issue& is) { is.header.llr.clear(); }, QStringLiteral("请选择领料人!"), -1},
        // Two lines of one material together take more than the stock.
        {"lines together", [](Issue& is) { is.lines[0] = is.lines[1]; },
         QStringLiteral("[水泥]库存不足,库存量为[3],不能完成本次操作."), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompt.clear();
        Issue is = issue({issueLine(QStringLiteral("103"), QStringLiteral("4")),
                          issueLine(QStringLiteral("101"), QStringLiteral("7"))});
        is.header.sgbw = QStringLiteral("基础");
        c.change(is);
        const SaveOutcome o = saveIssue(*m_s, is);
        EXPECT_EQ(o.status, Status::Refused);
        EXPECT_EQ(o.failedLine, c.failedLine);
        EXPECT_EQ(m_prompt.texts(), QStringList{c.message});
        expectUntouched();
    }
    grantRights(true, false);
    m_prompt.clear();
    EXPECT_EQ(saveIssue(*m_s, issue({issueLine(QStringLiteral("103"), QStringLiteral("4"))})).status, Status::Refused);
    EXPECT_EQ(m_prompt.texts(), QStringList{kNoRightMessage});
    expectUntouched();
}

TEST_F(IssueTest, MixMaterialIsIssuedThroughItsComponents)
{
    addMix(QStringLiteral("104"), {{QStringLiteral("101"), 3}, {QStringLiteral("102"), 0.5}});
    m_prompt.setAnswers({false});
    const SaveOutcome o = saveIssue(*m_s, issue({issueLine(QStringLiteral("104"), QStringLiteral("2"))}));
    ASSERT_TRUE(o.saved()) << m_prompt.texts().join(u'|').toStdString();
    EXPECT_EQ(kcsl(QStringLiteral("101")), 4);
    EXPECT_EQ(ccsl(QStringLiteral("101")), 6);
    EXPECT_EQ(kcsl(QStringLiteral("102")), 7);
    EXPECT_EQ(ccsl(QStringLiteral("102")), 1);
    EXPECT_TRUE(kc(QStringLiteral("104")).isEmpty());
    const std::vector<Row> lines = documentLines(*m_s, o.code);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].value(QStringLiteral("clid")).toString(), QStringLiteral("104"));
    EXPECT_EQ(lines[0].value(QStringLiteral("sl")).toDouble(), 2);
    expectBalanced();
}

// Every component of every line is checked before the first write: a short component of a later
// line leaves the earlier lines unsaved too.
TEST_F(IssueTest, ShortMixComponentsStopTheWholeDocument)
{
    addMaterial(QStringLiteral("110"), QStringLiteral("外加剂"), QString(), QStringLiteral("千克"));
    addMix(QStringLiteral("104"), {{QStringLiteral("101"), 3}, {QStringLiteral("102"), 0.5}});
    struct Case {
        const char* what;
        std::vector<IssueLine> lines;
        QString message;
    };
    const std::vector<Case> cases = {
        {"short component",
         {issueLine(QStringLiteral("103"), QStringLiteral("5")), issueLine(QStringLiteral("104"), QStringLiteral("4"))},
         QStringLiteral("C30混凝土的所需配比材料水泥的库存不足,库存数量为10,本次操作将取消!")},
        {"component also issued by itself",
         {issueLine(QStringLiteral("101"), QStringLiteral("5")), issueLine(QStringLiteral("104"), QStringLiteral("2"))},
         QStringLiteral("C30混凝土的所需配比材料水泥的库存不足,库存数量为5,本次操作将取消!")},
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
    m_db->exec(QStringLiteral(
        "INSERT INTO pbmx (pbid, clid, clmc, sl, ssgc, ssck) VALUES ('pb104', '110', '外加剂', 0.1, 1, 1)"));
    m_prompt.clear();
    EXPECT_EQ(saveIssue(*m_s, issue({issueLine(QStringLiteral("104"), QStringLiteral("1"))})).status, Status::Refused);
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("C30混凝土的所需配比材料外加剂没有库存,本次操作将取消!")});
    expectUntouched();
}

TEST_F(IssueTest, ListValuesAreRememberedPerProject)
{
    Issue is = issue({issueLine(QStringLiteral("103"), QStringLiteral("1"))});
    is.header.dlh = QStringLiteral("3号楼");
    is.header.sgbw = QStringLiteral("基础");
    m_prompt.setDefaultAnswer(false);
    ASSERT_TRUE(saveIssue(*m_s, is).saved());
    ASSERT_TRUE(saveIssue(*m_s, is).saved()); // no second row for a value already there
    EXPECT_EQ(listValues(*m_s, 0), QStringList{QStringLiteral("3号楼")});
    EXPECT_EQ(listValues(*m_s, 1), QStringList{QStringLiteral("基础")});
    EXPECT_EQ(count(QStringLiteral("xl")), 2);
    addProject(2, 2, QStringLiteral("二号工程"), QStringLiteral("0B02"));
    openProject(2, 2, QStringLiteral("0B02"));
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
        return !t.contains(QStringLiteral("打印"));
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
    openProject(1, 1, QStringLiteral("0A01"));
    seat.ssgc = m_s->ssgc;
    seat.ssck = m_s->ssck;
    seat.djsb = m_s->djsb;
    seat.mbid = m_s->mbid;

    auto otherDb = m_tdb->connect();
    ScriptedPrompter otherPrompt(false);
    Session other(*otherDb, otherPrompt, m_clock, m_tdb->home());
    other.zh = QStringLiteral("李四");
    other.zhid = m_s->zhid;
    other.qslb = 0;
    other.ssgc = m_s->ssgc;
    other.ssck = m_s->ssck;
    other.djsb = m_s->djsb;
    other.mbid = m_s->mbid;
    p.meanwhile = [&] {
        ASSERT_TRUE(saveIssue(other, issue({issueLine(QStringLiteral("101"), QStringLiteral("1"))})).saved());
    };

    const SaveOutcome o = saveIssue(seat, issue({issueLine(QStringLiteral("101"), QStringLiteral("10"))}));
    EXPECT_EQ(o.status, Status::Refused);
    EXPECT_EQ(p.texts, (QStringList{QStringLiteral("本次操作将会使[水泥]材料库存变为零,确定吗?"),
                                    QStringLiteral("[水泥]库存不足,库存量为[9],不能完成本次操作.")}));
    EXPECT_EQ(kcsl(QStringLiteral("101")), 9);
    EXPECT_EQ(count(QStringLiteral("materout")), 1);

    // And the other way round: a line that another seat's issue left exactly enough for asks then.
    p.texts.clear();
    p.meanwhile = [&] {
        ASSERT_TRUE(saveIssue(other, issue({issueLine(QStringLiteral("103"), QStringLiteral("5"))})).saved());
    };
    ASSERT_TRUE(saveIssue(seat, issue({issueLine(QStringLiteral("102"), QStringLiteral("8")),
                                       issueLine(QStringLiteral("103"), QStringLiteral("15"))}))
                    .saved());
    EXPECT_EQ(p.texts, (QStringList{QStringLiteral("本次操作将会使[中砂]材料库存变为零,确定吗?"),
                                    QStringLiteral("本次操作将会使[碎石]材料库存变为零,确定吗?"),
                                    QStringLiteral("是否打印本单")}));
    EXPECT_EQ(kcsl(QStringLiteral("102")), 0);
    EXPECT_EQ(kcsl(QStringLiteral("103")), 0);
    expectBalanced();
}

} // namespace clgl::test
