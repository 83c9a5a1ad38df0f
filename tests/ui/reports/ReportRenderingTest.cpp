/*
 * Checks that a receipt report renders to PDF with its header, lines, totals and page footers,
 * that long receipts break into pages, and that the preview window navigates, exports and refuses
 * unsafe targets. Rows go into materin through the fixture's addReceiptLine or the local
 * addReceipt. They are then rendered by prepareReport, renderReportPdf, writeReportPdf,
 * createReportPreview or the script runner. Each PDF is read back with the external pdftotext tool
 * and split into pages by pdfPages. The fixture's scripted prompter records the texts the user
 * would be told.
 */
#include "core/reports/ReportFixture.h"

#include "reports/ReportPdf.h"
#include "reports/ReportRenderer.h"
#include "script/ScriptRunner.h"
#include "ui/widgets/DialogFileChooser.h"
#include "ui/widgets/ReportPreview.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPdfWriter>
#include <QProcess>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace clgl::test {
namespace {

// The text of a PDF file, pages separated by form feeds.
QString pdfText(const QString& file)
{
    // Runs pdftotext from the PATH; a timeout or a non-zero exit yields an empty string, so
    // content checks fail instead of reading partial output.
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, file, u"-"_s});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList pdfPages(const QString& file)
{
    // pdftotext ends every page with a form feed, so a two-page file splits into three pieces, the
    // last one empty; the loop drops such trailing blank pieces so the count equals the page
    // count.
    QStringList pages = pdfText(file).split(u'\f');
    while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// pdftotext drops the narrow spaces between CJK characters and digits
QString squeezed(QString text)
{
    // Only plain spaces are removed, so "第1页 共1页" becomes "第1页共1页" and footer checks no longer
    // depend on where spacing fell.
    text.remove(u' ');
    return text;
}

class ReportRendering : public ReportTest {
protected:
    QString file(const QString& name) const { return QDir(m_tdb->home()).filePath(name); }

    // Inserts one materin row per line for receipt code: line i has quantity i, sum1 2 and sum2
    // twice the quantity, with a name padded to three digits, so i = 7 gives 材料007 with amount 14.
    void addReceipt(const QString& code, int lines)
    {
        std::vector<QVariantMap> rows;
        for (int i = 1; i <= lines; ++i) {
            rows.push_back({{u"code"_s, code},
                            {u"clh"_s, i},
                            {u"on"_s, date(QDate(2026, 8, 27))},
                            {u"name"_s, u"材料%1"_s.arg(i, 3, 10, QChar(u'0'))},
                            {u"spec"_s, u"规格%1"_s.arg(i)},
                            {u"sl"_s, double(i)},
                            {u"g"_s, 7},
                            {u"k"_s, 3}});
        }
        // Each map in rows fills the named placeholders; :on fills both ondate and djdate, and :sl
        // feeds both sl and the sum2 expression.
        m_db->execMany(u"INSERT INTO materin (code, clh, xh, ondate, name, spec, dw, sl, clid, writer, ssgc, ssck, zf, "
                       u"djdate, sum1, sum2, supp) VALUES (:code, :clh, 1, :on, :name, :spec, '件', :sl, '1', 'admin', "
                       u":g, :k, 0, :on, 2, :sl * 2, '供应商甲')"_s,
                       rows);
    }
};

TEST_F(ReportRendering, ASavedReceiptPrintsItsNumberProjectWarehouseLinesAndTotal)
{
    const QString code = u"QSHYIN202608270001"_s;
    // Line amounts are 30 × 420 = 12600.00, 3.125 × 4200 = 13125.00 and 15.5 × 72.3 = 1120.65,
    // which add up to the 26845.65 expected beside 合计.
    addReceiptLine(code, 1, u"普通硅酸盐水泥"_s, u"P.O42.5"_s, u"吨"_s, 30, 420);
    addReceiptLine(code, 2, u"热轧带肋钢筋"_s, u"HRB400"_s, u"吨"_s, 3.125, 4200);
    addReceiptLine(code, 3, u"中砂"_s, u"细度模数2.6"_s, u"方"_s, 15.5, 72.3);
    // These two totals are expected as ￥26850.50 and ￥16850.50, the second being 26850.50 less the
    // 10000 passed here.
    setReceiptTotals(code, 26850.5, 10000);
    // A line of another receipt on the same day; the last check makes sure it does not leak into
    // this one.
    addReceiptLine(u"QSHYIN202608270002"_s, 1, u"别的单据"_s, u""_s, u"吨"_s, 1, 1);

    const ReportPdfOutcome o = renderReportPdf(*m_s, {u"入库单"_s, code}, file(u"receipt.pdf"_s));
    ASSERT_TRUE(o.ok) << o.error.toStdString();
    EXPECT_EQ(o.pages, 1);
    EXPECT_EQ(o.lines, 3);
    const QString text = pdfText(file(u"receipt.pdf"_s));
    ASSERT_FALSE(text.isEmpty());
    for (const QString& expected : {u"材料入库单"_s,
                                    code,
                                    u"青杉花园二期工程"_s,
                                    u"一号仓库"_s,
                                    u"杭州建材有限公司"_s,
                                    u"2026-08-27"_s,
                                    u"普通硅酸盐水泥"_s,
                                    u"P.O42.5"_s,
                                    u"12600.00"_s,
                                    u"热轧带肋钢筋"_s,
                                    u"3.125"_s,
                                    u"13125.00"_s,
                                    u"中砂"_s,
                                    u"15.5"_s,
                                    u"1120.65"_s,
                                    u"合计"_s,
                                    u"26845.65"_s,
                                    u"￥26850.50"_s,
                                    u"￥16850.50"_s,
                                    u"制单人: admin"_s,
                                    u"审核人"_s,
                                    u"收料人"_s})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(squeezed(text).contains(u"第1页共1页"_s));
    EXPECT_FALSE(text.contains(u"别的单据"_s));
}

TEST_F(ReportRendering, TwoHundredLinesBreakIntoPagesWithTheColumnHeadersRepeated)
{
    addReceipt(u"BIG"_s, 200);
    const PreparedReport r = prepareReport(*m_s, {u"入库单"_s, u"BIG"_s});
    ASSERT_EQ(r.rows.size(), 200u);

    // the pages cover every line once, in order
    QPdfWriter probe(file(u"probe.pdf"_s));
    // The probe writer takes the report's own page layout, so paginate breaks the pages the way
    // the written PDF does, and big.pdf's page count is compared against it below.
    probe.setResolution(300);
    probe.setPageLayout(reportPageLayout(r));
    const auto pages = ReportRenderer(r).paginate(probe);
    ASSERT_GT(pages.size(), 2u);
    // Each page must start where the previous one ended and hold at least one line; for example
    // [0,70), [70,140), [140,200) pass, while a gap or an overlap fails at the first mismatch.
    int next = 0;
    for (const auto& p : pages) {
        EXPECT_EQ(p.first, next);
        EXPECT_GT(p.end, p.first);
        next = p.end;
    }
    EXPECT_EQ(next, 200);
    EXPECT_TRUE(pages.back().last);

    ASSERT_GT(writeReportPdf(r, file(u"big.pdf"_s)), 0);
    const QStringList text = pdfPages(file(u"big.pdf"_s));
    ASSERT_EQ(text.size(), qsizetype(pages.size()));
    const QString count = QString::number(text.size());
    // Every page repeats the column headers and the receipt number and carries its own
    // page-of-count footer, and only the last page shows 合计.
    for (qsizetype i = 0; i < text.size(); ++i) {
        SCOPED_TRACE(i + 1);
        for (const QString& header :
             {u"序号"_s, u"材料名称"_s, u"规格型号"_s, u"数量"_s, u"金额"_s, u"入库单号：BIG"_s})
            EXPECT_TRUE(text[i].contains(header)) << header.toStdString();
        EXPECT_TRUE(squeezed(text[i]).contains(u"第%1页共%2页"_s.arg(i + 1).arg(count)));
        EXPECT_EQ(text[i].contains(u"合计"_s), i == text.size() - 1);
    }
    const QString all = text.join(u'\f');
    // Each padded name followed by a space must appear exactly once across all pages, so no line
    // is lost or printed twice at a page break.
    for (int i = 1; i <= 200; ++i)
        EXPECT_EQ(all.count(u"材料%1 "_s.arg(i, 3, 10, QChar(u'0'))), 1) << i;
    EXPECT_TRUE(text.last().contains(u"40200.00"_s)); // 2 × (1 + … + 200)
}

TEST_F(ReportRendering, ThePreviewShowsThePagesAndExportsThem)
{
    // 120 lines give the preview more than one page, which the pageCount check requires.
    addReceipt(u"BIG"_s, 120);
    // Report "1" resolves to the 入库单 report, as the bbmc check confirms; the preview has no
    // parent, so the unique_ptr deletes it.
    std::unique_ptr<ReportPreview> preview(createReportPreview(nullptr, *m_s, {u"1"_s, u"BIG"_s}));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->windowTitle(), u"报表预览"_s);
    EXPECT_TRUE(preview->isModal());
    EXPECT_EQ(preview->report().bbmc, u"入库单"_s);
    EXPECT_GT(preview->pageCount(), 1);
    for (const QString& a : {u"printReport"_s, u"exportPdf"_s, u"zoomIn"_s, u"zoomOut"_s, u"firstPage"_s,
                             u"previousPage"_s, u"nextPage"_s, u"lastPage"_s})
        EXPECT_NE(preview->action(a), nullptr) << a.toStdString();
    preview->action(u"nextPage"_s)->trigger();
    EXPECT_EQ(preview->currentPage(), 2);
    preview->action(u"lastPage"_s)->trigger();
    EXPECT_EQ(preview->currentPage(), preview->pageCount());
    // Navigation is clamped: nextPage on the last page leaves currentPage at pageCount.
    preview->action(u"nextPage"_s)->trigger();
    EXPECT_EQ(preview->currentPage(), preview->pageCount());

    ASSERT_TRUE(preview->exportPdf(file(u"exported.pdf"_s)));
    EXPECT_EQ(pdfPages(file(u"exported.pdf"_s)).size(), preview->pageCount());
    // A path inside a missing folder fails and tells the user through the prompter.
    EXPECT_FALSE(preview->exportPdf(file(u"no-such-dir/x.pdf"_s)));
    EXPECT_FALSE(m_prompt.texts().isEmpty());
}

