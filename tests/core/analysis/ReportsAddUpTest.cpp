// The analyses add up: the usage total sums quantities and amounts (never prices), the ledger's rows
// with their direction give the stock, the supplier statement nets its returns, a count is a quantity
// of a stocked material, and the check finds every stock row that disagrees with its documents.
#include "AnalysisFixture.h"

#include "analysis/MaterialLedger.h"
#include "analysis/MonthlyUsage.h"
#include "analysis/StockCheck.h"
#include "analysis/StockQuery.h"
#include "analysis/Stocktaking.h"
#include "analysis/SupplyDetails.h"
#include "db/Database.h"
#include "stock/SupplierReturn.h"

namespace clgl::test {

class ReportsAddUpTest : public AnalysisTest {
protected:
    void receive(const QString& clid, double q, double price, const QDate& d)
    {
        Receipt r = receipt({line(clid, QString::number(q), QString::number(price))});
        r.header.ondate = d;
        m_prompt.setAnswers({false});
        ASSERT_TRUE(saveReceipt(*m_s, r).saved());
        m_prompt.clear();
    }
    void issueOn(const QString& clid, double q, const QDate& d)
    {
        Issue is = issue({issueLine(clid, QString::number(q))});
        is.header.ondate = d;
        m_prompt.setAnswers({true, false});
        ASSERT_TRUE(saveIssue(*m_s, is).saved());
        m_prompt.clear();
    }
    void returnToSupplier(const QString& clid, double q, double price, const QDate& d)
    {
        const ReceiptLine l = line(clid, QString::number(q));
        SupplierReturnLine r{.name = l.name,
                             .spec = l.spec,
                             .thsl = QString::number(q),
                             .dw = l.dw,
                             .thdj = QString::number(price),
                             .supp = u"青山建材"_s,
                             .thsj = d.toString(u"yyyy-M-d"_s),
                             .thyy = u"受潮"_s,
                             .clid = clid,
                             .gys = u"5"_s};
        m_prompt.setAnswers({false});
        ASSERT_TRUE(saveSupplierReturn(*m_s, {.lines = {r}}).saved());
        m_prompt.clear();
    }
};

TEST_F(ReportsAddUpTest, TheUsageTotalSumsQuantitiesAndAmountsNotPrices)
{
    receive(u"101"_s, 10, 420, day(2));
    receive(u"103"_s, 2, 3650, day(3));
    issueOn(u"101"_s, 4, day(5));
    const auto r = monthlyUsage(*m_s, {UsageQuery::Mode::All, day(1), day(31), {}, {}});
    ASSERT_TRUE(r);
    ASSERT_EQ(r->table.size(), 2);
    auto total = [&](const char* f) { return r->total.value(r->table.fields.indexOf(QString::fromLatin1(f))); };
    EXPECT_EQ(r->total.value(0).toString(), u"合计"_s);
    EXPECT_DOUBLE_EQ(total("rksl").toDouble(), 12);
    EXPECT_DOUBLE_EQ(total("rkje").toDouble(), 4200 + 7300);
    EXPECT_FALSE(total("pjdj").isValid()); // 420 and 3650 are not added up
    EXPECT_DOUBLE_EQ(total("cksl").toDouble(), 4);
    EXPECT_DOUBLE_EQ(total("dykc").toDouble(), 8);
}

// A receipt on day 2, an issue on day 5, a receipt entered later for day 1, a count one short, a return to
// the supplier on day 4: the ledger lists them by date, the count as its own kind, and they add up to the
// stock.
TEST_F(ReportsAddUpTest, TheLedgerAddsUpToTheStockInDateOrder)
{
    receive(u"101"_s, 10, 420, day(2));
    issueOn(u"101"_s, 4, day(5));
    receive(u"101"_s, 3, 420, day(1));
    returnToSupplier(u"101"_s, 1, 420, day(4));
    ASSERT_TRUE(storeCount(*m_s, u"101"_s, u"7"_s)); // 8 counted as 7
    ASSERT_TRUE(storeCountNote(*m_s, u"101"_s, u"包装破损"_s));

    MaterialLedger l(*m_s, u"101"_s);
    ASSERT_TRUE(l.open());
    const ResultTable t = l.movements(LedgerFilter::All);
    QStringList kinds;
    double stock = 0;
    QDate last;
    for (int i = 0; i < t.size(); ++i) {
        kinds << t.value(i, u"lb"_s).toString();
        stock += MaterialLedger::stockEffect(t.value(i, u"lb"_s).toString(), t.value(i, u"sl"_s).toDouble());
        EXPECT_LE(last, t.value(i, u"ondate"_s).toDate());
        last = t.value(i, u"ondate"_s).toDate();
    }
    EXPECT_EQ(kinds, (QStringList{u"进仓"_s, u"进仓"_s, u"退货"_s, u"出仓"_s, u"盘点"_s}));
    EXPECT_DOUBLE_EQ(t.value(4, u"sl"_s).toDouble(), -1);
    EXPECT_DOUBLE_EQ(stock, 7);
    EXPECT_DOUBLE_EQ(l.summary().value(0, u"kcsl"_s).toDouble(), 7);
    // Narrowed to receipts, the count is left out.
    EXPECT_EQ(l.movements(LedgerFilter::Receipts).size(), 2);
}

// 20 t received at 420 on credit and 2 t of it returned to the supplier: the supplier is owed 7560.00 net,
// the receipt itself still owes its 8400.00.
TEST_F(ReportsAddUpTest, TheSupplierStatementNetsItsReturns)
{
    receive(u"101"_s, 20, 420, day(2));
    returnToSupplier(u"101"_s, 2, 420, day(6));
    const auto r = supplyDetails(*m_s, {});
    ASSERT_TRUE(r);
    ASSERT_EQ(r->table.size(), 2);
    EXPECT_DOUBLE_EQ(r->table.value(0, u"qkje"_s).toDouble(), 8400);
    EXPECT_DOUBLE_EQ(r->table.value(1, u"qkje"_s).toDouble(), -840);
    EXPECT_DOUBLE_EQ(r->zje, 7560);
    EXPECT_DOUBLE_EQ(r->qkje, 7560);
    EXPECT_DOUBLE_EQ(r->yfje, 0);
    ASSERT_TRUE(fillSupplyStatement(*m_s, {}));
    EXPECT_DOUBLE_EQ(m_db->scalar(u"SELECT SUM(je) FROM dz"_s).toDouble(), 7560);
    EXPECT_DOUBLE_EQ(m_db->scalar(u"SELECT SUM(qkje) FROM dz"_s).toDouble(), 7560);
    EXPECT_DOUBLE_EQ(m_db->scalar(u"SELECT qkje FROM materin"_s).toDouble(), 8400);

    // Narrowed to another supplier, another material or a period without the return, it drops out.
    struct Case {
        const char* what;
        SupplyQuery q;
        double owed;
    };
    const std::vector<Case> cases = {
        {"other supplier", {.gysid = 6, .supplierChosen = true}, 0},
        {"the supplier", {.gysid = 5, .supplierChosen = true}, 7560},
        {"other material", {.clid = u"102"_s, .materialChosen = true}, 0},
        {"before the return", {.period = std::pair{day(1), day(5)}}, 8400},
    };
    for (const Case& c : cases) {
        const auto x = supplyDetails(*m_s, c.q);
        ASSERT_TRUE(x) << c.what;
        EXPECT_DOUBLE_EQ(x->qkje, c.owed) << c.what;
    }
}

TEST_F(ReportsAddUpTest, ACountIsAQuantityOfAStockedMaterial)
{
    stockUp(u"101"_s, 10);
    struct Case {
        QString clid;
        QString count;
        QString message;
    };
    const std::vector<Case> cases = {
        {u"101"_s, u"-1"_s, kBadCountText},
        {u"101"_s, u"1e400"_s, kBadCountText},
        {u"101"_s, u"inf"_s, kBadCountText},
        {u"101"_s, u"10000000000000"_s, kBadCountText},
        {u"999999"_s, u"100"_s, noStockToCountText(u"999999"_s)},
        {u"abc"_s, u"100"_s, noStockToCountText(u"abc"_s)},
        {u"102"_s, u"100"_s, noStockToCountText(u"102"_s)}, // in the catalogue, never stocked here
    };
    for (const Case& c : cases) {
        m_prompt.clear();
        EXPECT_FALSE(storeCount(*m_s, c.clid, c.count)) << c.clid.toStdString() << " " << c.count.toStdString();
        EXPECT_EQ(m_prompt.lastText(), c.message);
    }
    EXPECT_FALSE(storeCountNote(*m_s, u"999999"_s, u"备注"_s));
    EXPECT_EQ(count(u"pd"_s), 0);
    EXPECT_TRUE(kc(u"999999"_s).isEmpty());
    EXPECT_DOUBLE_EQ(kc(u"101"_s).value(u"kcsl"_s).toDouble(), 10);
    ASSERT_TRUE(storeCount(*m_s, u"101"_s, u"0"_s));
    EXPECT_DOUBLE_EQ(kc(u"101"_s).value(u"kcsl"_s).toDouble(), 0);
}

// The check recomputes every stock row from its live documents and names each difference.
TEST_F(ReportsAddUpTest, TheCheckFindsEveryRowThatDisagreesWithItsDocuments)
{
    addProject(2, 2, u"二号工程"_s, u"0A02"_s);
    addMix(u"104"_s, {{u"101"_s, 2}});
    receive(u"101"_s, 20, 400, day(1));
    receive(u"101"_s, 10, 430, day(2));
    issueOn(u"101"_s, 5, day(3));
    issueOn(u"104"_s, 2, day(3)); // 4 of 101
    ASSERT_TRUE(storeCount(*m_s, u"101"_s, u"20"_s));
    ASSERT_TRUE(checkStockRows(*m_db).empty());
    ASSERT_TRUE(StockQuery(*m_s).run({})); // dj from the latest price to the average
    EXPECT_DOUBLE_EQ(kc(u"101"_s).value(u"dj"_s).toDouble(), 410);
    ASSERT_TRUE(checkStockRows(*m_db).empty());

    struct Case {
        const char* what;
        QString sql;
        QStringList found; // what of each difference
    };
    const std::vector<Case> cases = {
        {"a counter moved with the stock", u"UPDATE kc SET jcsl = jcsl + 1, kcsl = kcsl + 1"_s, {u"jcsl"_s}},
        {"stock and its counter moved together", u"UPDATE kc SET kcsl = kcsl - 3, ccsl = ccsl + 3"_s, {u"ccsl"_s}},
        {"stock alone", u"UPDATE kc SET kcsl = kcsl + 1"_s, {u"kcsl"_s}},
        {"negative stock", u"UPDATE kc SET kcsl = -1, pksl = pksl - 21"_s, {u"pksl"_s, u"kcsl"_s}},
        {"a price no receipt had", u"UPDATE kc SET dj = 1"_s, {u"dj"_s}},
        {"a return above the issues",
         u"INSERT INTO materre (code, ondate, name, sl, clid, bmid, ssgc, ssck, zf) SELECT 'X', ondate, name, 6, "
         "clid, bmid, ssgc, ssck, 0 FROM materout WHERE clid = '101'"_s,
         {u"fcsl"_s, u"部门2返料"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Transaction tx(*m_db);
        m_db->exec(c.sql);
        QStringList found;
        for (const StockDifference& d : checkStockRows(*m_db)) {
            found << d.what;
            EXPECT_FALSE(d.text().isEmpty());
        }
        EXPECT_EQ(found, c.found);
        // Rolled back when the transaction goes.
    }
    EXPECT_TRUE(checkStockRows(*m_db).empty());
}

} // namespace clgl::test
