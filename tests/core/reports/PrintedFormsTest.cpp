/*
 * Prints reports to PDF and reads them back as text to check what the forms show: line amounts,
 * page carries, totals, average prices, statements and ledger balances. pdfPages runs pdftotext
 * -layout and splits its output into pages. cells splits a text line into columns at gaps of two
 * or more spaces, lineStarting finds a line by its first cell, and money reads an amount. The
 * fixture's print prepares a report, writes the PDF and fails on any value cut across lines. The
 * total rule, the line amount rule and natural sorting are checked directly, without a PDF.
 */
#include "core/stock/StockFixture.h"

#include "analysis/MaterialLedger.h"
#include "analysis/SupplyDetails.h"
#include "documents/DocumentSave.h"
#include "reports/Report.h"
#include "reports/ReportLayout.h"
#include "reports/ReportRenderer.h"
#include "stock/DocumentChange.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace clgl::test {
namespace {

// The text of a PDF as `pdftotext -layout` lays it out, one entry per page.
QStringList pdfPages(const QString& file)
{
    QProcess p;
    // -enc UTF-8 with "-" as the output file sends the text, Chinese included, straight to
    // standard output.
    p.start(u"pdftotext"_s, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, file, u"-"_s});
    // A timeout after 60 s or a non-zero exit gives no pages, which print then reports as a
    // failure.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    // pdftotext ends each page with a form feed, so splitting leaves an empty last entry that the
    // loop drops.
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The words of a text line (pdftotext separates columns by two spaces or more; one space may sit inside
// a value such as "第 1 页").
QStringList cells(const QString& line)
{
    static const QRegularExpression gap(u"\\s{2,}"_s);
    return line.trimmed().split(gap, Qt::SkipEmptyParts);
}

// The text line that starts with the given first cell, or empty.
QString lineStarting(const QString& page, const QString& first)
{
    for (const QString& l : page.split(u'\n')) {
        const QStringList c = cells(l);
        if (!c.isEmpty() && c.first() == first)
            return l;
    }
    return {};
}

double money(QString text)
{
    // Strips the currency sign and the thousands separators, so "￥1,230.00" reads as 1230. Text
    // that still does not parse fails the test and gives 0.
    text.remove(u'￥');
    text.remove(u',');
    bool ok = false;
    const double v = text.toDouble(&ok);
    EXPECT_TRUE(ok) << text.toStdString();
    return v;
}

// Every line of a dump in which a date, a decimal number or a document number is cut at the line's end
// and carried on in the next line.
QStringList brokenValues(const QString& text)
{
    // Matches a cell ending in a year and month with or without a trailing dash, a year followed
    // only by a dash, digits ending in a decimal point, or four capitals or digits plus one of the
    // listed pairs and up to 11 digits. These are the shapes left when a value such as "2026-8-"
    // or "12." breaks at a line end.
    static const QRegularExpression cut(
        u"(\\b\\d{4}-\\d{1,2}-?$)|(\\b\\d{4}-$)|(\\b\\d+\\.$)|(\\b[0-9A-Z]{4}(IN|OU|RE|AL|TH|IO|LE)\\d{0,11}$)"_s);
    QStringList out;
    for (const QString& l : text.split(u'\n')) {
        // A line is added once for each matching cell.
        for (const QString& c : cells(l)) {
            if (cut.match(c).hasMatch())
                out << l;
        }
    }
    return out;
}

} // namespace

TEST(MoneyRule, ALineAmountIsRoundedHalfUpToCentsOnItsDecimalValue)
{
    struct Case {
        double quantity, price, amount;
    };
    // Each case gives quantity, price and expected amount. 1.005 and 2.675 sit just below their
    // halves as binary doubles yet round up, so rounding works on the decimal value. -5.5 × 0.95 =
    // -5.225 rounds away from zero to -5.23.
    for (const Case& c : std::vector<Case>{{5.5, 0.95, 5.23},
                                           {1.005, 1, 1.01},
                                           {2.675, 1, 2.68},
                                           {3, 0.335, 1.01},
                                           {1.15, 1.1, 1.27},    // 1.265
                                           {2.5, 12.345, 30.86}, // 30.8625
                                           {0.1, 0.1, 0.01},
                                           {-5.5, 0.95, -5.23},
                                           {5, 2.5, 12.5},
                                           {123456.789, 1, 123456.79},
                                           {0, 9.99, 0}}) {
        SCOPED_TRACE(c.quantity);
        EXPECT_DOUBLE_EQ(lineAmount(c.quantity, c.price), c.amount);
        // the form prints the value it was given, whatever binary fraction holds it
        EXPECT_EQ(formatNumber(c.quantity * c.price, u"0.00"_s), QString::number(c.amount, 'f', 2));
    }
    // receiptLineAmount takes quantity and price as text and gives the same 5.225 → 5.23.
    EXPECT_EQ(receiptLineAmount(u"5.5"_s, u"0.95"_s), 5.23);
}

class PrintedForms : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        m_s->project.xgdj = true; // may void documents
    }

    // Output files go into the test database's home directory.
    QString file(const QString& name) const { return QDir(m_tdb->home()).filePath(name); }

    // Renders a report of the open project to PDF; the text of its pages.
    QStringList print(const ReportRequest& request, PreparedReport* kept = nullptr)
    {
        PreparedReport r = prepareReport(*m_s, request);
        EXPECT_TRUE(r.ready());
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        const QString pdf = file(request.key + u".pdf"_s);
        QString why;
        // Fails the test unless the report is ready, has no error and writes at least one page.
        // kept, when given, receives the prepared report.
        EXPECT_GT(writeReportPdf(r, pdf, &why), 0) << why.toStdString();
        if (kept)
            *kept = r;
        // CLGL_SCREENSHOTS keeps the forms for the pictures of the manual
        if (const QString dir = qEnvironmentVariable("CLGL_SCREENSHOTS"); !dir.isEmpty()) {
            QFile::remove(QDir(dir).filePath(request.key + u".pdf"_s));
            QFile::copy(pdf, QDir(dir).filePath(request.key + u".pdf"_s));
        }
        const QStringList pages = pdfPages(pdf);
        EXPECT_FALSE(pages.isEmpty());
        // brokenValues runs over all pages at once, and any cut is reported with its line.
        EXPECT_TRUE(brokenValues(pages.join(u'\n')).isEmpty())
            << brokenValues(pages.join(u'\n')).join(u'\n').toStdString();
        return pages;
    }

    QString saved(const Receipt& r)
    {
        const SaveOutcome o = saveReceipt(*m_s, r);
        // A receipt that is not saved fails the test, and its number is returned all the same.
        EXPECT_EQ(o.status, SaveOutcome::Status::Saved);
        return o.code;
    }
};