TEST_F(ReportRendering, ThePreviewOpensOnTheWholeFirstPage)
{
    addReceipt(u"BIG"_s, 120);
    std::unique_ptr<ReportPreview> preview(createReportPreview(nullptr, *m_s, {u"1"_s, u"BIG"_s}));
    ASSERT_TRUE(preview);
    preview->resize(900, 700);
    preview->show();
    // The short wait lets the shown window lay itself out before the view is measured.
    QTest::qWait(50);
    EXPECT_EQ(preview->currentPage(), 1);
    auto* view = preview->findChild<QGraphicsView*>();
    ASSERT_TRUE(view);
    // The first page is the topmost item of the scene; all of it lies inside the visible area.
    QRectF first;
    // The page is taken to be the item with the smallest top, ties going to the taller one, so a
    // smaller item at the same top is not mistaken for the page.
    for (const QGraphicsItem* item : view->scene()->items()) {
        const QRectF r = item->sceneBoundingRect();
        if (first.isNull() || r.top() < first.top() || (r.top() == first.top() && r.height() > first.height()))
            first = r;
    }
    ASSERT_FALSE(first.isNull());
    const QRectF visible = view->mapToScene(view->viewport()->rect()).boundingRect();
    // One unit of slack on each side absorbs rounding between viewport and scene coordinates.
    EXPECT_TRUE(visible.adjusted(-1, -1, 1, 1).contains(first))
        << "visible " << visible.top() << ".." << visible.bottom() << ", page " << first.top() << ".."
        << first.bottom();
    const QString dir = qEnvironmentVariable("CLGL_SCREENSHOTS");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(preview->grab().save(QDir(dir).filePath(u"report-preview.png"_s)));
    }
}

