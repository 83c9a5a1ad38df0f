// The printed stock form "库存表" of a generated project (50,000 stock rows; receipts, issues, returns and
// transfers behind the average prices): the whole form written to PDF, and the preview's first page
// (lines read, laid out, page 1 painted), each next to the plain read of the same rows by the form's own
// query in the same run. CLGL_BENCH_SCALE (e.g. 0.05) shrinks the project; CLGL_BENCH_PG adds PostgreSQL.
#include "BenchServer.h"
#include "db/Database.h"
#include "reports/Report.h"
#include "reports/ReportQuery.h"
#include "reports/ReportRenderer.h"
#include "session/Clock.h"
#include "session/ConnectionSettings.h"
#include "session/Prompter.h"
#include "session/Session.h"
#include "setup/DatabaseSetup.h"
#include "setup/ProjectGenerator.h"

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

double scale()
{
    bool ok = false;
    const double v = qEnvironmentVariable("CLGL_BENCH_SCALE").toDouble(&ok);
    return ok && v > 0 && v <= 1 ? v : 1.0;
}

struct ReportDb {
    QTemporaryDir home;
    ConnectionParams params;
    std::unique_ptr<Database> admin;
    std::unique_ptr<Database> db;
    FixedClock clock{QDate(2026, 12, 31)};
    ScriptedPrompter prompt{false};
    std::unique_ptr<Session> s;
    GeneratedProject project;

    explicit ReportDb(bool postgres)
    {
        if (!postgres) {
            params = ConnectionParams::sqlite(QDir(home.path()).filePath(u"report.db"_s));
        } else {
            params = *bench::benchServer();
            admin = Database::open(params);
            params.database = u"clgl_bench_report_%1"_s.arg(QCoreApplication::applicationPid());
            admin->exec(u"DROP DATABASE IF EXISTS "_s + params.database);
            admin->exec(u"CREATE DATABASE "_s + params.database);
        }
        db = Database::open(params);
        initDatabase(*db, {home.path(), u"admin"_s, u"bench-pass"_s});
        prepareConnection(*db);
        GenerateOptions o;
        o.materials = std::max(1, int(50000 * scale()));
        o.receipts = int(1000000 * scale());
        o.issues = int(500000 * scale());
        project = generateProject(*db, o);
        s = std::make_unique<Session>(*db, prompt, clock, home.path());
        s->zhid = u"1"_s;
        s->zh = u"admin"_s;
        s->qslb = 0;
        s->project.ssgc = project.xmid;
        s->project.ssck = project.ckid;
        s->project.djsb = project.djsb;
        s->project.mbid = project.mbid;
        s->project.name = project.name;
    }
    ~ReportDb()
    {
        s.reset();
        db.reset();
        if (admin)
            admin->exec(u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(params.database));
    }
};

std::unique_ptr<ReportDb> g_dbs[2];

ReportDb* fixture(benchmark::State& state)
{
    const bool postgres = state.range(0) == 1;
    if (postgres && !bench::benchServer()) {
        state.SkipWithError("CLGL_BENCH_PG not set");
        return nullptr;
    }
    auto& d = g_dbs[postgres ? 1 : 0];
    if (!d) {
        d = std::make_unique<ReportDb>(postgres);
        qAddPostRoutine([] {
            g_dbs[0].reset();
            g_dbs[1].reset();
        });
    }
    return d.get();
}

const ReportRequest kStockForm{u"库存表"_s};

// The reference: the form's own query, bound as the report binds it, every value of every row read.
void BM_StockFormRowsRead(benchmark::State& state)
{
    ReportDb* b = fixture(state);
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
    ReportDb* b = fixture(state);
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
    ReportDb* b = fixture(state);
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