TEST_F(PrintedForms, A45LineReceiptWithHalfCentAmountsAddsUpOnEveryPageAndToItsTotal)
{
    std::vector<ReceiptLine> lines;
    double expected = 0;
    // 45 new materials with one line each, where i % 3 mixes two units, 米 and 根.
    for (int i = 1; i <= 45; ++i) {
        const QString id = QString::number(500 + i);
        addMaterial(id, u"钢管%1"_s.arg(i), u"Φ%1"_s.arg(i), i % 3 == 0 ? u"米"_s : u"根"_s);
        // every fifth line a half cent: 5.5 × 0.95 = 5.225, 2.5 × 12.345 = 30.8625, …
        const double sl = i % 5 == 0 ? 5.5 : 10 + i * 0.25;
        const double price = i % 5 == 0 ? 0.95 : 12.345 + i;
        lines.push_back(line(id, QString::number(sl), QString::number(price)));
        // expected sums lineAmount per line, each already rounded, and the stored sum2 and zje
        // must equal it.
        expected += lineAmount(sl, price);
    }
    Receipt r = receipt(lines);
    r.header.yfje = u"1000"_s;
    const QString code = saved(r);
    const Row stored =
        *m_db->row(u"SELECT SUM(sum2) AS s, MAX(zje) AS z FROM materin WHERE code = :c"_s, {{u"c"_s, code}});
    // The stored line amounts add up to the document total zje within 1e-6.
    EXPECT_NEAR(stored.value(u"s"_s).toDouble(), stored.value(u"z"_s).toDouble(), 1e-6);
    EXPECT_NEAR(stored.value(u"z"_s).toDouble(), expected, 1e-6);

    const QStringList pages = print({u"入库单"_s, code});
    // 45 lines take at least two pages.
    ASSERT_GE(pages.size(), 2);
    double all = 0;
    double carried = 0;
    int seen = 0;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        double page = 0;
        for (const QString& l : pages[p].split(u'\n')) {
            const QStringList c = cells(l);
            // 序号, 材料名称, 规格型号, 单位, 数量, 单价, 金额
            if (c.size() == 7 && c[1].startsWith(u"钢管"_s)) {
                ++seen;
                page += money(c[6]);
                if (c[0] == u"5"_s) {
                    EXPECT_EQ(c[6], u"5.23"_s);
                }
            }
        }
        all += page;
        // From the second page on, 承前页 carries the total of all earlier pages and 本页小计 the page's
        // own lines. 过次页, on every page but the last, carries the running total so far.
        if (p > 0)
            EXPECT_NEAR(money(cells(lineStarting(pages[p], u"承前页"_s)).last()), carried, 0.001);
        EXPECT_NEAR(money(cells(lineStarting(pages[p], u"本页小计"_s)).last()), page, 0.001);
        carried += page;
        if (p + 1 < pages.size())
            EXPECT_NEAR(money(cells(lineStarting(pages[p], u"过次页"_s)).last()), carried, 0.001);
    }
    EXPECT_EQ(seen, 45);
    const QString last = pages.last();
    EXPECT_NEAR(money(cells(lineStarting(last, u"合计"_s)).last()), all, 0.001);
    static const QRegularExpression total(u"本单总金额：(￥[0-9.]+)"_s);
    // Spaces are removed before matching, since pdftotext may set some between the caption and the
    // amount.
    const auto m = total.match(QString(last).remove(u' '));
    ASSERT_TRUE(m.hasMatch()) << last.toStdString();
    EXPECT_NEAR(money(m.captured(1)), all, 0.001);
    EXPECT_NEAR(all, expected, 0.001);
    // two units among the lines: no quantity total
    EXPECT_EQ(cells(lineStarting(last, u"合计"_s)).size(), 2);
}

