// Stocktaking: counts stored under lock with their pd rows, clearing negative stock, the history.
#include "AnalysisFixture.h"

#include "analysis/Stocktaking.h"

namespace clgl::test {

// Each test starts from the analysis fixture's single open project. The helpers read or write the
// pd count rows and the kc stock row of the material named in each call.
class StocktakingTest : public AnalysisTest {
protected:
    // Runs the query and falls back to an empty Row when pd has no rows. The tests call it after
    // writing a single row, so the ordering only matters once more rows exist.
    Row lastPd() { return m_db->row(u"SELECT * FROM pd ORDER BY pqkc, phkc"_s).value_or(Row{}); }
};

TEST_F(StocktakingTest, CountsAddTheirDifferenceToTheCountersAndSetTheStock)
{
    // Stock starts at a known 10, so each count's difference can be traced. 8 − 10 = −2, then 9 −
    // 8 = +1, then 9 − 9 = 0, then 6.5 − 9 = −2.5.
    stockUp(u"101"_s, 10);
    // 10 → 8 → 9: the second count adds to the counters, it does not overwrite them.
    auto c = storeCount(*m_s, u"101"_s, u"8"_s);
    // A count below the stock is classed 盘亏 and carries the negative difference.
    ASSERT_TRUE(c);
    EXPECT_EQ(c->lx, u"盘亏"_s);
    EXPECT_DOUBLE_EQ(c->diff, -2);
    // The optional fourth argument is the note stored on this count's pd row, as checked below.
    c = storeCount(*m_s, u"101"_s, u"9"_s, u"复盘"_s);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->lx, u"盘赢"_s);
    // pqkc is the stock before this count. It holds the 8 left by the first count, not the 10
    // stocked at the start.
    EXPECT_DOUBLE_EQ(c->pqkc, 8);
    Row k = kc(u"101"_s);
    // The two counters accumulate separately: shortages add negatives to pksl and surpluses add
    // positives to pysl. So one shortage and one surplus leave −2 and 1, not a net −1.
    EXPECT_DOUBLE_EQ(k.value(u"pksl"_s).toDouble(), -2);
    EXPECT_DOUBLE_EQ(k.value(u"pysl"_s).toDouble(), 1);
    EXPECT_DOUBLE_EQ(k.value(u"kcsl"_s).toDouble(), 9);
    // Ordering by phkc (8, then 9) puts the shortage row first.
    const auto rows = m_db->rows(u"SELECT pqkc, phkc, lx, pysl, pksl, note, writer FROM pd ORDER BY phkc"_s);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].value(u"lx"_s).toString(), u"盘亏"_s);
    EXPECT_DOUBLE_EQ(rows[0].value(u"pksl"_s).toDouble(), -2);
    // Each pd row carries only its own side. The shortage row's pysl stays 0.
    EXPECT_DOUBLE_EQ(rows[0].value(u"pysl"_s).toDouble(), 0);
    EXPECT_DOUBLE_EQ(rows[1].value(u"pysl"_s).toDouble(), 1);
    EXPECT_EQ(rows[1].value(u"note"_s).toString(), u"复盘"_s);
    EXPECT_EQ(rows[1].value(u"writer"_s).toString(), m_s->zh);

    // A count equal to the stock is a surplus of 0 and changes no counter.
    c = storeCount(*m_s, u"101"_s, u"9"_s);
    // An exact count still writes a pd row, which makes three. A difference of 0 is classed as a
    // surplus, and adding it leaves pysl at 1.
    ASSERT_TRUE(c);
    EXPECT_EQ(c->lx, u"盘赢"_s);
    EXPECT_DOUBLE_EQ(c->diff, 0);
    EXPECT_DOUBLE_EQ(kc(u"101"_s).value(u"pysl"_s).toDouble(), 1);
    EXPECT_EQ(count(u"pd"_s), 3);

    // 2.5 below the stock.
    c = storeCount(*m_s, u"101"_s, u"6.5"_s);
    // Fractional counts are accepted. pksl grows from −2 by −2.5 to −4.5, and the stock is set to
    // the counted 6.5.
    ASSERT_TRUE(c);
    k = kc(u"101"_s);
    EXPECT_DOUBLE_EQ(k.value(u"pksl"_s).toDouble(), -4.5);
    EXPECT_DOUBLE_EQ(k.value(u"kcsl"_s).toDouble(), 6.5);
    // The pd row stores this count's own −2.5, not the running total kept in kc.
    EXPECT_DOUBLE_EQ(m_db->scalar(u"SELECT pksl FROM pd WHERE phkc = 6.5"_s).toDouble(), -2.5);
}

// Each text is refused with the same prompt: a range-like string, empty text, a CJK numeral, and
// exponent notation, even though 1e3 would parse as a double.
TEST_F(StocktakingTest, ACountThatIsNotANumberWritesNothing)
{
    stockUp(u"101"_s, 10);
    for (const QString& typed : {u"1-2"_s, u""_s, u"八"_s, u"1e3"_s}) {
        // Clearing before each attempt makes lastText reflect only that attempt.
        m_prompt.clear();
        EXPECT_FALSE(storeCount(*m_s, u"101"_s, typed)) << typed.toStdString();
        EXPECT_EQ(m_prompt.lastText(), u"请输入正确的盘点数量"_s);
    }
    // A refusal writes no pd row and leaves the stock at 10.
    EXPECT_EQ(count(u"pd"_s), 0);
    EXPECT_DOUBLE_EQ(kc(u"101"_s).value(u"kcsl"_s).toDouble(), 10);
}

