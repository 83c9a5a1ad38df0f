// The charts of the analysis windows draw the analyses' own figures: month by month the usage summary of
// each month, the ledger's running stock ending at the stock row, each project's value the sum of its
// administrator stock list.
#include "AnalysisFixture.h"

#include "analysis/AnalysisCharts.h"
#include "analysis/StockQuery.h"
#include "db/Database.h"

namespace clgl::test {

class AnalysisChartsTest : public AnalysisTest {
protected:
    void SetUp() override
    {
        AnalysisTest::SetUp();
        // Receipts and issues of 101 over three months, one voided.
        const std::tuple<QDate, const char*, double, double> moves[] = {
            {QDate(2026, 6, 5), "materin", 40, 400}, {QDate(2026, 6, 20), "materout", 10, 410},
            {QDate(2026, 7, 2), "materin", 20, 430}, {QDate(2026, 7, 9), "materout", 25, 415},
            {QDate(2026, 8, 1), "materout", 5, 415},
        };
        for (const auto& [on, table, q, price] : moves) {
            m_clock.set(on);
            const bool in = QString::fromLatin1(table) == u"materin"_s;
            addLine(QString::fromLatin1(table), u"101"_s, q,
                    in ? QVariantMap{{u"sum1"_s, price}, {u"sum2"_s, q * price}} : QVariantMap{{u"cldj"_s, price}});
            move(in ? StockEvent::Receipt : StockEvent::Issue, u"101"_s, q);
        }
        addLine(u"materin"_s, u"101"_s, 99, {{u"zf"_s, 1}, {u"sum2"_s, 9900}, {u"ondate"_s, QDate(2026, 7, 3)}});
        m_clock.set(QDate(2026, 8, 27));
    }
};

TEST_F(AnalysisChartsTest, MonthByMonthIsTheUsageSummaryOfEachMonth)
{
    UsageQuery q;
    q.mode = UsageQuery::Mode::Material;
    q.clid = u"101"_s;
    q.from = QDate(2026, 6, 10);
    q.to = QDate(2026, 8, 27);
    const auto months = usageByMonth(*m_s, q);
    ASSERT_TRUE(months.has_value());
    ASSERT_EQ(months->size(), size_t(3));
    EXPECT_EQ((*months)[0].month, QDate(2026, 6, 1));
    // June from the 10th: the receipt of the 5th is outside the period.
    EXPECT_DOUBLE_EQ((*months)[0].received, 0);
    EXPECT_DOUBLE_EQ((*months)[0].issued, 10);
    EXPECT_DOUBLE_EQ((*months)[1].received, 20); // the voided receipt left out
    EXPECT_DOUBLE_EQ((*months)[1].issued, 25);
    EXPECT_DOUBLE_EQ((*months)[2].issued, 5);
    // Each month equals the summary of that month.
    for (const UsageMonth& m : *months) {
        UsageQuery one = q;
        one.from = std::max(q.from, m.month);
        one.to = std::min(q.to, m.month.addMonths(1).addDays(-1));
        const auto r = monthlyUsage(*m_s, one);
        ASSERT_TRUE(r.has_value());
        double issued = 0;
        for (int i = 0; i < r->table.size(); ++i)
            issued += r->table.value(i, u"cksl"_s).toDouble();
        EXPECT_DOUBLE_EQ(m.issued, issued);
    }
    // A period the summary refuses is refused the same way.
    q.from = QDate(2026, 9, 1);
    m_prompt.clear();
    EXPECT_FALSE(usageByMonth(*m_s, q).has_value());
    EXPECT_EQ(m_prompt.texts(), QStringList{u"截止日期大于起始日期"_s});
}

TEST_F(AnalysisChartsTest, TheStockCurveEndsAtTheStockRowAndValuesAddUpByProject)
{
    const auto points = stockOverTime(*m_s, u"101"_s);
    ASSERT_TRUE(points.has_value());
    ASSERT_EQ(points->size(), size_t(5));
    EXPECT_EQ(points->front().day, QDate(2026, 6, 5));
    EXPECT_DOUBLE_EQ(points->front().stock, 40);
    EXPECT_DOUBLE_EQ(points->back().stock, kc(u"101"_s).value(u"kcsl"_s).toDouble());
    EXPECT_DOUBLE_EQ(points->back().stock, 20);

    addProject(2, 2, u"二号工程"_s, u"0B02"_s);
    openProject(2, 2, u"0B02"_s);
    addLine(u"materin"_s, u"103"_s, 8, {{u"sum1"_s, 128}, {u"sum2"_s, 1024}});
    move(StockEvent::Receipt, u"103"_s, 8, 2, 2);
    resumValuation(); // the stock row came after its line
    const auto values = stockValueByProject(*m_s);
    ASSERT_TRUE(values.has_value());
    ASSERT_EQ(values->size(), size_t(2));
    double total = 0;
    for (const ProjectValue& v : *values) {
        total += v.value;
        if (v.project == u"二号工程"_s)
            EXPECT_NEAR(v.value, 1024, 0.005);
    }
    EXPECT_NEAR(total, m_db->scalar(u"SELECT SUM(kcje) FROM kc"_s).toDouble(), 0.005);
}

} // namespace clgl::test
