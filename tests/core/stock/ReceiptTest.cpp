#include "StockFixture.h"

#include "session/Rights.h"
#include "stock/StockQueries.h"

namespace clgl::test {

using Status = SaveOutcome::Status;

class ReceiptTest : public StockTest {};

TEST_F(ReceiptTest, FirstReceiptCreatesTheStockRowAndLaterOnesRaiseIt)
{
    m_prompt.setAnswers({true});
    Receipt r = receipt({line(QStringLiteral("101"), QStringLiteral("10"), QStringLiteral("400"))});
    r.header.ysdh = QStringLiteral("ab-77");
    r.header.fp = QStringLiteral("FP1");
    r.header.yfje = QStringLiteral("1000");
    const SaveOutcome o = saveReceipt(*m_s, r);
    ASSERT_TRUE(o.saved());
    EXPECT_EQ(o.code, QStringLiteral("0A01IN202608270001"));
    EXPECT_EQ(o.lines, 1);
    EXPECT_TRUE(o.print);
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("是否打印本单")});

    Row k = kc(QStringLiteral("101"));
    EXPECT_EQ(k.value(QStringLiteral("kcsl")).toDouble(), 10);
    EXPECT_EQ(k.value(QStringLiteral("jcsl")).toDouble(), 10);
    for (const char* c : {"ccsl", "fcsl", "dbrc", "dbck", "thsl", "kcje", "pysl", "pksl"})
        EXPECT_EQ(k.value(QString::fromLatin1(c)).toDouble(), 0) << c;
    EXPECT_EQ(k.value(QStringLiteral("dj")).toDouble(), 400);
    EXPECT_EQ(k.value(QStringLiteral("clmc")).toString(), QStringLiteral("水泥"));
    EXPECT_EQ(k.value(QStringLiteral("gg")).toString(), QStringLiteral("P.O42.5"));
    EXPECT_EQ(k.value(QStringLiteral("dw")).toString(), QStringLiteral("吨"));
    EXPECT_EQ(k.value(QStringLiteral("pid")).toString(), QStringLiteral("7"));

    const std::vector<Row> lines = documentLines(*m_s, o.code);
    ASSERT_EQ(lines.size(), 1u);
    const Row& l = lines[0];
    EXPECT_EQ(l.value(QStringLiteral("clh")).toInt(), 1);
    EXPECT_EQ(l.value(QStringLiteral("xh")).toInt(), 1);
    EXPECT_EQ(l.value(QStringLiteral("sum2")).toDouble(), 4000);
    EXPECT_EQ(l.value(QStringLiteral("zje")).toDouble(), 4000);
    EXPECT_EQ(l.value(QStringLiteral("yfje")).toDouble(), 1000);
    EXPECT_EQ(l.value(QStringLiteral("qkje")).toDouble(), 3000);
    EXPECT_EQ(l.value(QStringLiteral("ysdh")).toString(), QStringLiteral("AB-77"));
    EXPECT_EQ(l.value(QStringLiteral("supp")).toString(), QStringLiteral("青山建材"));
    EXPECT_EQ(l.value(QStringLiteral("gysid")).toInt(), 5);
    EXPECT_EQ(l.value(QStringLiteral("writer")).toString(), kAdminName);
    EXPECT_EQ(l.value(QStringLiteral("zf")).toInt(), 0);
    EXPECT_EQ(m_db->dialect().toDate(l.value(QStringLiteral("djdate"))), m_clock.today());

    // A second receipt at another price and unit raises the row and takes its price and unit.
    m_prompt.setAnswers({false});
    ReceiptLine second = line(QStringLiteral("101"), QStringLiteral("2.5"), QStringLiteral("410"));
    second.dw = QStringLiteral("袋");
    const SaveOutcome o2 = saveReceipt(*m_s, receipt({second}));
    EXPECT_EQ(o2.code, QStringLiteral("0A01IN202608270002"));
    EXPECT_FALSE(o2.print);
    k = kc(QStringLiteral("101"));
    EXPECT_EQ(k.value(QStringLiteral("kcsl")).toDouble(), 12.5);
    EXPECT_EQ(k.value(QStringLiteral("jcsl")).toDouble(), 12.5);
    EXPECT_EQ(k.value(QStringLiteral("dj")).toDouble(), 410);
    EXPECT_EQ(k.value(QStringLiteral("dw")).toString(), QStringLiteral("袋"));
    EXPECT_EQ(count(QStringLiteral("kc")), 1);
    // The catalogue price follows the price just paid.
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT price FROM materialx WHERE id = '101'")).toDouble(), 410);
    expectBalanced();
}

