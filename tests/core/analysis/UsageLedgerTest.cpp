// Monthly usage and the material ledger over every kind of movement.
#include "AnalysisFixture.h"

#include "analysis/MaterialLedger.h"
#include "analysis/MonthlyUsage.h"
#include "analysis/Stocktaking.h"

namespace clgl::test {

// SetUp leaves 101 at 100 − 30 + 5 + 10 − 20 + 2 − 3 − 4 = 60. It also adds one 1000-unit line of
// every kind that must not be counted, so any leak shows up plainly in the totals.
class UsageLedgerTest : public AnalysisTest {
protected:
    // 101 in project 1, warehouse 1: receipts 100, issues 30, returns 5, transfers in 10 and out 20,
    // surplus 2, shortage 3, returned to supplier 4; every document also once voided, and transfers
    // that were never confirmed or were rejected.
    void SetUp() override
    {
        AnalysisTest::SetUp();
        addProject(2, 2, u"二号工程"_s, u"0A02"_s);
        // Any prompt not scripted by setAnswers is answered no.
        m_prompt.setDefaultAnswer(false);
        // Document and count dates follow the fixture clock, which is why it is set before each
        // movement.
        m_clock.set(day(3));
        stockUp(u"101"_s, 100);
        m_clock.set(day(4));
        m_prompt.setAnswers({false});
        ASSERT_TRUE(saveIssue(*m_s, issue({issueLine(u"101"_s, u"30"_s)})).saved());
        m_clock.set(day(10));
        // Each document line is paired with a stock move, keeping kc consistent with its
        // documents. The flr value is read back through the ledger's Returns filter.
        addLine(u"materre"_s, u"101"_s, 5, {{u"code"_s, u"RE1"_s}, {u"flr"_s, u"李四"_s}});
        move(StockEvent::Return, u"101"_s, 5);
        m_clock.set(day(11));
        // Project 2, warehouse 2 sends to project 1, warehouse 1 with zt 1. The in-transfer detail
        // later shows the sending project's name.
        addLine(
            u"materall"_s, u"101"_s, 10,
            {{u"code"_s, u"AL-IN"_s}, {u"ssgc"_s, 2}, {u"ssck"_s, 2}, {u"drgc"_s, 1}, {u"drck"_s, 1}, {u"zt"_s, 1}});
        move(StockEvent::TransferIn, u"101"_s, 10);
        m_clock.set(day(12));
        // Here the open project is the source and project 2 the destination.
        addLine(u"materall"_s, u"101"_s, 20,
                {{u"code"_s, u"AL-OUT"_s}, {u"drgc"_s, 2}, {u"drck"_s, 2}, {u"drgcmc"_s, u"二号工程"_s}, {u"zt"_s, 1}});
        move(StockEvent::TransferOut, u"101"_s, 20);
        // Both counts share day 20, so the ledger and the Counts detail each show two count rows.
        m_clock.set(day(20));
        ASSERT_TRUE(storeCount(*m_s, u"101"_s, u"67"_s)); // 65 + 2
        ASSERT_TRUE(storeCount(*m_s, u"101"_s, u"64"_s)); // 67 - 3
        m_clock.set(day(21));
        // thyy is read back through the SupplierReturns ledger filter.
        addLine(u"materth"_s, u"101"_s, 4, {{u"code"_s, u"TH1"_s}, {u"thyy"_s, u"质量不合格"_s}});
        move(StockEvent::SupplierReturn, u"101"_s, 4);
        // Never counted: voided documents of every kind, unconfirmed and rejected transfers.
        addLine(u"materin"_s, u"101"_s, 1000, {{u"zf"_s, 1}, {u"sum2"_s, 1000}});
        for (const char* t : {"materout", "materre", "materth"})
            addLine(QString::fromLatin1(t), u"101"_s, 1000, {{u"zf"_s, 1}});
        addLine(u"materall"_s, u"101"_s, 1000, {{u"drgc"_s, 2}, {u"drck"_s, 2}, {u"zt"_s, 1}, {u"zf"_s, 1}});
        // zt 0 and zt 2 transfers are never counted, whatever direction they point.
        addLine(u"materall"_s, u"101"_s, 1000, {{u"drgc"_s, 2}, {u"drck"_s, 2}, {u"zt"_s, 0}});
        addLine(u"materall"_s, u"101"_s, 1000,
                {{u"ssgc"_s, 2}, {u"ssck"_s, 2}, {u"drgc"_s, 1}, {u"drck"_s, 1}, {u"zt"_s, 2}});
        // Tests start with an empty lastText.
        m_prompt.clear();
    }