TEST_F(PrintedForms, TheStockFormValuesQuantityAtTheAveragePriceAfterAVoid)
{
    // 101 takes 10 at 400, then 5 at 430. 103 takes 2 at 410 twice, the second receipt voided, so
    // issuing 2 leaves 103 at 0.
    saved(receipt({line(u"101"_s, u"10"_s, u"400"_s), line(u"103"_s, u"2"_s, u"410"_s)}));
    const QString voided = saved(receipt({line(u"103"_s, u"2"_s, u"410"_s)}));
    saved(receipt({line(u"101"_s, u"5"_s, u"430"_s)}));
    ASSERT_EQ(voidDocument(*m_s, voided).status, SaveOutcome::Status::Saved);
    m_prompt.setAnswers({true, false}); // 库存变为零: yes; print: no
    ASSERT_EQ(saveIssue(*m_s, issue({issueLine(u"103"_s, u"2"_s)})).status, SaveOutcome::Status::Saved);

    const QStringList pages = print({u"库存表"_s});
    ASSERT_EQ(pages.size(), 1);
    // 水泥: 15 at (4000 + 2150) / 15 = 410.0000 → 6150.00; 碎石: 0 left → 0.00
    const QStringList cement = cells(lineStarting(pages[0], u"1"_s));
    ASSERT_GE(cement.size(), 7);
    EXPECT_EQ(cement[1], u"水泥"_s);
    // Column 4 is the average price, column 5 the quantity and column 6 the value.
    EXPECT_EQ(cement[4], u"410.00"_s);
    EXPECT_EQ(cement[5], u"15"_s);
    EXPECT_EQ(cement[6], u"6150.00"_s);
    const QStringList stone = cells(lineStarting(pages[0], u"2"_s));
    ASSERT_GE(stone.size(), 7);
    EXPECT_EQ(stone[1], u"碎石"_s);
    EXPECT_EQ(stone[5], u"0"_s);
    EXPECT_EQ(stone[6], u"0.00"_s);
    // The 合计 line's second cell is the total value.
    EXPECT_EQ(cells(lineStarting(pages[0], u"合计"_s)).value(1), u"6150.00"_s);
    for (const QString& caption : {u"累计盘盈"_s, u"累计盘亏"_s})
        EXPECT_TRUE(pages[0].contains(caption)) << caption.toStdString();
}

TEST_F(PrintedForms, AVoidedReceiptPrintsItsOriginalLinesUnderAStamp)
{
    // A voided receipt still prints its line as saved, 2 × 410 = 820.00, with the stamp text on
    // the page.
    const QString code = saved(receipt({line(u"103"_s, u"2"_s, u"410"_s)}));
    ASSERT_EQ(voidDocument(*m_s, code).status, SaveOutcome::Status::Saved);
    const QStringList pages = print({u"入库单"_s, code});
    ASSERT_EQ(pages.size(), 1);
    const QStringList l = cells(lineStarting(pages[0], u"1"_s));
    ASSERT_GE(l.size(), 7) << pages[0].toStdString();
    EXPECT_EQ(l[4], u"2"_s);
    EXPECT_EQ(l[6], u"820.00"_s);
    EXPECT_TRUE(pages[0].contains(u"作废"_s));
}