TEST_F(ReceiptTest, QuantitiesInStockRowsKeepSixDecimals)
{
    stockUp(QStringLiteral("101"), 1.0000004);
    EXPECT_EQ(kc(QStringLiteral("101")).value(QStringLiteral("kcsl")).toDouble(), 1.0);
    stockUp(QStringLiteral("101"), 0.0000004);
    EXPECT_EQ(kc(QStringLiteral("101")).value(QStringLiteral("kcsl")).toDouble(), 1.0);
    EXPECT_EQ(kc(QStringLiteral("101")).value(QStringLiteral("jcsl")).toDouble(), 1.0);
}

TEST_F(ReceiptTest, AmountsTotalPaidAndOwed)
{
    std::vector<ReceiptLine> lines = {line(QStringLiteral("101"), QStringLiteral("5"), QStringLiteral("2.5"))};
    EXPECT_EQ(receiptLineAmount(lines[0].sl, lines[0].sum1), 12.5);
    ReceiptTotals t = receiptTotals(lines, QStringLiteral("10"));
    EXPECT_EQ(moneyText(t.zje), QStringLiteral("12.50"));
    EXPECT_EQ(moneyText(t.qkje), QStringLiteral("2.50"));
    EXPECT_EQ(moneyText(receiptTotals({}, QString()).zje), QStringLiteral("0.00"));
    // A line without a name does not count.
    lines.push_back({});
    lines.back().sl = QStringLiteral("3");
    lines.back().sum1 = QStringLiteral("3");
    EXPECT_EQ(receiptTotals(lines, QString()).zje, 12.5);
    EXPECT_EQ(convertedQuantity(QStringLiteral("4"), QStringLiteral("吨"), QStringLiteral("1.45")),
              QStringLiteral("5.8"));
    EXPECT_TRUE(convertedQuantity(QStringLiteral("4"), QString(), QStringLiteral("1.45")).isEmpty());

    m_prompt.setAnswers({false});
    Receipt r = receipt(lines);
    r.header.yfje = QStringLiteral("10");
    const SaveOutcome o = saveReceipt(*m_s, r);
    ASSERT_TRUE(o.saved());
    const Row l = documentLines(*m_s, o.code).at(0);
    EXPECT_EQ(l.value(QStringLiteral("sum2")).toDouble(), 12.5);
    EXPECT_EQ(l.value(QStringLiteral("zje")).toDouble(), 12.5);
    EXPECT_EQ(l.value(QStringLiteral("qkje")).toDouble(), 2.5);
}