    // Copies the usage table row for clid into a field-to-value Row. It returns an empty Row when
    // the material is absent, which is why callers assert that the result is not empty.
    Row usageRow(const UsageResult& r, const QString& clid)
    {
        for (int i = 0; i < r.table.size(); ++i) {
            if (r.table.value(i, u"clid"_s).toString() == clid) {
                Row out;
                for (int c = 0; c < r.table.fields.size(); ++c)
                    out.insert(r.table.fields[c], r.table.rows[size_t(i)][c]);
                return out;
            }
        }
        return {};
    }
};

TEST_F(UsageLedgerTest, PeriodStockOfEveryMovementEqualsTheStockRowInEveryMode)
{
    // The expected period stock of 60 is checked against the stock row before comparing the modes.
    ASSERT_DOUBLE_EQ(kc(u"101"_s).value(u"kcsl"_s).toDouble(), 60);
    struct Case {
        const char* name;
        UsageQuery q;
    };
    // Putting 102 in the same category gives the category mode a material without movements.
    m_db->exec(u"UPDATE materialx SET flbh = 4 WHERE id IN ('101', '102')"_s);
    const std::vector<Case> cases = {
        {"all", {UsageQuery::Mode::All, day(1), day(31), {}, {}}},
        {"category", {UsageQuery::Mode::Category, day(1), day(31), 4, {}}},
        {"material", {UsageQuery::Mode::Material, day(1), day(31), {}, u"101"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = monthlyUsage(*m_s, c.q);
        ASSERT_TRUE(r);
        const Row u = usageRow(*r, u"101"_s);
        ASSERT_FALSE(u.isEmpty());
        const std::vector<std::pair<const char*, double>> expected = {
            {"rksl", 100}, {"cksl", 30}, {"fksl", 5}, {"drsl", 10}, {"dcsl", 20},
            {"pysl", 2},   {"pksl", -3}, {"thsl", 4}, {"dykc", 60}, {"pjdj", 1}};
        for (const auto& [col, v] : expected)
            EXPECT_DOUBLE_EQ(u.value(QString::fromLatin1(col)).toDouble(), v) << col;
        EXPECT_EQ(u.value(u"clmc"_s).toString(), u"水泥"_s);
        // The work table of the printed summary holds what the grid shows; the total row sums it.
        ASSERT_TRUE(fillUsageTable(*m_s, c.q));
        // The work table gets exactly as many rows as the grid shows.
        EXPECT_EQ(count(u"clmx"_s), r->table.size());
        EXPECT_DOUBLE_EQ(m_db->scalar(u"SELECT dykc FROM clmx WHERE clid = '101'"_s).toDouble(), 60);
        EXPECT_EQ(r->total.value(0).toString(), u"合计"_s);
        EXPECT_DOUBLE_EQ(r->total.value(r->table.fields.indexOf(u"dykc"_s)).toDouble(), 60);
    }
    // The category mode lists its materials without movements too; the all mode only moved ones.
    EXPECT_EQ(monthlyUsage(*m_s, cases[1].q)->table.size(), 2);
    // Category mode: 101 and 102. All mode: only 101, the material that moved.
    EXPECT_EQ(monthlyUsage(*m_s, cases[0].q)->table.size(), 1);
}

TEST_F(UsageLedgerTest, UsageKeepsToItsPeriodAndRefusesBeforeEmptyingTheWorkTable)
{
    // A one-day period on day 10 holds only the return of 5. So dykc is the net movement in the
    // period, not the closing stock, and rksl is 0.
    auto r = monthlyUsage(*m_s, {UsageQuery::Mode::All, day(10), day(10), {}, {}});
    ASSERT_TRUE(r);
    ASSERT_TRUE(fillUsageTable(*m_s, {UsageQuery::Mode::All, day(10), day(10), {}, {}}));
    const Row u = usageRow(*r, u"101"_s);
    EXPECT_DOUBLE_EQ(u.value(u"rksl"_s).toDouble(), 0);
    EXPECT_DOUBLE_EQ(u.value(u"dykc"_s).toDouble(), 5);

    // The row count from the day-10 fill must survive each refusal below.
    const int before = count(u"clmx"_s);
    struct Case {
        UsageQuery q;
        QString message;
    };
    // The three cases are an end before the start, material mode without a material, and category
    // mode without a category. Both functions refuse with the same message before touching clmx.
    for (const Case& c :
         std::vector<Case>{{{UsageQuery::Mode::All, day(11), day(10), {}, {}}, u"截止日期大于起始日期"_s},
                           {{UsageQuery::Mode::Material, day(1), day(31), {}, {}}, u"请先选择查询材料"_s},
                           {{UsageQuery::Mode::Category, day(1), day(31), {}, {}}, u"请先选择材料分类"_s}}) {
        EXPECT_FALSE(monthlyUsage(*m_s, c.q));
        EXPECT_EQ(m_prompt.lastText(), c.message);
        // Clearing between the two calls keeps the second message attributable to fillUsageTable.
        m_prompt.clear();
        EXPECT_FALSE(fillUsageTable(*m_s, c.q));
        EXPECT_EQ(m_prompt.lastText(), c.message);
        EXPECT_EQ(count(u"clmx"_s), before);
    }
    // Nothing in the period: an empty result and an empty work table.
    const UsageQuery none{UsageQuery::Mode::All, QDate(2025, 1, 1), QDate(2025, 1, 31), {}, {}};
    r = monthlyUsage(*m_s, none);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->table.empty());
    // An empty period empties clmx, so filling replaces the table's rows rather than adding to
    // them.
    ASSERT_TRUE(fillUsageTable(*m_s, none));
    EXPECT_EQ(count(u"clmx"_s), 0);
}

TEST_F(UsageLedgerTest, DetailOfEachMovementKind)
{
    // Counts expects two rows, for the surplus and shortage counts of day 20. Every other kind
    // expects one row, with voided and unconfirmed lines excluded.
    const std::vector<std::pair<UsageKind, int>> cases = {{UsageKind::Receipts, 1},     {UsageKind::Issues, 1},
                                                          {UsageKind::Returns, 1},      {UsageKind::SupplierReturns, 1},
                                                          {UsageKind::TransfersOut, 1}, {UsageKind::TransfersIn, 1},
                                                          {UsageKind::Counts, 2}};
    for (const auto& [kind, rows] : cases) {
        const UsageDetail d = usageDetail(*m_s, kind, u"101"_s, day(1), day(31));
        EXPECT_EQ(d.table.size(), rows) << usageKindName(kind).toStdString();
        EXPECT_EQ(d.captions.size(), d.table.fields.size()) << usageKindName(kind).toStdString();
    }
    const UsageDetail in = usageDetail(*m_s, UsageKind::TransfersIn, u"101"_s, day(1), day(31));
    EXPECT_EQ(in.table.value(0, u"xmmc"_s).toString(), u"二号工程"_s);
    // Starting the period on day 4 excludes the day-3 receipt.
    EXPECT_TRUE(usageDetail(*m_s, UsageKind::Receipts, u"101"_s, day(4), day(31)).table.empty());
}

TEST_F(UsageLedgerTest, LedgerListsEveryLiveMovementOnce)
{
    MaterialLedger l(*m_s, u"101"_s);
    ASSERT_TRUE(l.open());
    const ResultTable all = l.movements(LedgerFilter::All);
    QStringList kinds;
    for (int i = 0; i < all.size(); ++i)
        kinds << all.value(i, u"lb"_s).toString();
    // The two counts of day 20 are movements of their own.
    EXPECT_EQ(kinds, (QStringList{u"进仓"_s, u"出仓"_s, u"返仓"_s, u"调拨入库"_s, u"调拨出库"_s, u"盘点"_s, u"盘点"_s,
                                  u"退货"_s}));
    EXPECT_EQ(count(u"clls"_s), 0); // the printed ledger's work table is filled only to print it
    ASSERT_TRUE(l.fillReportTable());
    // The printed ledger holds the same eight movements as the grid.
    EXPECT_EQ(count(u"clls"_s), 8);
    EXPECT_EQ(l.movements(LedgerFilter::Transfers).size(), 2);
    EXPECT_EQ(l.movements(LedgerFilter::Returns).value(0, u"flr"_s).toString(), u"李四"_s);
    EXPECT_EQ(l.movements(LedgerFilter::SupplierReturns).value(0, u"thyy"_s).toString(), u"质量不合格"_s);
    // The period includes both end dates.
    EXPECT_EQ(l.movements(LedgerFilter::All, std::pair{day(3), day(10)}).size(), 3);
    EXPECT_EQ(l.movements(LedgerFilter::All, std::pair{day(13), day(20)}).size(), 2); // the counts
    EXPECT_EQ(l.summary().value(0, u"kcsl"_s).toDouble(), 60);
    // For each filter, the captions line up with the fields one to one.
    for (LedgerFilter f : {LedgerFilter::All, LedgerFilter::Receipts, LedgerFilter::Transfers})
        EXPECT_EQ(MaterialLedger::captions(f).size(), MaterialLedger::fields(f).size());

    // A material without movements: an empty list.
    MaterialLedger none(*m_s, u"103"_s);
    // Material 103 has no movements in this fixture, so open succeeds and the list is empty.
    ASSERT_TRUE(none.open());
    EXPECT_TRUE(none.movements(LedgerFilter::All).empty());
}

// Project 1, warehouse 1 sends 4 of 102 to warehouse 3 of the same project. Each side's ledger and
// usage should show only its own half.
TEST_F(UsageLedgerTest, ATransferBetweenTwoWarehousesOfOneProjectShowsOnceOnEachSide)
{
    addWarehouse(3, u"二号仓库"_s);
    stockUp(u"102"_s, 10);
    addLine(u"materall"_s, u"102"_s, 4, {{u"code"_s, u"AL-W"_s}, {u"drgc"_s, 1}, {u"drck"_s, 3}, {u"zt"_s, 1}});
    move(StockEvent::TransferOut, u"102"_s, 4);
    // Both halves are moved, so the stock rows of both warehouses change.
    move(StockEvent::TransferIn, u"102"_s, 4, 1, 3);

    MaterialLedger source(*m_s, u"102"_s);
    ASSERT_TRUE(source.open());
    ResultTable t = source.movements(LedgerFilter::Transfers);
    ASSERT_EQ(t.size(), 1);
    EXPECT_EQ(t.value(0, u"lb"_s).toString(), u"调拨出库"_s);
    auto usage = monthlyUsage(*m_s, {UsageQuery::Mode::Material, day(1), day(31), {}, u"102"_s});
    EXPECT_DOUBLE_EQ(usageRow(*usage, u"102"_s).value(u"dcsl"_s).toDouble(), 4);
    // The source's period stock, 10 − 4 = 6, matches its stock row.
    EXPECT_DOUBLE_EQ(usageRow(*usage, u"102"_s).value(u"dykc"_s).toDouble(), kc(u"102"_s).value(u"kcsl"_s).toDouble());

    // Reopening project 1 on warehouse 3 makes the target the current view.
    openProject(1, 3, u"0A01"_s);
    MaterialLedger target(*m_s, u"102"_s);
    ASSERT_TRUE(target.open());
    t = target.movements(LedgerFilter::Transfers);
    ASSERT_EQ(t.size(), 1);
    EXPECT_EQ(t.value(0, u"lb"_s).toString(), u"调拨入库"_s);
    usage = monthlyUsage(*m_s, {UsageQuery::Mode::All, day(1), day(31), {}, {}});
    EXPECT_DOUBLE_EQ(usageRow(*usage, u"102"_s).value(u"drsl"_s).toDouble(), 4);
    // The target has no other movement, so its period stock is just the 4 received.
    EXPECT_DOUBLE_EQ(usageRow(*usage, u"102"_s).value(u"dykc"_s).toDouble(), 4);
}

} // namespace clgl::test
