// A catalogue of 10,000 materials from a workbook: read and previewed, and read, previewed and imported,
// each next to inserting the same rows by plain prepared statements in one transaction; on SQLite and (when
// CLGL_BENCH_PG names a server) on PostgreSQL.
#include "BenchServer.h"
#include "db/Database.h"
#include "importing/ImportPlan.h"
#include "session/Clock.h"
#include "session/Prompter.h"
#include "setup/DatabaseSetup.h"
#include "util/XlsxExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

using namespace clgl;

namespace {

// The data rows of the workbook; the header row comes on top of these.
constexpr int kRows = 10000;

// The catalogue workbook with one header row and kRows data rows, plus the same rows kept in
// memory so plainInserts starts from values already read.
struct Sheet {
    QTemporaryDir dir;
    QString path;
    std::vector<QVariantList> rows;
    Sheet()
    {
        TableData data;
        data.headerRows.push_back(
            {u"材料类别"_s, u"材料名称"_s, u"规格"_s, u"单位"_s, u"换算单位"_s, u"换算系数"_s, u"单价"_s, u"备注"_s});
        // Example: i = 21 gives category 类别1, spec 规格21 and price 2.1; conversion factor 20.0 and
        // the units are the same on every row.
        for (int i = 1; i <= kRows; ++i)
            data.rows.push_back({u"类别%1"_s.arg(i % 20), u"材料%1"_s.arg(i), u"规格%1"_s.arg(i % 97), u"吨"_s, u"袋"_s,
                                 20.0, double(i % 1000) / 10.0, u"导入"_s});
        rows = data.rows;
        path = QDir(dir.path()).filePath(u"catalogue.xlsx"_s);
        writeXlsx(path, data);
    }
};

// Function-local static, so the workbook is written on first use and shared by every benchmark in
// the process.
const Sheet& sheet()
{
    static const Sheet s;
    return s;
}

// A database with project 1 open and no catalogue: each run of the benchmark empties it again.
struct Target {
    QTemporaryDir home;
    ConnectionParams params;
    std::unique_ptr<Database> admin;
    std::unique_ptr<Database> db;
    FixedClock clock{QDate(2026, 8, 27)};
    ScriptedPrompter prompt{true};
    std::unique_ptr<Session> s;

    // On PostgreSQL the database name carries the process id, and a leftover database of that name
    // is dropped with FORCE before it is created again.
    explicit Target(bool postgres)
    {
        if (!postgres) {
            params = ConnectionParams::sqlite(QDir(home.path()).filePath(u"import.db"_s));
        } else {
            params = *bench::benchServer();
            admin = Database::open(params);
            params.database = u"clgl_bench_import_%1"_s.arg(QCoreApplication::applicationPid());
            admin->exec(u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(params.database));
            admin->exec(u"CREATE DATABASE "_s + params.database);
        }
        db = Database::open(params);
        initDatabase(*db, {home.path(), u"admin"_s, u"bench-pass"_s});
        bench::seedProject(*db, {u"mifcl"_s}, 0);
        s = bench::adminSession(*db, prompt, clock, home.path());
    }
    // The seat's connection is closed before the drop, and FORCE ends any others still open on it.
    ~Target()
    {
        db.reset();
        if (admin)
            admin->exec(u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(params.database));
    }
    // Runs while timing is paused, so each import or insert starts with an empty catalogue and the
    // ids 1..kRows can be inserted again.
    void empty()
    {
        db->exec(u"DELETE FROM materialx"_s);
        db->exec(u"DELETE FROM material"_s);
    }
};

// Returning true makes the caller return before it builds a Target, so no server is contacted
// without CLGL_BENCH_PG.
bool unavailable(benchmark::State& state, bool postgres)
{
    if (postgres && !bench::benchServer()) {
        state.SkipWithError("CLGL_BENCH_PG is not set");
        return true;
    }
    return false;
}

// Reads the workbook from disk on every call and maps its columns from the header, so file reading
// and column guessing are inside the timed work.
ImportPreview previewSheet(Session& s)
{
    const SheetData d = readSheet(sheet().path);
    return previewImport(s, ImportTarget::Catalogue, d, guessColumns(ImportTarget::Catalogue, d));
}

void previewOnly(benchmark::State& state, bool postgres)
{
    if (unavailable(state, postgres))
        return;
    Target t(postgres);
    int valid = 0;
    for (auto _ : state)
        valid = previewSheet(*t.s).valid();
    state.counters["rows"] = valid;
}

void previewAndImport(benchmark::State& state, bool postgres)
{
    if (unavailable(state, postgres))
        return;
    Target t(postgres);
    int imported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        t.empty();
        state.ResumeTiming();
        // The preview is built again inside the timed part, so this figure covers reading,
        // previewing and importing together.
        imported = runImport(*t.s, previewSheet(*t.s)).imported;
    }
    state.counters["rows"] = imported;
}

// The best plain SQL for the same rows: the values already in memory, one prepared insert, one transaction.
void plainInserts(benchmark::State& state, bool postgres)
{
    if (unavailable(state, postgres))
        return;
    Target t(postgres);
    std::vector<QVariantMap> rows;
    // Rows are built outside the timed loop; ids run from "1" to "10000" as strings, and the
    // category column r[0] is not inserted.
    int id = 0;
    for (const QVariantList& r : sheet().rows)
        rows.push_back({{u"id"_s, QString::number(++id)},
                        {u"n"_s, r[1]},
                        {u"s"_s, r[2]},
                        {u"u"_s, r[3]},
                        {u"hd"_s, r[4]},
                        {u"hx"_s, r[5]},
                        {u"p"_s, r[6]},
                        {u"note"_s, r[7]}});
    for (auto _ : state) {
        state.PauseTiming();
        t.empty();
        state.ResumeTiming();
        // One transaction per iteration around a single prepared insert run for every row.
        Transaction tx(*t.db);
        t.db->execMany(u"INSERT INTO materialx (id, pid, name, spec, unit, hsdw, hsxs, price, note, mbid) "
                       "VALUES (:id, '-1', :n, :s, :u, :hd, :hx, :p, :note, 1)"_s,
                       rows);
        tx.commit();
    }
    state.counters["rows"] = double(rows.size());
}

} // namespace

// Each wrapper fixes the engine; the PostgreSQL ones skip with an error when no server is named.
static void BM_ImportCataloguePreview10k_Sqlite(benchmark::State& state)
{
    previewOnly(state, false);
}
static void BM_ImportCataloguePreviewAndRun10k_Sqlite(benchmark::State& state)
{
    previewAndImport(state, false);
}
static void BM_ImportCataloguePlainInserts10k_Sqlite(benchmark::State& state)
{
    plainInserts(state, false);
}
static void BM_ImportCataloguePreview10k_Postgres(benchmark::State& state)
{
    previewOnly(state, true);
}
static void BM_ImportCataloguePreviewAndRun10k_Postgres(benchmark::State& state)
{
    previewAndImport(state, true);
}
static void BM_ImportCataloguePlainInserts10k_Postgres(benchmark::State& state)
{
    plainInserts(state, true);
}
BENCHMARK(BM_ImportCataloguePreview10k_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCataloguePreviewAndRun10k_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCataloguePlainInserts10k_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCataloguePreview10k_Postgres)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCataloguePreviewAndRun10k_Postgres)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCataloguePlainInserts10k_Postgres)->Unit(benchmark::kMillisecond);