TEST_F(PrintedForms, AnIssueLineWithoutAPricePrintsTheAveragePriceMarked)
{
    saved(receipt({line(u"101"_s, u"10"_s, u"400"_s)}));
    saved(receipt({line(u"101"_s, u"10"_s, u"420"_s)}));
    // Receipts at 400 and 420 give an average of 410, and the issue line has no price.
    Issue out = issue({issueLine(u"101"_s, u"3"_s)});
    out.lines[0].cldj.clear();
    const SaveOutcome o = saveIssue(*m_s, out);
    ASSERT_EQ(o.status, SaveOutcome::Status::Saved);
    // cldj is set to NULL in the table, so the form has no stored price and falls back to the
    // stock average: 3 × 410 = 1230.00, marked in the last cell.
    m_db->exec(u"UPDATE materout SET cldj = NULL"_s);
    const QStringList pages = print({u"出库单"_s, o.code});
    const QStringList l = cells(lineStarting(pages[0], u"1"_s));
    ASSERT_GE(l.size(), 7) << pages[0].toStdString();
    EXPECT_EQ(l[5], u"410.00"_s);
    EXPECT_TRUE(l[6].startsWith(u"1230.00"_s));
    EXPECT_TRUE(l.last().endsWith(u"按库存均价"_s));
    const QStringList total = cells(lineStarting(pages[0], u"合计"_s));
    EXPECT_EQ(total.value(1), u"3"_s); // one unit: the quantity is totalled
    EXPECT_EQ(total.value(2), u"1230.00"_s);
}

TEST_F(PrintedForms, TheStatementGroupsLinesByReceiptAndSupplier)
{
    // a is 10 × 400 + 2.5 × 128.5 = 4321.25 with 1000 paid. b goes to another supplier at 3 × 95 =
    // 285 with nothing paid. c is 420, paid in full.
    Receipt a = receipt({line(u"101"_s, u"10"_s, u"400"_s), line(u"103"_s, u"2.5"_s, u"128.5"_s)});
    a.header.yfje = u"1000"_s;
    a.header.ysdh = u"YS-2026-0001"_s;
    const QString first = saved(a);
    Receipt b = receipt({line(u"102"_s, u"3"_s, u"95"_s)});
    b.header.supp = u"杭州市余杭区建筑材料有限责任公司第二分公司"_s;
    b.header.gysid = u"6"_s;
    const QString second = saved(b);
    Receipt c = receipt({line(u"101"_s, u"1"_s, u"420"_s)});
    c.header.yfje = u"420"_s;
    const QString third = saved(c);
    // fillSupplyStatement fills the data the 对帐单 report reads, and must run before printing.
    ASSERT_TRUE(fillSupplyStatement(*m_s, {}));

    // The request carries no number and today as both ends of the date range.
    const QStringList pages = print({u"对帐单"_s, {}, m_clock.today(), m_clock.today()});
    ASSERT_EQ(pages.size(), 1);
    const QString text = pages[0];
    // first receipt: 4000 + 321.25, paid 1000, owed 3321.25
    const QStringList one = cells(lineStarting(text, first + u" 本单合计"_s));
    ASSERT_EQ(one.size(), 4) << text.toStdString();
    EXPECT_EQ(one.mid(1), (QStringList{u"4321.25"_s, u"1000.00"_s, u"3321.25"_s}));
    const QStringList three = cells(lineStarting(text, third + u" 本单合计"_s));
    EXPECT_EQ(three.mid(1), (QStringList{u"420.00"_s, u"420.00"_s, u"0.00"_s}));
    // The default supplier's subtotal adds a and c: 4321.25 + 420, 1000 + 420 and 3321.25 + 0. The
    // grand total adds b's 285 both to the amount and to what is owed.
    const QStringList green = cells(lineStarting(text, u"青山建材 小计"_s));
    EXPECT_EQ(green.mid(1), (QStringList{u"4741.25"_s, u"1420.00"_s, u"3321.25"_s}));
    EXPECT_EQ(cells(lineStarting(text, u"合计"_s)).mid(1), (QStringList{u"5026.25"_s, u"1420.00"_s, u"3606.25"_s}));
    // Each document number, the ysdh and today's date must appear unbroken on the page.
    for (const QString& whole : {first, second, third, u"YS-2026-0001"_s, m_clock.today().toString(u"yyyy-MM-dd"_s)})
        EXPECT_TRUE(text.contains(whole)) << whole.toStdString();
}