TEST_F(ReceiptTest, HandTypedMaterialsAreMatchedOrBecomeSupplementaryMaterials)
{
    ReceiptLine known;
    known.name = QStringLiteral(" 碎石 ");
    known.spec = QStringLiteral("5-20mm");
    known.sl = QStringLiteral("3");
    known.sum1 = QStringLiteral("130");
    ReceiptLine unknown;
    unknown.name = QStringLiteral("止水钢板");
    unknown.spec = QStringLiteral("3mm");
    unknown.dw = QStringLiteral("米");
    unknown.sl = QStringLiteral("40");
    unknown.sum1 = QStringLiteral("18.5");
    ReceiptLine again = unknown; // the same new material twice in one document: created once
    again.sl = QStringLiteral("2");
    m_prompt.setAnswers({false});
    const SaveOutcome o = saveReceipt(*m_s, receipt({known, unknown, again}));
    ASSERT_TRUE(o.saved());

    const std::vector<Row> lines = documentLines(*m_s, o.code);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].value(QStringLiteral("clid")).toString(), QStringLiteral("103"));
    EXPECT_EQ(lines[0].value(QStringLiteral("dw")).toString(), QStringLiteral("立方米"));
    const QString newId = lines[1].value(QStringLiteral("clid")).toString();
    EXPECT_EQ(newId, QStringLiteral("105")); // the next id of template 1
    EXPECT_EQ(lines[2].value(QStringLiteral("clid")).toString(), newId);
    const Row m =
        m_db->row(QStringLiteral("SELECT * FROM materialx WHERE id = :id"), {{QStringLiteral("id"), newId}}).value();
    EXPECT_EQ(m.value(QStringLiteral("name")).toString(), QStringLiteral("止水钢板"));
    EXPECT_EQ(m.value(QStringLiteral("pid")).toString(), QStringLiteral("-2"));
    EXPECT_EQ(m.value(QStringLiteral("unit")).toString(), QStringLiteral("米"));
    EXPECT_EQ(m.value(QStringLiteral("mbid")).toInt(), 1);
    EXPECT_EQ(m.value(QStringLiteral("price")).toDouble(), 18.5);
    EXPECT_EQ(count(QStringLiteral("materialx")), 5);
    EXPECT_EQ(kc(newId).value(QStringLiteral("pid")).toString(), QStringLiteral("-2"));
    EXPECT_EQ(kc(newId).value(QStringLiteral("kcsl")).toDouble(), 42);
    expectBalanced();
}

TEST_F(ReceiptTest, ReceiptMovesTheFirstBudgetLineOfItsMaterial)
{
    auto addBudget = [&](const QString& code, int ysh, int ssgc, double jhl) {
        m_db->exec(QStringLiteral("INSERT INTO materys (code, ysh, mc, clid, jhl, jhcg, dhsl, sysl, ssgc, ssck) "
                                  "VALUES (:c, :y, '水泥', '101', :j, 0, 0, :j2, :g, 1)"),
                   {{QStringLiteral("c"), code},
                    {QStringLiteral("y"), ysh},
                    {QStringLiteral("j"), jhl},
                    {QStringLiteral("j2"), jhl},
                    {QStringLiteral("g"), ssgc}});
    };
    addBudget(QStringLiteral("0A01YS202608010001"), 1, 1, 100);
    addBudget(QStringLiteral("0A01YS202608020001"), 1, 1, 50); // a later plan: untouched
    addBudget(QStringLiteral("0B02YS202608010001"), 1, 2, 80); // another project: untouched
    stockUp(QStringLiteral("101"), 30.0000004);
    EXPECT_EQ(column(QStringLiteral("SELECT dhsl FROM materys ORDER BY ssgc, code")),
              (QStringList{QStringLiteral("30"), QStringLiteral("0"), QStringLiteral("0")}));
    EXPECT_EQ(column(QStringLiteral("SELECT sysl FROM materys ORDER BY ssgc, code")),
              (QStringList{QStringLiteral("70"), QStringLiteral("50"), QStringLiteral("80")}));
}

TEST_F(ReceiptTest, CataloguePriceChangesOnlyInTheProjectsTemplate)
{
    m_db->exec(QStringLiteral(
        "INSERT INTO materialx (id, pid, name, unit, price, mbid) VALUES ('101', '7', '水泥', '吨', 5, 2)"));
    stockUp(QStringLiteral("101"), 1);
    EXPECT_EQ(column(QStringLiteral("SELECT price FROM materialx WHERE id = '101' ORDER BY mbid")),
              (QStringList{QStringLiteral("1"), QStringLiteral("5")}));
}