// The preview's own "导出PDF" never writes over the program's files.
TEST_F(ReportRendering, ThePreviewsPdfRefusesTheProgramsOwnFiles)
{
    addReceipt(u"BIG"_s, 3);
    std::unique_ptr<ReportPreview> preview(createReportPreview(nullptr, *m_s, {u"1"_s, u"BIG"_s}));
    ASSERT_TRUE(preview);
    // Both spellings of set.ini must be refused, and so must the database file and its -wal
    // companion when the connection names a file.
    QStringList targets{QDir(m_s->home).filePath(u"set.ini"_s), QDir(m_s->home).filePath(u"SET.INI"_s)};
    if (!m_s->db.params().file.isEmpty())
        targets << m_s->db.params().file << m_s->db.params().file + u"-wal"_s;
    for (const QString& t : targets) {
        SCOPED_TRACE(t.toStdString());
        QFile f(t);
        const bool existed = f.exists();
        // Contents are read before the export so the check after it can prove that nothing was
        // written or created.
        const QByteArray before = existed && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        f.close();
        m_prompt.clear();
        EXPECT_FALSE(preview->exportPdf(t));
        EXPECT_TRUE(m_prompt.lastText().startsWith(u"不能写入程序自己的文件"_s));
        QFile after(t);
        EXPECT_EQ(after.exists(), existed);
        if (existed && after.open(QIODevice::ReadOnly))
            EXPECT_EQ(after.readAll(), before);
    }
    // A new file in the same home folder is accepted, so the refusal depends on the file named and
    // not on its folder.
    const QString ok = QDir(m_s->home).filePath(u"入库单.pdf"_s);
    EXPECT_TRUE(preview->exportPdf(ok));
    EXPECT_TRUE(QFileInfo(ok).size() > 0);
}

