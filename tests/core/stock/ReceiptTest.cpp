#include "StockFixture.h"

#include "session/Rights.h"
#include "stock/StockQueries.h"

using namespace Qt::StringLiterals;

namespace clgl::test {

using Status = SaveOutcome::Status;

class ReceiptTest : public StockTest {};

TEST_F(ReceiptTest, FirstReceiptCreatesTheStockRowAndLaterOnesRaiseIt)
{
    m_prompt.setAnswers({true});
    Receipt r = receipt({line(u"101"_s, u"10"_s, u"400"_s)});
    r.header.ysdh = u"ab-77"_s;
    r.header.fp = u"FP1"_s;
    r.header.yfje = u"1000"_s;
    const SaveOutcome o = saveReceipt(*m_s, r);
    ASSERT_TRUE(o.saved());
    EXPECT_EQ(o.code, u"0A01IN202608270001"_s);
    EXPECT_EQ(o.lines, 1);
    EXPECT_TRUE(o.print);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"是否打印本单"_s});

    Row k = kc(u"101"_s);
    EXPECT_EQ(k.value(u"kcsl"_s).toDouble(), 10);
    EXPECT_EQ(k.value(u"jcsl"_s).toDouble(), 10);
    for (const char* c : {"ccsl", "fcsl", "dbrc", "dbck", "thsl", "kcje", "pysl", "pksl"})
        EXPECT_EQ(k.value(QString::fromLatin1(c)).toDouble(), 0) << c;
    EXPECT_EQ(k.value(u"dj"_s).toDouble(), 400);
    EXPECT_EQ(k.value(u"clmc"_s).toString(), u"水泥"_s);
    EXPECT_EQ(k.value(u"gg"_s).toString(), u"P.O42.5"_s);
    EXPECT_EQ(k.value(u"dw"_s).toString(), u"吨"_s);
    EXPECT_EQ(k.value(u"pid"_s).toString(), u"7"_s);

    const std::vector<Row> lines = documentLines(*m_s, o.code);
    ASSERT_EQ(lines.size(), 1u);
    const Row& l = lines[0];
    EXPECT_EQ(l.value(u"clh"_s).toInt(), 1);
    EXPECT_EQ(l.value(u"xh"_s).toInt(), 1);
    EXPECT_EQ(l.value(u"sum2"_s).toDouble(), 4000);
    EXPECT_EQ(l.value(u"zje"_s).toDouble(), 4000);
    EXPECT_EQ(l.value(u"yfje"_s).toDouble(), 1000);
    EXPECT_EQ(l.value(u"qkje"_s).toDouble(), 3000);
    EXPECT_EQ(l.value(u"ysdh"_s).toString(), u"AB-77"_s);
    EXPECT_EQ(l.value(u"supp"_s).toString(), u"青山建材"_s);
    EXPECT_EQ(l.value(u"gysid"_s).toInt(), 5);
    EXPECT_EQ(l.value(u"writer"_s).toString(), kAdminName);
    EXPECT_EQ(l.value(u"zf"_s).toInt(), 0);
    EXPECT_EQ(m_db->dialect().toDate(l.value(u"djdate"_s)), m_clock.today());

    // A second receipt at another price and unit raises the row and takes its price and unit.
    m_prompt.setAnswers({false});
    ReceiptLine second = line(u"101"_s, u"2.5"_s, u"410"_s);
    second.dw = u"袋"_s;
    const SaveOutcome o2 = saveReceipt(*m_s, receipt({second}));
    EXPECT_EQ(o2.code, u"0A01IN202608270002"_s);
    EXPECT_FALSE(o2.print);
    k = kc(u"101"_s);
    EXPECT_EQ(k.value(u"kcsl"_s).toDouble(), 12.5);
    EXPECT_EQ(k.value(u"jcsl"_s).toDouble(), 12.5);
    EXPECT_EQ(k.value(u"dj"_s).toDouble(), 410);
    EXPECT_EQ(k.value(u"dw"_s).toString(), u"袋"_s);
    EXPECT_EQ(count(u"kc"_s), 1);
    // The catalogue price follows the price just paid.
    EXPECT_EQ(m_db->scalar(u"SELECT price FROM materialx WHERE id = '101'"_s).toDouble(), 410);
    expectBalanced();
}