// Every refusal stops the save before anything is written and tells the line.
TEST_F(ReceiptTest, RefusedSavesWriteNothing)
{
    stockUp(QStringLiteral("103"), 5);
    struct Case {
        const char* what;
        std::function<void(Receipt&)> change;
        QString message;
        int failedLine;
    };
    const QString noQty = QStringLiteral("请录入材料数量!");
    const std::vector<Case> cases = {
        {"zero quantity", [](Receipt& r) { r.lines[1].sl = QStringLiteral("0"); }, noQty, 1},
        {"not a number", [](Receipt& r) { r.lines[1].sl = QStringLiteral("3..5"); }, noQty, 1},
        {"empty quantity", [](Receipt& r) { r.lines[1].sl.clear(); }, noQty, 1},
        {"no supplier", [](Receipt& r) { r.header.supp = QStringLiteral("  "); }, QStringLiteral("请选择供应商!"), 0},
        {"no date", [](Receipt& r) { r.header.ondate = QDate(); }, QStringLiteral("请录入入库时间!"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompt.clear();
        ReceiptLine typed;
        typed.name = QStringLiteral("新材料");
        typed.sl = QStringLiteral("1");
        Receipt r = receipt({line(QStringLiteral("101"), QStringLiteral("4")),
                             line(QStringLiteral("103"), QStringLiteral("2")), typed});
        c.change(r);
        const SaveOutcome o = saveReceipt(*m_s, r);
        EXPECT_EQ(o.status, Status::Refused);
        EXPECT_EQ(o.failedLine, c.failedLine);
        EXPECT_EQ(m_prompt.texts(), QStringList{c.message});
        EXPECT_EQ(count(QStringLiteral("materin")), 1);
        EXPECT_EQ(count(QStringLiteral("kc")), 1);
        EXPECT_EQ(count(QStringLiteral("materialx")), 4);
        EXPECT_EQ(kc(QStringLiteral("103")).value(QStringLiteral("kcsl")).toDouble(), 5);
    }

    // Without the right nothing is checked or written.
    grantRights(false, true);
    m_prompt.clear();
    const SaveOutcome o = saveReceipt(*m_s, receipt({line(QStringLiteral("101"), QStringLiteral("4"))}));
    EXPECT_EQ(o.status, Status::Refused);
    EXPECT_EQ(m_prompt.texts(), QStringList{kNoRightMessage});
    EXPECT_EQ(count(QStringLiteral("materin")), 1);
}

TEST_F(ReceiptTest, EmptyDocumentWritesNothingAndAsksNothing)
{
    Receipt r = receipt({ReceiptLine{}, ReceiptLine{}});
    r.header.supp.clear();
    const SaveOutcome o = saveReceipt(*m_s, r);
    EXPECT_EQ(o.status, Status::Empty);
    EXPECT_TRUE(m_prompt.texts().isEmpty());
    EXPECT_EQ(count(QStringLiteral("materin")), 0);
}

TEST_F(ReceiptTest, ANumberAnotherSeatTookIsReplacedByTheNextOne)
{
    const QString shown = shownDocNumber(*m_s, QStringLiteral("materin"));
    EXPECT_EQ(shown, QStringLiteral("0A01IN202608270001"));
    // Another seat saves under that number meanwhile, and a stray line holds the one after it.
    auto other = m_tdb->connect();
    ScriptedPrompter p;
    Session seat(*other, p, m_clock, m_tdb->home());
    seat.zh = QStringLiteral("other");
    seat.zhid = QStringLiteral("1");
    seat.qslb = 0;
    seat.ssgc = m_s->ssgc;
    seat.ssck = m_s->ssck;
    seat.djsb = m_s->djsb;
    seat.mbid = m_s->mbid;
    ASSERT_TRUE(saveReceipt(seat, receipt({line(QStringLiteral("101"), QStringLiteral("1"))})).saved());
    other->exec(QStringLiteral("INSERT INTO materin (code, clh, xh, djdate, ssgc, ssck, zf) "
                               "VALUES ('0A01IN202608270002', 1, 0, :d, 1, 1, 0)"),
                {{QStringLiteral("d"), other->dialect().dateValue(QDate(2026, 8, 1))}});

    Receipt r = receipt({line(QStringLiteral("102"), QStringLiteral("2"))});
    r.header.code = shown;
    const SaveOutcome o = saveReceipt(*m_s, r);
    ASSERT_TRUE(o.saved());
    EXPECT_EQ(o.code, QStringLiteral("0A01IN202608270003"));
    EXPECT_EQ(
        column(QStringLiteral("SELECT DISTINCT xh FROM materin WHERE code = :c"), {{QStringLiteral("c"), o.code}}),
        QStringList{QStringLiteral("3")});
}

} // namespace clgl::test