// "导出PDF" asks the file chooser for a file to save, starting on the report's title in the program
// folder; a cancelled choice writes nothing.
TEST_F(ReportRendering, ThePreviewsExportAsksTheFileChooser)
{
    addReceipt(u"BIG"_s, 3);
    std::unique_ptr<ReportPreview> preview(createReportPreview(nullptr, *m_s, {u"1"_s, u"BIG"_s}));
    ASSERT_TRUE(preview);
    ScriptedFileChooser chooser;
    setFileChooser(&chooser);
    const QString chosen = file(u"选择的文件.pdf"_s);
    // The first answer is empty and acts as a cancel; the second is a real path.
    chooser.setAnswers({QString(), chosen});

    preview->action(u"exportPdf"_s)->trigger();
    EXPECT_FALSE(QFile::exists(chosen));
    preview->action(u"exportPdf"_s)->trigger();
    // The chooser is removed before any assertion, so a failed ASSERT cannot leave a pointer to
    // this local object installed.
    setFileChooser(nullptr);

    EXPECT_TRUE(QFileInfo(chosen).size() > 0);
    EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.lastText().toStdString();
    ASSERT_EQ(chooser.requests().size(), 2u);
    const FileChooser::Request& r = chooser.requests()[0];
    EXPECT_EQ(r.kind, FileChooser::Kind::Save);
    EXPECT_EQ(r.title, u"导出PDF"_s);
    // The suggested start is the report's pdfTitle plus .pdf in the home folder.
    EXPECT_EQ(r.start, file(preview->report().pdfTitle() + u".pdf"_s));
    EXPECT_EQ(r.filter, u"PDF 文件 (*.pdf)"_s);
}

TEST_F(ReportRendering, AMissingFileShowsNoPreviewAndAMissingRowAnEmptyOne)
{
    // A report row pointing at missing.json gives no preview and one message; an unknown report
    // name instead gives an empty preview with status NoRow and no message.
    addReportRow(301, u"文件丢失"_s, {}, u"missing.json"_s, false);
    EXPECT_EQ(createReportPreview(nullptr, *m_s, {u"文件丢失"_s}), nullptr);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"没有找到相关报表!"_s});

    m_prompt.clear();
    std::unique_ptr<ReportPreview> empty(createReportPreview(nullptr, *m_s, {u"没有这个报表"_s}));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->report().status, PreparedReport::Status::NoRow);
    EXPECT_TRUE(m_prompt.texts().isEmpty());
}

TEST_F(ReportRendering, TheScriptOperationWritesAPdf)
{
    addReceiptLine(u"R1"_s, 1, u"水泥"_s, u"P.O42.5"_s, u"吨"_s, 2, 400);
    m_s->project = {}; // the operation opens the project it is given
    m_s->project.ssck = 0;
    const QJsonObject ok = runOperation(
        *m_s, m_prompt,
        {{u"op"_s, u"report.pdf"_s},
         {u"args"_s,
          QJsonObject{
              {u"name"_s, u"入库单"_s}, {u"code"_s, u"R1"_s}, {u"project"_s, 7}, {u"file"_s, file(u"op.pdf"_s)}}}});
    EXPECT_TRUE(ok.value(u"ok"_s).toBool()) << QJsonDocument(ok).toJson().toStdString();
    EXPECT_EQ(ok.value(u"result"_s).toObject().value(u"lines"_s).toInt(), 1);
    EXPECT_TRUE(pdfText(file(u"op.pdf"_s)).contains(u"青杉花园二期工程"_s));

    const QJsonObject missing = runOperation(
        *m_s, m_prompt,
        {{u"op"_s, u"report.pdf"_s}, {u"args"_s, QJsonObject{{u"id"_s, 999}, {u"file"_s, file(u"none.pdf"_s)}}}});
    EXPECT_FALSE(missing.value(u"ok"_s).toBool());
    EXPECT_FALSE(missing.value(u"messages"_s).toArray().isEmpty());
    EXPECT_FALSE(QFile::exists(file(u"none.pdf"_s)));

    const QJsonObject badProject = runOperation(
        *m_s, m_prompt,
        {{u"op"_s, u"report.pdf"_s},
         {u"args"_s, QJsonObject{{u"name"_s, u"库存表"_s}, {u"project"_s, 55}, {u"file"_s, file(u"p.pdf"_s)}}}});
    EXPECT_FALSE(badProject.value(u"ok"_s).toBool());
}

} // namespace
} // namespace clgl::test
