// The stock query: valuation from the receipts, the five queries and the warning colours.
#include "AnalysisFixture.h"

#include "analysis/StockQuery.h"

namespace clgl::test {

class StockQueryTest : public AnalysisTest {
protected:
    void SetUp() override
    {
        AnalysisTest::SetUp();
        // 101: 10 at 2.00 and 30 at 3.00 received, 20 issued.
        m_prompt.setAnswers({false, false});
        ASSERT_TRUE(
            saveReceipt(*m_s, receipt({line(u"101"_s, u"10"_s, u"2"_s), line(u"103"_s, u"5"_s, u"7"_s)})).saved());
        ASSERT_TRUE(saveReceipt(*m_s, receipt({line(u"101"_s, u"30"_s, u"3"_s)})).saved());
        m_prompt.setAnswers({false});
        ASSERT_TRUE(saveIssue(*m_s, issue({issueLine(u"101"_s, u"20"_s)})).saved());
        // 103: a receipt of 5 offset by a line of -5: nothing to divide by.
        addLine(u"materin"_s, u"103"_s, -5, {{u"sum1"_s, 7}, {u"sum2"_s, -35}});
        // 102: only a voided receipt.
        stockUp(u"102"_s, 4);
        m_db->exec(u"UPDATE materin SET zf = 1 WHERE clid = '102'"_s);
        resumValuation();
        m_prompt.clear();
    }
};

TEST_F(StockQueryTest, FirstQueryValuesFromTheReceiptsAndLaterQueriesOnlyRefreshAmounts)
{
    StockQuery q(*m_s);
    const auto r = q.run({});
    ASSERT_TRUE(r);
    EXPECT_NEAR(kc(u"101"_s).value(u"dj"_s).toDouble(), 2.75, 1e-9);
    EXPECT_NEAR(kc(u"101"_s).value(u"kcje"_s).toDouble(), 55, 1e-9);
    for (const QString& clid : {u"102"_s, u"103"_s}) {
        SCOPED_TRACE(clid.toStdString());
        EXPECT_EQ(kc(clid).value(u"dj"_s).toDouble(), 0);
        EXPECT_EQ(kc(clid).value(u"kcje"_s).toDouble(), 0);
    }
    // All stock rows with stock, by name; the total is the sum of the amounts.
    EXPECT_EQ(r->table.size(), 3);
    EXPECT_NEAR(r->total, 55, 1e-9);
    EXPECT_EQ(r->table.fields.last(), u"clid"_s);

    // A receipt at another price: the same window does not revalue, but the amount follows the stock.
    addLine(u"materin"_s, u"101"_s, 10, {{u"sum1"_s, 10}, {u"sum2"_s, 100}});
    m_db->exec(u"UPDATE kc SET kcsl = 30 WHERE clid = '101'"_s);
    ASSERT_TRUE(q.run({}));
    EXPECT_NEAR(kc(u"101"_s).value(u"dj"_s).toDouble(), 2.75, 1e-9);
    EXPECT_NEAR(kc(u"101"_s).value(u"kcje"_s).toDouble(), 82.5, 1e-9);
    // A window opened afresh does.
    StockQuery fresh(*m_s);
    ASSERT_TRUE(fresh.run({}));
    EXPECT_NEAR(kc(u"101"_s).value(u"dj"_s).toDouble(), 4.2, 1e-9);
    EXPECT_NEAR(kc(u"101"_s).value(u"kcje"_s).toDouble(), 126, 1e-9);
}

TEST_F(StockQueryTest, ValuationWritesOnlyPricesAndAmountsOfTheOpenProject)
{
    addProject(2, 2, u"二号工程"_s, u"0A02"_s);
    openProject(2, 2, u"0A02"_s);
    stockUp(u"101"_s, 3);
    m_db->exec(u"UPDATE kc SET dj = 9, kcje = 27 WHERE ssgc = 2"_s);
    openProject(1, 1, u"0A01"_s);
    const Row before = kc(u"101"_s);
    ASSERT_TRUE(StockQuery(*m_s).run({}));
    const Row after = kc(u"101"_s);
    for (const QString& col : {u"kcsl"_s, u"jcsl"_s, u"ccsl"_s, u"clmc"_s, u"dw"_s})
        EXPECT_EQ(before.value(col), after.value(col)) << col.toStdString();
    const auto other = m_db->row(u"SELECT dj, kcje FROM kc WHERE ssgc = 2"_s);
    EXPECT_EQ(other->value(u"dj"_s).toDouble(), 9);
    EXPECT_EQ(other->value(u"kcje"_s).toDouble(), 27);
}

TEST_F(StockQueryTest, TheFiveQueriesAndTheirRefusals)
{
    m_db->exec(u"UPDATE materialx SET flbh = 3 WHERE id = '101'"_s);
    struct Case {
        const char* name;
        StockQueryRequest request;
        QStringList clids; // empty: refused or nothing found
        QString message;
    };
    const std::vector<Case> cases = {
        {"all", {}, {u"101"_s, u"102"_s, u"103"_s}, {}},
        {"material", {StockQueryKind::Material, u"101"_s, {}, {}}, {u"101"_s}, {}},
        {"material not picked", {StockQueryKind::Material, {}, {}, {}}, {}, u"请选择要查询的材料名称"_s},
        {"material without stock", {StockQueryKind::Material, u"104"_s, {}, {}}, {}, u"该材料暂无库存,请查实。"_s},
        {"zero", {StockQueryKind::Zero, {}, {}, {}}, {}, u"本项工程没有零库存材料。"_s},
        {"quantity", {StockQueryKind::Quantity, {}, u"20"_s, {}}, {u"101"_s}, {}},
        {"quantity typed wrong", {StockQueryKind::Quantity, {}, u"2O"_s, {}}, {}, u"请输入查询数量。"_s},
        {"quantity not found", {StockQueryKind::Quantity, {}, u"7"_s, {}}, {}, u"没有查询到符合条件材料."_s},
        {"category", {StockQueryKind::Category, {}, {}, 3}, {u"101"_s}, {}},
        {"category not chosen", {StockQueryKind::Category, {}, {}, {}}, {}, u"请选择要查询的材料分类"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompt.clear();
        const auto r = StockQuery(*m_s).run(c.request);
        QStringList got;
        if (r) {
            for (int i = 0; i < r->table.size(); ++i)
                got << r->table.value(i, u"clid"_s).toString();
        }
        got.sort();
        EXPECT_EQ(got, c.clids);
        EXPECT_EQ(m_prompt.lastText(), c.message);
    }
}

TEST_F(StockQueryTest, QuantityZeroListsTheZeroStockRows)
{
    m_db->exec(u"UPDATE kc SET kcsl = 0 WHERE clid IN ('102', '103')"_s);
    const auto zero = StockQuery(*m_s).run({StockQueryKind::Zero, {}, {}, {}});
    const auto typed = StockQuery(*m_s).run({StockQueryKind::Quantity, {}, u"0"_s, {}});
    ASSERT_TRUE(zero && typed);
    ASSERT_EQ(zero->table.size(), 2);
    ASSERT_EQ(typed->table.size(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(zero->table.value(i, u"clid"_s), typed->table.value(i, u"clid"_s));
    // The zero query shows the stock right after the transfers out.
    EXPECT_EQ(zero->table.fields.indexOf(u"kcsl"_s), zero->table.fields.indexOf(u"dbck"_s) + 1);
}

TEST_F(StockQueryTest, WarningColoursFromTheStockLevelPlan)
{
    struct Case {
        double kcsl, zdyj, jhyj, zxyj;
        StockColour colour;
    };
    const std::vector<Case> cases = {
        {20, 10, 15, 0, StockColour::Green}, // above the maximum and the planned level
        {20, 10, 0, 0, StockColour::Red},    // above the maximum only
        {5, 1, 2, 8, StockColour::Yellow},   // below the minimum wins over the others
        {20, 0, 0, 0, StockColour::None},    // no level at all
        {20, -5, -1, -2, StockColour::None}, // a level of 0 or less is none
        {10, 10, 10, 10, StockColour::None}, // on the levels
    };
    for (const Case& c : cases)
        EXPECT_EQ(stockColour(c.kcsl, c.zdyj, c.jhyj, c.zxyj), c.colour) << c.kcsl << " " << c.zdyj;

    // Through the query: 101 has 20 (green), 102 has 4 (yellow), 103 has a plan of zeros.
    addPlan(u"101"_s, 10, 15, 0);
    addPlan(u"102"_s, 0, 0, 8);
    addPlan(u"103"_s, 0, 0, 0);
    const auto r = StockQuery(*m_s).run({});
    ASSERT_TRUE(r);
    QHash<QString, StockColour> byClid;
    for (int i = 0; i < r->table.size(); ++i)
        byClid.insert(r->table.value(i, u"clid"_s).toString(), r->colours[size_t(i)]);
    EXPECT_EQ(byClid.value(u"101"_s), StockColour::Green);
    EXPECT_EQ(byClid.value(u"102"_s), StockColour::Yellow);
    EXPECT_EQ(byClid.value(u"103"_s), StockColour::None);
}

TEST_F(StockQueryTest, AdministratorValuationKeepsRowsWithoutReceiptsAndCoversEveryProject)
{
    addProject(2, 2, u"二号工程"_s, u"0A02"_s);
    openProject(2, 2, u"0A02"_s);
    m_prompt.setAnswers({false});
    ASSERT_TRUE(saveReceipt(*m_s, receipt({line(u"101"_s, u"4"_s, u"5"_s)})).saved());
    m_db->exec(u"UPDATE kc SET dj = 1, kcje = 1"_s);
    valueAllStock(*m_s);
    const auto dj = [&](int g, const QString& c) {
        return m_db->scalar(u"SELECT dj FROM kc WHERE ssgc = :g AND clid = :c"_s, {{u"g"_s, g}, {u"c"_s, c}})
            .toDouble();
    };
    EXPECT_NEAR(dj(1, u"101"_s), 2.75, 1e-9);
    EXPECT_NEAR(dj(2, u"101"_s), 5, 1e-9);
    EXPECT_EQ(dj(1, u"102"_s), 1); // only voided receipts: kept
    EXPECT_EQ(dj(1, u"103"_s), 1); // receipts netting to zero: kept
    EXPECT_NEAR(m_db->scalar(u"SELECT kcje FROM kc WHERE ssgc = 1 AND clid = '101'"_s).toDouble(), 55, 1e-9);
}

} // namespace clgl::test