// A note alone records the current stock as pqkc but changes nothing in kc.
TEST_F(StocktakingTest, ANoteIsStoredWithTheStockBeforeAndNoCount)
{
    stockUp(u"101"_s, 10);
    ASSERT_TRUE(storeCountNote(*m_s, u"101"_s, u"包装破损"_s));
    const Row p = lastPd();
    EXPECT_EQ(p.value(u"note"_s).toString(), u"包装破损"_s);
    EXPECT_DOUBLE_EQ(p.value(u"pqkc"_s).toDouble(), 10);
    // A null phkc marks a note row that has no counted quantity.
    EXPECT_TRUE(p.value(u"phkc"_s).isNull());
    EXPECT_DOUBLE_EQ(kc(u"101"_s).value(u"kcsl"_s).toDouble(), 10);
}

TEST_F(StocktakingTest, ClearingNegativeStockAsksAndWritesNoCount)
{
    stockUp(u"101"_s, 10);
    stockUp(u"102"_s, 3);
    // With no negative stock, it returns 0 and only reports that there is nothing to clear.
    EXPECT_EQ(clearNegativeStock(*m_s), 0);
    EXPECT_EQ(m_prompt.lastText(), u"当前工程没有产生负库存材料"_s);

    m_db->exec(u"UPDATE kc SET kcsl = -6 WHERE clid = '101'"_s);
    // Answering no to the confirmation leaves the −6 untouched.
    m_prompt.setAnswers({false});
    EXPECT_EQ(clearNegativeStock(*m_s), 0);
    EXPECT_DOUBLE_EQ(kc(u"101"_s).value(u"kcsl"_s).toDouble(), -6);
    m_prompt.setAnswers({true});
    // The return value is the number of rows cleared. lastText is the confirmation question, so
    // the asking happens before the write.
    EXPECT_EQ(clearNegativeStock(*m_s), 1);
    EXPECT_EQ(m_prompt.lastText(), u"确定要将当前项目负库存全部清零吗?"_s);
    EXPECT_DOUBLE_EQ(kc(u"101"_s).value(u"kcsl"_s).toDouble(), 0);
    // Positive stock of other materials is not touched.
    EXPECT_DOUBLE_EQ(kc(u"102"_s).value(u"kcsl"_s).toDouble(), 3);
    // Unlike storeCount, clearing writes no pd rows.
    EXPECT_EQ(count(u"pd"_s), 0);
}

TEST_F(StocktakingTest, HistoryByYearMonthDayAndMaterial)
{
    stockUp(u"101"_s, 10);
    stockUp(u"102"_s, 10);
    const std::vector<std::pair<QDate, QString>> counts = {{QDate(2026, 3, 2), u"101"_s},
                                                           {QDate(2026, 3, 15), u"102"_s},
                                                           {QDate(2026, 3, 31), u"101"_s},
                                                           {QDate(2026, 4, 1), u"101"_s},
                                                           {QDate(2025, 3, 15), u"101"_s}};
    // n is decremented after each use, so the counts are 9, 8, 7, 6 and 5. 101 receives 9, 7, 6
    // and 5, and 102 receives 8.
    double n = 9;
    for (const auto& [d, clid] : counts) {
        // The pd row's date comes from the fixture clock, so the clock is set before each count.
        m_clock.set(d);
        ASSERT_TRUE(storeCount(*m_s, clid, QString::number(n--)));
    }
    // March 15, 2026 matches only the 102 count by day. The 2025 count shares the month and day
    // but not the year, and the April count falls outside the month.
    const QDate mid(2026, 3, 15);
    struct Case {
        CountHistoryQuery q;
        int rows;
        QString period;
    };
    const std::vector<Case> cases = {
        {{CountHistoryQuery::By::Month, mid, {}}, 3, u"查询日期:2026年 3月"_s},
        {{CountHistoryQuery::By::Year, mid, {}}, 4, u"查询日期:2026年"_s},
        {{CountHistoryQuery::By::Day, mid, {}}, 1, u"查询日期:2026-3-15"_s},
        {{CountHistoryQuery::By::Material, {}, u"101"_s}, 4, {}},
    };
    for (const Case& c : cases) {
        const auto t = countHistory(*m_s, c.q);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->size(), c.rows) << int(c.q.by);
        // The material mode has no period text, so only the dated modes check the heading.
        if (!c.period.isEmpty()) {
            EXPECT_EQ(countHistoryPeriod(c.q), c.period);
        }
    }
    m_prompt.clear();
    // The material mode without a material is a refusal: an empty optional plus a prompt.
    EXPECT_FALSE(countHistory(*m_s, {CountHistoryQuery::By::Material, {}, {}}));
    EXPECT_EQ(m_prompt.lastText(), u"请选择要查询的材料名称"_s);
    // A material that was never counted gives an empty table rather than a refusal, plus an
    // informational prompt.
    const auto none = countHistory(*m_s, {CountHistoryQuery::By::Material, {}, u"103"_s});
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_EQ(m_prompt.lastText(), u"该材料没有盘点记录,请查实."_s);
}

} // namespace clgl::test
