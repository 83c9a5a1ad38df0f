// The project overview reads its figures through the analyses: each part equals what the analysis of
// its window shows, an empty project gives empty parts without a message, and a part the operator may
// not open is left out without a message.
#include "AnalysisFixture.h"

#include "analysis/Dashboard.h"
#include "analysis/StockQuery.h"
#include "db/Database.h"

#include <QHash>

namespace clgl::test {

// Material classes: 101 goes into the first class, 102 and 103 into the second, and 104 stays
// without one, so its stock falls under the unclassified label.
class DashboardTest : public AnalysisTest {
protected:
    void SetUp() override
    {
        AnalysisTest::SetUp();
        m_db->exec(u"INSERT INTO stfl (id, mc, mbid) VALUES (1, '水泥类', 1), (2, '砂石类', 1)"_s);
        m_db->exec(u"UPDATE materialx SET flbh = 1 WHERE id = '101'"_s);
        m_db->exec(u"UPDATE materialx SET flbh = 2 WHERE id IN ('102', '103')"_s);
    }
    // Binds :d1 and :d2 in the dialect's date form, so that plain SQL totals can be compared with
    // the dashboard's months.
    double sumOf(const QString& sql, const QDate& from, const QDate& to)
    {
        return m_db->scalar(sql, {{u"d1"_s, m_db->dialect().dateValue(from)}, {u"d2"_s, m_db->dialect().dateValue(to)}})
            .toDouble();
    }
};

TEST_F(DashboardTest, EachPartEqualsItsAnalysis)
{
    // Stock through saved receipts (today), at two prices for one material.
    m_prompt.setAnswers({false, false, false});
    // Today's saved receipts put 101 in stock at two prices (10 at 400, 5 at 430), along with 102,
    // 103 and 104.
    ASSERT_TRUE(
        saveReceipt(*m_s, receipt({line(u"101"_s, u"10"_s, u"400"_s), line(u"102"_s, u"30"_s, u"95.5"_s)})).saved());
    ASSERT_TRUE(saveReceipt(*m_s, receipt({line(u"101"_s, u"5"_s, u"430"_s), line(u"103"_s, u"8"_s, u"128"_s),
                                           line(u"104"_s, u"2"_s, u"310"_s)}))
                    .saved());
    // This plan produces the only warning expected further down.
    addPlan(u"103"_s, 0, 0, 20); // below its minimum
    // Lines of earlier months, one voided, one older than a year; debts on two suppliers.
    const QDate today = m_clock.today();
    // Months are compared by their first day.
    const QDate thisMonth(today.year(), today.month(), 1);
    // Document R1 has two lines two months back, and each line carries the document's totals (zje
    // 1200, yfje 200, qkje 1000); the owed figure must count them once per document, not per line.
    addLine(u"materin"_s, u"101"_s, 3,
            {{u"code"_s, u"R1"_s},
             {u"ondate"_s, thisMonth.addMonths(-2)},
             {u"sum1"_s, 400},
             {u"sum2"_s, 1200},
             {u"supp"_s, u"青山建材"_s},
             {u"zje"_s, 1200},
             {u"yfje"_s, 200},
             {u"qkje"_s, 1000}});
    addLine(u"materin"_s, u"102"_s, 1,
            {{u"code"_s, u"R1"_s},
             {u"ondate"_s, thisMonth.addMonths(-2)},
             {u"sum1"_s, 100},
             {u"sum2"_s, 100},
             {u"supp"_s, u"青山建材"_s},
             {u"zje"_s, 1200},
             {u"yfje"_s, 200},
             {u"qkje"_s, 1000}});
    addLine(u"materin"_s, u"103"_s, 2,
            {{u"code"_s, u"R2"_s},
             {u"ondate"_s, thisMonth.addMonths(-5)},
             {u"sum2"_s, 250.5},
             {u"supp"_s, u"长江钢材"_s},
             {u"zje"_s, 250.5},
             {u"qkje"_s, 250.5}});
    // Voided R3 must count neither in the months nor in the owed amounts.
    addLine(u"materin"_s, u"103"_s, 2,
            {{u"code"_s, u"R3"_s},
             {u"ondate"_s, thisMonth.addMonths(-5)},
             {u"sum2"_s, 999},
             {u"zf"_s, 1},
             {u"supp"_s, u"长江钢材"_s},
             {u"qkje"_s, 999}});
    // R4, thirteen months back, falls outside the twelve-month window.
    addLine(u"materin"_s, u"103"_s, 2,
            {{u"code"_s, u"R4"_s}, {u"ondate"_s, thisMonth.addMonths(-13)}, {u"sum2"_s, 77}});
    // 2 × 410.25 = 820.5, the issues of the month two back.
    addLine(u"materout"_s, u"101"_s, 2,
            {{u"code"_s, u"I1"_s}, {u"ondate"_s, thisMonth.addMonths(-2).addDays(3)}, {u"cldj"_s, 410.25}});
    addLine(u"materout"_s, u"102"_s, 4, {{u"code"_s, u"I2"_s}, {u"ondate"_s, thisMonth}, {u"cldj"_s, 95}});

    m_prompt.clear();
    const Dashboard d = projectDashboard(*m_s);
    // The dashboard must raise no prompt message at all.
    EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.texts().join(u'|').toStdString();

    // Stock by class: the stock query's amounts summed by the material's class.
    StockQuery q(*m_s);
    const std::optional<StockQueryResult> stock = q.run({});
    ASSERT_TRUE(stock.has_value());
    QHash<QString, double> expected;
    for (int i = 0; i < stock->table.size(); ++i) {
        const QString clid = stock->table.value(i, u"clid"_s).toString();
        // Expected class per material, matching the SetUp assignments.
        const QString cls = clid == u"101"_s ? u"水泥类"_s : clid == u"104"_s ? u"未分类"_s : u"砂石类"_s;
        expected[cls] += stock->table.value(i, u"kcje"_s).toDouble();
    }
    ASSERT_TRUE(d.stockByCategory.has_value());
    ASSERT_EQ(d.stockByCategory->size(), size_t(3));
    double total = 0;
    for (const DashboardSlice& s : *d.stockByCategory) {
        EXPECT_NEAR(s.value, expected.value(s.label), 0.005) << s.label.toStdString();
        total += s.value;
    }
    EXPECT_NEAR(total, stock->total, 0.005);
    EXPECT_NEAR(d.stockValue, stock->total, 0.005);
    // Slices come largest first.
    EXPECT_GE(d.stockByCategory->front().value, d.stockByCategory->back().value);

    // Months: the documents' sums of each month, voided lines and older months left out.
    ASSERT_TRUE(d.months.has_value());
    // Twelve months, ending with the current one.
    ASSERT_EQ(d.months->size(), size_t(12));
    EXPECT_EQ(d.months->back().month, thisMonth);
    EXPECT_EQ(d.months->front().month, thisMonth.addMonths(-11));
    for (const DashboardMonth& m : *d.months) {
        const QDate end = m.month.addMonths(1).addDays(-1);
        // Each month's receipts are the sum2 of non-voided lines dated inside it, and its issues
        // are sl × cldj.
        EXPECT_NEAR(m.receipts,
                    sumOf(u"SELECT COALESCE(SUM(sum2), 0) FROM materin WHERE COALESCE(zf, 0) <> 1 AND ondate >= :d1 "
                          "AND ondate <= :d2"_s,
                          m.month, end),
                    0.005)
            << m.month.toString(Qt::ISODate).toStdString();
        EXPECT_NEAR(m.issues,
                    sumOf(u"SELECT COALESCE(SUM(sl * cldj), 0) FROM materout WHERE COALESCE(zf, 0) <> 1 AND "
                          "ondate >= :d1 AND ondate <= :d2"_s,
                          m.month, end),
                    0.005);
    }
    // Index 9 is two months back: R1's 1200 + 100 = 1300 in receipts and I1's 820.5 in issues.
    EXPECT_NEAR((*d.months)[9].receipts, 1300, 0.005);
    EXPECT_NEAR((*d.months)[9].issues, 820.5, 0.005);

    // Owed: each document once, largest first.
    ASSERT_TRUE(d.owed.has_value());
    ASSERT_EQ(d.owed->size(), size_t(2));
    // MAX(qkje) per code counts each document's debt once, however many lines it has, summed over
    // the first supplier's non-voided documents.
    const double qingshan =
        m_db->scalar(u"SELECT SUM(q) FROM (SELECT code, MAX(qkje) AS q FROM materin WHERE supp = '青山建材' AND "
                     "COALESCE(zf, 0) <> 1 GROUP BY code) d"_s)
            .toDouble();
    // R1 owes 1000, and the saved receipts add theirs, so the total passes 1000.
    EXPECT_GT(qingshan, 1000); // the two saved receipts owe theirs too
    EXPECT_EQ(d.owed->front().label, u"青山建材"_s);
    EXPECT_NEAR(d.owed->front().value, qingshan, 0.005);
    // The second supplier owes only R2's 250.5, since R3 is voided.
    EXPECT_NEAR(d.owed->back().value, 250.5, 0.005);

    // Warnings: the stock query's colours.
    ASSERT_TRUE(d.warnings.has_value());
    ASSERT_EQ(d.warnings->size(), size_t(1));
    EXPECT_EQ(d.warnings->front().name, u"碎石"_s);
    EXPECT_EQ(d.warnings->front().colour, StockColour::Yellow);

    ASSERT_TRUE(d.budget.has_value());
    // There is no budget or rental data, so those parts are present but empty.
    EXPECT_TRUE(d.budget->empty());
    ASSERT_TRUE(d.rentalOut.has_value());
    EXPECT_TRUE(d.rentalOut->empty());
}

TEST_F(DashboardTest, AnEmptyProjectGivesEmptyPartsAndNoMessage)
{
    const Dashboard d = projectDashboard(*m_s);
    EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.texts().join(u'|').toStdString();
    // Every part holds a value even when it is empty; the month part still lists its months, all
    // at zero.
    ASSERT_TRUE(d.stockByCategory && d.months && d.budget && d.owed && d.warnings && d.rentalOut);
    EXPECT_TRUE(d.stockByCategory->empty());
    EXPECT_EQ(d.stockValue, 0);
    for (const DashboardMonth& m : *d.months)
        EXPECT_TRUE(m.receipts == 0 && m.issues == 0);
    EXPECT_TRUE(d.owed->empty() && d.warnings->empty() && d.budget->empty() && d.rentalOut->empty());
}

TEST_F(DashboardTest, PartsTheOperatorMayNotOpenAreLeftOutSilently)
{
    // Stock is added so the parts would have content if they were shown.
    stockUp(u"101"_s, 5);
    int id = 2000;
    // Each key gets a stkz row that denies its window; the warnings come from the stock query, so
    // denying the stock key removes them too.
    for (const QString& key :
         {dashboard::kStock, dashboard::kMonths, dashboard::kBudget, dashboard::kOwed, dashboard::kRental}) {
        m_db->exec(u"INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
                   "VALUES (:id, 0, 0, :cd, '', '', 0, 0, 0, 0, 0, 0, 0)"_s,
                   {{u"id"_s, ++id}, {u"cd"_s, key}});
    }
    m_prompt.clear();
    const Dashboard d = projectDashboard(*m_s);
    EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.texts().join(u'|').toStdString();
    // Denied parts are empty optionals, not empty lists.
    EXPECT_FALSE(d.stockByCategory || d.months || d.budget || d.owed || d.warnings || d.rentalOut);
}

} // namespace clgl::test