TEST_F(ReceiptTest, QuantitiesInStockRowsKeepSixDecimals)
{
    stockUp(u"101"_s, 1.0000004);
    EXPECT_EQ(kc(u"101"_s).value(u"kcsl"_s).toDouble(), 1.0);
    stockUp(u"101"_s, 0.0000004);
    EXPECT_EQ(kc(u"101"_s).value(u"kcsl"_s).toDouble(), 1.0);
    EXPECT_EQ(kc(u"101"_s).value(u"jcsl"_s).toDouble(), 1.0);
}

TEST_F(ReceiptTest, AmountsTotalPaidAndOwed)
{
    std::vector<ReceiptLine> lines = {line(u"101"_s, u"5"_s, u"2.5"_s)};
    EXPECT_EQ(receiptLineAmount(lines[0].sl, lines[0].sum1), 12.5);
    ReceiptTotals t = receiptTotals(lines, u"10"_s);
    EXPECT_EQ(moneyText(t.zje), u"12.50"_s);
    EXPECT_EQ(moneyText(t.qkje), u"2.50"_s);
    EXPECT_EQ(moneyText(receiptTotals({}, QString()).zje), u"0.00"_s);
    // A line without a name does not count.
    lines.push_back({});
    lines.back().sl = u"3"_s;
    lines.back().sum1 = u"3"_s;
    EXPECT_EQ(receiptTotals(lines, QString()).zje, 12.5);
    EXPECT_EQ(convertedQuantity(u"4"_s, u"吨"_s, u"1.45"_s), u"5.8"_s);
    EXPECT_TRUE(convertedQuantity(u"4"_s, QString(), u"1.45"_s).isEmpty());

    m_prompt.setAnswers({false});
    Receipt r = receipt(lines);
    r.header.yfje = u"10"_s;
    const SaveOutcome o = saveReceipt(*m_s, r);
    ASSERT_TRUE(o.saved());
    const Row l = documentLines(*m_s, o.code).at(0);
    EXPECT_EQ(l.value(u"sum2"_s).toDouble(), 12.5);
    EXPECT_EQ(l.value(u"zje"_s).toDouble(), 12.5);
    EXPECT_EQ(l.value(u"qkje"_s).toDouble(), 2.5);
}

TEST_F(ReceiptTest, HandTypedMaterialsAreMatchedOrBecomeSupplementaryMaterials)
{
    ReceiptLine known;
    known.name = u" 碎石 "_s;
    known.spec = u"5-20mm"_s;
    known.sl = u"3"_s;
    known.sum1 = u"130"_s;
    ReceiptLine unknown;
    unknown.name = u"止水钢板"_s;
    unknown.spec = u"3mm"_s;
    unknown.dw = u"米"_s;
    unknown.sl = u"40"_s;
    unknown.sum1 = u"18.5"_s;
    ReceiptLine again = unknown; // the same new material twice in one document: created once
    again.sl = u"2"_s;
    m_prompt.setAnswers({false});
    const SaveOutcome o = saveReceipt(*m_s, receipt({known, unknown, again}));
    ASSERT_TRUE(o.saved());

    const std::vector<Row> lines = documentLines(*m_s, o.code);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].value(u"clid"_s).toString(), u"103"_s);
    EXPECT_EQ(lines[0].value(u"dw"_s).toString(), u"立方米"_s);
    const QString newId = lines[1].value(u"clid"_s).toString();
    EXPECT_EQ(newId, u"105"_s); // the next id of template 1
    EXPECT_EQ(lines[2].value(u"clid"_s).toString(), newId);
    const Row m = m_db->row(u"SELECT * FROM materialx WHERE id = :id"_s, {{u"id"_s, newId}}).value();
    EXPECT_EQ(m.value(u"name"_s).toString(), u"止水钢板"_s);
    EXPECT_EQ(m.value(u"pid"_s).toString(), u"-2"_s);
    EXPECT_EQ(m.value(u"unit"_s).toString(), u"米"_s);
    EXPECT_EQ(m.value(u"mbid"_s).toInt(), 1);
    EXPECT_EQ(m.value(u"price"_s).toDouble(), 18.5);
    EXPECT_EQ(count(u"materialx"_s), 5);
    EXPECT_EQ(kc(newId).value(u"pid"_s).toString(), u"-2"_s);
    EXPECT_EQ(kc(newId).value(u"kcsl"_s).toDouble(), 42);
    expectBalanced();
}