TEST_F(PrintedForms, TheLedgerRunsItsBalanceFromAnOpeningToAClosingLine)
{
    saved(receipt({line(u"101"_s, u"10"_s, u"400"_s)}));
    saved(receipt({line(u"101"_s, u"5"_s, u"400"_s)}));
    // Receipts of 10 and 5 and an issue of 4 of 101 make the balance run 0, 10, 15, 11, 11.
    ASSERT_EQ(saveIssue(*m_s, issue({issueLine(u"101"_s, u"4"_s)})).status, SaveOutcome::Status::Saved);
    MaterialLedger ledger(*m_s, u"101"_s);
    // The ledger must be opened and its report table filled before it is printed.
    ASSERT_TRUE(ledger.open() && ledger.fillReportTable());
    const QStringList pages = print({MaterialLedger::reportName(false)});
    ASSERT_EQ(pages.size(), 1);
    // 序号, 操作日期, 操作类型, 数量, 单位, 结存, …
    QStringList balances;
    for (const QString& l : pages[0].split(u'\n')) {
        const QStringList c = cells(l);
        // Opening and closing lines carry their balance in the fourth cell. Dated movement lines
        // carry their type in the third cell and their balance in the sixth.
        if (c.size() >= 4 && (c[1] == u"期初结存"_s || c[1] == u"期末结存"_s))
            balances << c[1] + u' ' + c[3];
        else if (c.size() >= 6 && c[1] == m_clock.today().toString(u"yyyy-MM-dd"_s))
            balances << c[2] + u' ' + c[5].section(u' ', 0, 0); // the next column may follow one space on
    }
    EXPECT_EQ(balances, (QStringList{u"期初结存 0"_s, u"进仓 10"_s, u"进仓 15"_s, u"出仓 11"_s, u"期末结存 11"_s}))
        << pages[0].toStdString();
}

TEST_F(PrintedForms, QuantitiesAreTotalledOnlyOverOneUnit)
{
    PreparedReport r;
    r.status = PreparedReport::Status::Ready;
    // A template whose sl column is totalled only when all rows share the unit in dw.
    r.tpl = *parseReportTemplate(R"({"title": "返库单", "columns": [
        {"field": "name", "caption": "材料名称"}, {"field": "dw", "caption": "单位", "whole": true},
        {"field": "sl", "caption": "返库数量", "format": "0.####", "total": true, "unit": "dw"}]})");
    // Mixed 吨 and 千克 give no total, two rows in 吨 give 2 + 15 = 17, and one row in 米 gives 2. The
    // first row of each case has sl 2 and later rows 15.
    for (const auto& [units, total] : std::vector<std::pair<QStringList, QString>>{
             {{u"吨"_s, u"千克"_s}, QString()}, {{u"吨"_s, u"吨"_s}, u"17"_s}, {{u"米"_s}, u"2"_s}}) {
        r.rows.clear();
        double sl = 2;
        for (const QString& u : units) {
            r.rows.push_back({{u"name"_s, u"钢筋"_s}, {u"dw"_s, u}, {u"sl"_s, sl}});
            sl = 15;
        }
        QImage page(800, 1100, QImage::Format_RGB32);
        page.setDotsPerMeterX(3780);
        page.setDotsPerMeterY(3780);
        const ReportLayout layout(r, QRectF(0, 0, 800, 1100), 96);
        // Lays the rows out on an 800 by 1100 page at 96 dpi and reads the grand total text of the
        // quantity column, index 2.
        EXPECT_EQ(layout.sumText(layout.grandTotal()[2], 2), total) << units.join(u',').toStdString();
    }
}

TEST_F(PrintedForms, SizesSortWithTheirNumbersAsNumbers)
{
    std::vector<Row> rows;
    // Specs starting with Φ become 钢筋 rows and the others 碎石 rows.
    for (const QString& spec : {u"Φ10"_s, u"20-40mm"_s, u"Φ6"_s, u"5-10mm"_s, u"Φ8"_s, u"Φ6"_s})
        rows.push_back({{u"clmc"_s, spec.startsWith(u'Φ') ? u"钢筋"_s : u"碎石"_s}, {u"gg"_s, spec}});
    rows[5].insert(u"n"_s, 2); // the second Φ6 stays after the first
    // Rows sort by clmc, then by gg, with the numbers inside gg compared by value: 5 before 20,
    // and 6 before 8 before 10. The two equal Φ6 rows keep their order, which n shows.
    sortNaturally(rows, {u"clmc"_s, u"gg"_s});
    QStringList order;
    for (const Row& r : rows)
        order << r.value(u"gg"_s).toString() + r.value(u"n"_s).toString();
    // 碎石 (U+788E) sorts before 钢筋 (U+94A2)
    EXPECT_EQ(order, (QStringList{u"5-10mm"_s, u"20-40mm"_s, u"Φ6"_s, u"Φ62"_s, u"Φ8"_s, u"Φ10"_s}));
}

} // namespace clgl::test
