// The printed stock form "库存表" of a generated project (50,000 stock rows; receipts, issues, returns and
// transfers behind the average prices): the whole form written to PDF, and the preview's first page
// (lines read, laid out, page 1 painted), each next to the plain read of the same rows by the form's own
// query in the same run. CLGL_BENCH_SCALE (e.g. 0.05) shrinks the project; CLGL_BENCH_PG adds PostgreSQL.
#include "GeneratedBench.h"
#include "reports/Report.h"
#include "reports/ReportQuery.h"
#include "reports/ReportRenderer.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

using namespace clgl;

namespace {

// The generated project the analysis benchmarks share (GeneratedBench.h), or nothing on PostgreSQL without
// CLGL_BENCH_PG.
bench::AnalysisDb* fixture(benchmark::State& state)
{
    const bool postgres = state.range(0) == 1;
    if (postgres && !bench::benchServer()) {
        state.SkipWithError("CLGL_BENCH_PG not set");
        return nullptr;
    }
    return &bench::fixture(postgres);
}

const ReportRequest kStockForm{u"库存表"_s};

// The reference: the form's own query, bound as the report binds it, every value of every row read.
void BM_StockFormRowsRead(benchmark::State& state)
{
    bench::AnalysisDb* b = fixture(state);
    if (!b)
        return;
    PreparedReport r = loadReport(*b->s, kStockForm.key);
    r.params = reportParameters(*b->s, r.tpl, kStockForm);
    const BoundQuery q = bindPlaceholders(r.tpl.query, r.params, b->db->dialect());
    qint64 rows = 0;
    for (auto _ : state) {
        QSqlQuery sql(b->db->handle());
        sql.setForwardOnly(true);
        sql.prepare(q.sql);
        for (auto it = q.binds.cbegin(); it != q.binds.cend(); ++it)
            sql.bindValue(u":"_s + it.key(), *it);
        if (!sql.exec())
            state.SkipWithError("query failed");
        const int columns = sql.record().count();
        rows = 0;
        while (sql.next()) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(sql.value(c));
            ++rows;
        }
    }
    state.counters["rows"] = double(rows);
}

// The whole form: lines read (read-only), formatted, measured, laid out and every page written to PDF.
void BM_StockFormPdf(benchmark::State& state)
{
    bench::AnalysisDb* b = fixture(state);
    if (!b)
        return;
    const QString file = QDir(b->home.path()).filePath(u"stock.pdf"_s);
    int pages = 0;
    size_t rows = 0;
    for (auto _ : state) {
        PreparedReport r = prepareReport(*b->s, kStockForm);
        rows = r.rows.size();
        pages = writeReportPdf(r, file);
    }
    state.counters["rows"] = double(rows);
    state.counters["pages"] = pages;
}

// What the preview shows first: the lines read and laid out for the page, page 1 painted at screen
// resolution (the preview paints the other pages when they are shown).
void BM_StockFormFirstPage(benchmark::State& state)
{
    bench::AnalysisDb* b = fixture(state);
    if (!b)
        return;
    int pages = 0;
    for (auto _ : state) {
        PreparedReport r = prepareReport(*b->s, kStockForm);
        const QPageLayout layout = reportPageLayout(r);
        const QRect px = layout.paintRectPixels(96);
        QImage image(px.size(), QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        image.fill(Qt::white);
        const ReportLayout l = ReportRenderer::layoutFor(r, image);
        QPainter p(&image);
        ReportRenderer::paintPage(p, l, 0);
        pages = int(l.pages().size());
    }
    state.counters["pages"] = pages;
}

} // namespace

BENCHMARK(BM_StockFormRowsRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_StockFormPdf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_StockFormFirstPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