TEST_F(ReceiptTest, ReceiptMovesTheFirstBudgetLineOfItsMaterial)
{
    auto addBudget = [&](const QString& code, int ysh, int ssgc, double jhl) {
        m_db->exec(u"INSERT INTO materys (code, ysh, mc, clid, jhl, jhcg, dhsl, sysl, ssgc, ssck) "
                   "VALUES (:c, :y, '水泥', '101', :j, 0, 0, :j2, :g, 1)"_s,
                   {{u"c"_s, code}, {u"y"_s, ysh}, {u"j"_s, jhl}, {u"j2"_s, jhl}, {u"g"_s, ssgc}});
    };
    addBudget(u"0A01YS202608010001"_s, 1, 1, 100);
    addBudget(u"0A01YS202608020001"_s, 1, 1, 50); // a later plan: untouched
    addBudget(u"0B02YS202608010001"_s, 1, 2, 80); // another project: untouched
    stockUp(u"101"_s, 30.0000004);
    EXPECT_EQ(column(u"SELECT dhsl FROM materys ORDER BY ssgc, code"_s), (QStringList{u"30"_s, u"0"_s, u"0"_s}));
    EXPECT_EQ(column(u"SELECT sysl FROM materys ORDER BY ssgc, code"_s), (QStringList{u"70"_s, u"50"_s, u"80"_s}));
}

TEST_F(ReceiptTest, CataloguePriceChangesOnlyInTheProjectsTemplate)
{
    m_db->exec(u"INSERT INTO materialx (id, pid, name, unit, price, mbid) VALUES ('101', '7', '水泥', '吨', 5, 2)"_s);
    stockUp(u"101"_s, 1);
    EXPECT_EQ(column(u"SELECT price FROM materialx WHERE id = '101' ORDER BY mbid"_s), (QStringList{u"1"_s, u"5"_s}));
}

// Every refusal stops the save before anything is written and tells the line.
TEST_F(ReceiptTest, RefusedSavesWriteNothing)
{
    stockUp(u"103"_s, 5);
    struct Case {
        const char* what;
        std::function<void(Receipt&)> change;
        QString message;
        int failedLine;
    };
    const QString noQty = u"请录入材料数量!"_s;
    const std::vector<Case> cases = {
        {"zero quantity", [](Receipt& r) { r.lines[1].sl = u"0"_s; }, noQty, 1},
        {"not a number", [](Receipt& r) { r.lines[1].sl = u"3..5"_s; }, noQty, 1},
        {"empty quantity", [](Receipt& r) { r.lines[1].sl.clear(); }, noQty, 1},
        {"no supplier", [](Receipt& r) { r.header.supp = u"  "_s; }, u"请选择供应商!"_s, 0},
        {"no date", [](Receipt& r) { r.header.ondate = QDate(); }, u"请录入入库时间!"_s, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompt.clear();
        ReceiptLine typed;
        typed.name = u"新材料"_s;
        typed.sl = u"1"_s;
        Receipt r = receipt({line(u"101"_s, u"4"_s), line(u"103"_s, u"2"_s), typed});
        c.change(r);
        const SaveOutcome o = saveReceipt(*m_s, r);
        EXPECT_EQ(o.status, Status::Refused);
        EXPECT_EQ(o.failedLine, c.failedLine);
        EXPECT_EQ(m_prompt.texts(), QStringList{c.message});
        EXPECT_EQ(count(u"materin"_s), 1);
        EXPECT_EQ(count(u"kc"_s), 1);
        EXPECT_EQ(count(u"materialx"_s), 4);
        EXPECT_EQ(kc(u"103"_s).value(u"kcsl"_s).toDouble(), 5);
    }

    // Without the right nothing is checked or written.
    grantRights(false, true);
    m_prompt.clear();
    const SaveOutcome o = saveReceipt(*m_s, receipt({line(u"101"_s, u"4"_s)}));
    EXPECT_EQ(o.status, Status::Refused);
    EXPECT_EQ(m_prompt.texts(), QStringList{kNoRightMessage});
    EXPECT_EQ(count(u"materin"_s), 1);
}

TEST_F(ReceiptTest, EmptyDocumentWritesNothingAndAsksNothing)
{
    Receipt r = receipt({ReceiptLine{}, ReceiptLine{}});
    r.header.supp.clear();
    const SaveOutcome o = saveReceipt(*m_s, r);
    EXPECT_EQ(o.status, Status::Empty);
    EXPECT_TRUE(m_prompt.texts().isEmpty());
    EXPECT_EQ(count(u"materin"_s), 0);
}

TEST_F(ReceiptTest, ANumberAnotherSeatTookIsReplacedByTheNextOne)
{
    const QString shown = shownDocNumber(*m_s, u"materin"_s);
    EXPECT_EQ(shown, u"0A01IN202608270001"_s);
    // Another seat saves under that number meanwhile, and a stray line holds the one after it.
    auto other = m_tdb->connect();
    ScriptedPrompter p;
    Session seat(*other, p, m_clock, m_tdb->home());
    seat.zh = u"other"_s;
    seat.zhid = u"1"_s;
    seat.qslb = 0;
    seat.project.ssgc = m_s->project.ssgc;
    seat.project.ssck = m_s->project.ssck;
    seat.project.djsb = m_s->project.djsb;
    seat.project.mbid = m_s->project.mbid;
    ASSERT_TRUE(saveReceipt(seat, receipt({line(u"101"_s, u"1"_s)})).saved());
    other->exec(u"INSERT INTO materin (code, clh, xh, djdate, ssgc, ssck, zf) "
                "VALUES ('0A01IN202608270002', 1, 0, :d, 1, 1, 0)"_s,
                {{u"d"_s, other->dialect().dateValue(QDate(2026, 8, 1))}});

    Receipt r = receipt({line(u"102"_s, u"2"_s)});
    r.header.code = shown;
    const SaveOutcome o = saveReceipt(*m_s, r);
    ASSERT_TRUE(o.saved());
    EXPECT_EQ(o.code, u"0A01IN202608270003"_s);
    EXPECT_EQ(column(u"SELECT DISTINCT xh FROM materin WHERE code = :c"_s, {{u"c"_s, o.code}}), QStringList{u"3"_s});
}

} // namespace clgl::test

namespace clgl::test {

// The receipt window's first screen: one row per material, the latest received first, with its stock and
// the price of its latest line; voided lines and other projects left out; the list's length kept, also
// when the latest lines are many lines of one material.
TEST_F(ReceiptTest, TheSideListShowsTheLatestReceivedMaterialsFirst)
{
    m_prompt.setDefaultAnswer(false);
    ASSERT_TRUE(saveReceipt(*m_s, receipt({line(u"103"_s, u"1"_s, u"7"_s)})).saved());
    ASSERT_TRUE(saveReceipt(*m_s, receipt({line(u"101"_s, u"2"_s, u"10"_s), line(u"102"_s, u"3"_s, u"5"_s)})).saved());
    ASSERT_TRUE(saveReceipt(*m_s, receipt({line(u"101"_s, u"4"_s, u"12"_s)})).saved());
    const SaveOutcome voided = saveReceipt(*m_s, receipt({line(u"104"_s, u"1"_s)}));
    ASSERT_TRUE(voided.saved());
    m_db->exec(u"UPDATE materin SET zf = 1 WHERE code = :c"_s, {{u"c"_s, voided.code}});
    addProject(2, 2, u"二号工程"_s, u"0B02"_s);
    openProject(2, 2, u"0B02"_s);
    ASSERT_TRUE(saveReceipt(*m_s, receipt({line(u"102"_s, u"9"_s)})).saved());
    openProject(1, 1, u"0A01"_s);

    const auto names = [](const std::vector<SideRow>& rows) {
        QStringList out;
        for (const SideRow& r : rows)
            out << u"%1 %2 %3"_s.arg(r.name).arg(r.kcsl).arg(r.price);
        return out;
    };
    EXPECT_EQ(names(receiptSideList(*m_s, {})), (QStringList{u"水泥 6 12"_s, u"中砂 3 5"_s, u"碎石 1 7"_s}));
    EXPECT_EQ(names(receiptSideList(*m_s, {.count = 2})), (QStringList{u"水泥 6 12"_s, u"中砂 3 5"_s}));

    // Six hundred newer lines of one material and price: the others still follow it.
    std::vector<QVariantMap> lines;
    for (int i = 0; i < 600; ++i)
        lines.push_back({{u"n"_s, i}});
    m_db->execMany(u"INSERT INTO materin (code, clh, xh, name, spec, dw, sl, clid, ssgc, ssck, zf, sum1) "
                   "VALUES ('0A01IN202608279999', :n, 9999, '水泥', 'P.O42.5', '吨', 0, '101', 1, 1, 0, 12)"_s,
                   lines);
    EXPECT_EQ(names(receiptSideList(*m_s, {})), (QStringList{u"水泥 6 12"_s, u"中砂 3 5"_s, u"碎石 1 7"_s}));
}

} // namespace clgl::test
