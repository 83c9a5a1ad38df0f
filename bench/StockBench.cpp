// Saving a 20-line receipt (checks, number under lock, lines, stock rows, budget lines, prices, one
// transaction), also through the scripting entry, and a 20-line issue (stock checked twice, lines, stock rows), each
// next to inserting the same 20 lines with plain prepared statements in one transaction; confirming a 20-line transfer
// (both sides' stock rows) next to the same row changes by plain prepared statements.
#include "BenchServer.h"
#include "audit/AuditTrail.h"
#include "db/Database.h"
#include "script/ScriptRunner.h"
#include "session/Clock.h"
#include "session/Prompter.h"
#include "session/Session.h"
#include "setup/DatabaseSetup.h"
#include "stock/Issue.h"
#include "stock/Receipt.h"
#include "stock/Transfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;

using namespace clgl;

namespace {

// Sets the lines per document and also how many materials are seeded, so every line's clid from 1
// to kLines names a seeded material.
constexpr int kLines = 20;

// A database with a project, the rights to save receipts and 20 materials, on one engine.
struct BenchDb {
    // Serves as the home path for setup and sessions, and on SQLite it also holds the database
    // file; declared first, so it is destroyed after every other member.
    QTemporaryDir home;
    ConnectionParams params;
    std::unique_ptr<Database> admin; // PostgreSQL: the server's own database, to drop ours at the end
    // Carries the schema and every benchmark's statements; both sessions below are built on this
    // one connection.
    std::unique_ptr<Database> db;
    // Shared by both sessions, so their documents carry the same day; only nextDocument moves it
    // forward.
    FixedClock clock{QDate(2026, 1, 5)};
    ScriptedPrompter prompt{false};
    std::unique_ptr<Session> s;
    // Built with true where prompt is built with false; target, which confirms transfers, is given
    // this one.
    ScriptedPrompter yes{true};
    std::unique_ptr<Session> target; // the project transfers go to, whose keeper confirms them
    // Counts nextDocument calls only; the warm-up saves in the constructor are not counted.
    int saves = 0;

    // Builds the database from empty: connection, schema, seeded project, a second project, both
    // sessions, stock, a few hundred documents, then planner statistics.
    explicit BenchDb(bool postgres)
    {
        if (!postgres) {
            params = ConnectionParams::sqlite(QDir(home.path()).filePath(u"bench.db"_s));
        } else {
            // Postgres fixtures are only requested by benchmarks registered when CLGL_BENCH_PG is
            // non-empty (see the registration below).
            params = *bench::benchServer();
            admin = Database::open(params);
            // The database name carries this process's id, and any leftover database of that name
            // is dropped before it is created again.
            params.database = u"clgl_bench_%1"_s.arg(QCoreApplication::applicationPid());
            admin->exec(u"DROP DATABASE IF EXISTS "_s + params.database);
            admin->exec(u"CREATE DATABASE "_s + params.database);
        }
        db = Database::open(params);
        initDatabase(*db, {home.path(), u"admin"_s, u"bench-pass"_s});
        bench::seedProject(*db, {u"mifrkd"_s, u"mifckd"_s, u"mifdb"_s}, kLines);
        // Project 2 is where transfers go; the transfer header and plainTransferChanges20's ssgc =
        // 2 refer to this row.
        db->exec(u"INSERT INTO xmb (xmid, xmmc, noid, id1, sortid, fwid) VALUES (2, '二号工程', 0, 0, 2, 1)"_s);
        s = bench::adminSession(*db, prompt, clock, home.path());
        target = bench::adminSession(*db, yes, clock, home.path());
        // Points target at project 2, so a confirmation through it acts on the receiving side.
        target->project.ssgc = 2;
        target->project.djsb = u"0A02"_s;
        // Stock for every issue and transfer to come.
        Receipt stock = receipt();
        // A quantity this large keeps issues and transfers covered. Per material, the warm-up
        // alone takes 200 issues × 0.5 + 20 transfers × 0.5 = 110, and each timed issue or
        // transfer takes 0.5 more.
        for (ReceiptLine& l : stock.lines)
            l.sl = u"100000000"_s;
        saveReceipt(*s, stock);
        // A few hundred documents of each kind, and the planner's statistics of them, as a database in use
        // has (a table the planner still takes for empty is read whole).
        for (int i = 0; i < 200; ++i) {
            saveReceipt(*s, receipt());
            saveIssue(*s, issue());
            // Runs for i = 0, 10, …, 190, so 20 transfers are saved and confirmed.
            if (i % 10 == 0)
                confirmTransfer(*target, saveTransfer(*s, transfer()).code);
        }
        for (const QString& table : {u"materin"_s, u"materout"_s, u"materall"_s, u"kc"_s})
            db->exec(db->dialect().analyze(table));
    }
    // Sessions and the connection are closed before the drop. WITH (FORCE) ends any connection
    // still open to the bench database.
    ~BenchDb()
    {
        s.reset();
        db.reset();
        if (admin)
            admin->exec(u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(params.database));
    }

    Receipt receipt() const
    {
        Receipt r;
        r.header.ondate = clock.today();
        r.header.supp = u"青山建材"_s;
        r.header.gysid = u"5"_s;
        r.header.yfje = u"100"_s;
        for (int i = 1; i <= kLines; ++i) {
            ReceiptLine l;
            l.clid = QString::number(i);
            l.name = u"材料%1"_s.arg(i);
            l.dw = u"吨"_s;
            l.pid = u"7"_s;
            l.sl = u"2.5"_s;
            l.sum1 = QString::number(10 + i);
            r.lines.push_back(l);
        }
        return r;
    }

    // Takes 0.5 of each material per issue, against the stock put in by the constructor.
    Issue issue() const
    {
        Issue d;
        d.header.ondate = clock.today();
        d.header.llr = u"张三"_s;
        d.header.llbm = u"一工区"_s;
        d.header.ygid = u"3"_s;
        d.header.bmid = u"2"_s;
        for (int i = 1; i <= kLines; ++i)
            d.lines.push_back({.name = u"材料%1"_s.arg(i), .sl = u"0.5"_s, .dw = u"吨"_s, .clid = QString::number(i)});
        return d;
    }

    // Moves 0.5 of each material to project 2. Each line's date is text in yyyy-M-d form, e.g.
    // "2026-1-5" on the first day.
    Transfer transfer() const
    {
        Transfer t;
        t.header = {.drck = 1, .drckmc = u"一号仓库"_s, .drgc = 2, .drgcmc = u"二号工程"_s};
        for (int i = 1; i <= kLines; ++i)
            t.lines.push_back({.name = u"材料%1"_s.arg(i),
                               .sl = u"0.5"_s,
                               .dw = u"吨"_s,
                               .ondate = clock.today().toString(u"yyyy-M-d"_s),
                               .clid = QString::number(i)});
        return t;
    }

    // A new day every few thousand documents keeps the daily sequence below its limit.
    void nextDocument()
    {
        // The 5000th, 10000th… call moves the day on, e.g. from 2026-01-05 to 2026-01-06 at the
        // 5000th.
        if (++saves % 5000 == 0)
            clock.set(clock.today().addDays(1));
    }
};

// Index 0 is SQLite and 1 is PostgreSQL. Each is built on first request and kept for every later
// benchmark on that engine, so the warm-up is paid once.
std::unique_ptr<BenchDb> g_dbs[2];

// Reports the statements the connection sent per iteration (each a round trip on the server).
struct RoundTrips {
    benchmark::State& state;
    Database& db;
    // Relies on declaration order: db is bound before this initializer reads it.
    qint64 start = db.roundTrips();
    ~RoundTrips()
    {
        // Zero iterations would divide by zero, so no counter is reported then. The destructor
        // runs when the benchmark function returns, after the timed loop.
        if (state.iterations() > 0)
            state.counters["round_trips"] = double(db.roundTrips() - start) / double(state.iterations());
    }
};

BenchDb& bench(bool postgres)
{
    auto& d = g_dbs[postgres ? 1 : 0];
    if (!d) {
        // The post routine is added each time a fixture is first built. It resets both slots, and
        // resetting an empty slot is harmless.
        d = std::make_unique<BenchDb>(postgres);
        // Closed while the application object still exists.
        qAddPostRoutine([] {
            g_dbs[0].reset();
            g_dbs[1].reset();
        });
    }
    return *d;
}

void saveReceipt20(benchmark::State& state, bool postgres)
{
    BenchDb& b = bench(postgres);
    const Receipt r = b.receipt();
    saveReceipt(*b.s, r); // steady state: the statements are prepared
    // Built after the untimed save, so the statements of that first save are not counted.
    RoundTrips trips{state, *b.db};
    for (auto _ : state) {
        b.nextDocument();
        // The same receipt is saved every iteration; nextDocument alone keeps the day's document
        // count below its limit.
        if (!saveReceipt(*b.s, r).saved())
            state.SkipWithError("the receipt was not saved");
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

// The same receipt through the scripting entry, as `clgl-admin run` saves one document: the step's JSON read,
// checked (materials and supplier), saved, and the lines written read back for the answer.
void scriptReceipt20(benchmark::State& state, bool postgres)
{
    BenchDb& b = bench(postgres);
    QJsonArray lines;
    for (const ReceiptLine& l : b.receipt().lines)
        lines.append(QJsonObject{{u"name"_s, l.name},
                                 {u"dw"_s, l.dw},
                                 {u"pid"_s, l.pid},
                                 {u"sl"_s, l.sl},
                                 {u"sum1"_s, l.sum1},
                                 {u"clid"_s, l.clid}});
    // Carries supplier, amount and lines only. Date and supplier id are left for the scripting
    // entry to fill in or check.
    const QJsonObject step{
        {u"op"_s, u"stock.saveReceipt"_s},
        {u"args"_s, QJsonObject{{u"supp"_s, u"青山建材"_s}, {u"yfje"_s, u"100"_s}, {u"lines"_s, lines}}}};
    runOperation(*b.s, b.prompt, step); // steady state: the statements are prepared
    RoundTrips trips{state, *b.db};
    for (auto _ : state) {
        b.nextDocument();
        const QJsonObject r = runOperation(*b.s, b.prompt, step);
        if (!r.value(u"ok"_s).toBool()) {
            // The failing answer is cut to 300 characters as the error text. break ends the loop
            // at once, so no further saves are made.
            state.SkipWithError(QJsonDocument(r).toJson(QJsonDocument::Compact).left(300).constData());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

// The trail's share of a receipt save: the record a 20-line receipt writes (head row taken, record
// inserted, head moved on), ten to a transaction so the transaction's own cost is spread; the time is per
// record. BM_StockReceiptSave20 includes one.
void auditRecord(benchmark::State& state, bool postgres)
{
    BenchDb& b = bench(postgres);
    constexpr int kRecords = 10;
    // Ten records share one transaction, and items processed counts records, so the reported
    // per-item time is per record. The day is not moved, since the trail draws no document number.
    for (auto _ : state) {
        Transaction tx(*b.db);
        for (int i = 0; i < kRecords; ++i)
            recordAudit(*b.s,
                        {u"保存单据"_s, u"0A01IN202612310001"_s,
                         QJsonObject{{u"kind"_s, u"材料入库单"_s}, {u"lines"_s, kLines}, {u"amount"_s, 12345.67}}});
        tx.commit();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void plainInsert20(benchmark::State& state, bool postgres)
{
    BenchDb& b = bench(postgres);
    const Receipt r = b.receipt();
    const QVariant day = b.db->dialect().dateValue(b.clock.today());
    RoundTrips trips{state, *b.db};
    for (auto _ : state) {
        b.nextDocument();
        // The rows are built inside the timed loop, so their building counts as it would in a
        // save.
        std::vector<QVariantMap> rows;
        int clh = 0;
        for (const ReceiptLine& l : r.lines) {
            // The code and xh are fixed, so every iteration inserts rows with the same code. ssgc,
            // ssck and zf are written as literals in the statement.
            rows.push_back({{u"code"_s, u"0A01IN202601059999"_s},
                            {u"clh"_s, ++clh},
                            {u"xh"_s, 9999},
                            {u"ondate"_s, day},
                            {u"name"_s, l.name},
                            {u"spec"_s, l.spec},
                            {u"dw"_s, l.dw},
                            {u"sl"_s, 2.5},
                            {u"clid"_s, l.clid},
                            {u"note"_s, l.note},
                            {u"writer"_s, u"admin"_s},
                            {u"djdate"_s, day},
                            {u"sum1"_s, l.sum1.toDouble()},
                            {u"sum2"_s, 2.5 * l.sum1.toDouble()},
                            {u"supp"_s, r.header.supp},
                            {u"gysid"_s, 5},
                            {u"fp"_s, QString()},
                            {u"zp"_s, QString()},
                            {u"ysdh"_s, QString()},
                            {u"zje"_s, 100.0},
                            {u"yfje"_s, 100.0},
                            {u"qkje"_s, 0.0},
                            {u"hsdw"_s, QString()},
                            {u"hsxs"_s, QVariant(QMetaType::fromType<double>())},
                            {u"hssl"_s, 0.0}});
        }
        // One transaction per document; execMany runs the prepared insert once for each of the 20
        // maps.
        Transaction tx(*b.db);
        b.db->execMany(u"INSERT INTO materin (code, clh, xh, ondate, name, spec, dw, sl, clid, note, writer, ssgc, "
                       "ssck, zf, djdate, sum1, sum2, supp, gysid, fp, zp, ysdh, zje, yfje, qkje, hsdw, hsxs, hssl) "
                       "VALUES (:code, :clh, :xh, :ondate, :name, :spec, :dw, :sl, :clid, :note, :writer, 2, 1, 0, "
                       ":djdate, :sum1, :sum2, :supp, :gysid, :fp, :zp, :ysdh, :zje, :yfje, :qkje, :hsdw, :hsxs, "
                       ":hssl)"_s,
                       rows);
        tx.commit();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void saveIssue20(benchmark::State& state, bool postgres)
{
    BenchDb& b = bench(postgres);
    const Issue d = b.issue();
    // An untimed first save, as in saveReceipt20, so the statements are prepared before timing
    // starts.
    saveIssue(*b.s, d);
    RoundTrips trips{state, *b.db};
    for (auto _ : state) {
        b.nextDocument();
        if (!saveIssue(*b.s, d).saved())
            state.SkipWithError("the issue was not saved");
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void plainIssueInsert20(benchmark::State& state, bool postgres)
{
    BenchDb& b = bench(postgres);
    const Issue d = b.issue();
    // Converted by the dialect once, outside the loop, like the receipt insert.
    const QVariant day = b.db->dialect().dateValue(b.clock.today());
    // Unlike the other comparisons, no RoundTrips counter is attached here.
    for (auto _ : state) {
        b.nextDocument();
        std::vector<QVariantMap> rows;
        int llh = 0;
        for (const IssueLine& l : d.lines) {
            rows.push_back({{u"code"_s, u"0A01OU202601059999"_s},
                            {u"llh"_s, ++llh},
                            {u"xh"_s, 9999},
                            {u"ondate"_s, day},
                            {u"name"_s, l.name},
                            {u"spec"_s, l.spec},
                            {u"dw"_s, l.dw},
                            {u"sl"_s, 0.5},
                            {u"clid"_s, l.clid},
                            {u"note"_s, l.note},
                            {u"writer"_s, u"admin"_s},
                            {u"djdate"_s, day},
                            {u"hsdw"_s, QString()},
                            {u"hsxs"_s, QVariant(QMetaType::fromType<double>())},
                            {u"hssl"_s, 0.0},
                            {u"cldj"_s, QVariant(QMetaType::fromType<double>())},
                            {u"llr"_s, d.header.llr},
                            {u"ygid"_s, 3},
                            {u"llbm"_s, d.header.llbm},
                            {u"bmid"_s, 2},
                            {u"dlh"_s, QString()},
                            {u"sgbw"_s, QString()}});
        }
        Transaction tx(*b.db);
        b.db->execMany(u"INSERT INTO materout (code, llh, xh, ondate, name, spec, dw, sl, clid, note, writer, ssgc, "
                       "ssck, zf, djdate, hsdw, hsxs, hssl, cldj, llr, ygid, llbm, bmid, dlh, sgbw) "
                       "VALUES (:code, :llh, :xh, :ondate, :name, :spec, :dw, :sl, :clid, :note, :writer, 2, 1, 0, "
                       ":djdate, :hsdw, :hsxs, :hssl, :cldj, :llr, :ygid, :llbm, :bmid, :dlh, :sgbw)"_s,
                       rows);
        tx.commit();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void confirmTransfer20(benchmark::State& state, bool postgres)
{
    BenchDb& b = bench(postgres);
    const Transfer t = b.transfer();
    // Only the confirmation is timed (by hand: pausing the timer costs more than a confirmation here).
    for (auto _ : state) {
        b.nextDocument();
        // The transfer is saved on every iteration but before start, so only the confirmation
        // falls inside the manual time.
        const SaveOutcome sent = saveTransfer(*b.s, t);
        const auto start = std::chrono::steady_clock::now();
        // If the save fails, the short-circuit skips the confirmation, and the iteration is still
        // timed from start.
        if (!sent.saved() || !confirmTransfer(*b.target, sent.code).saved())
            state.SkipWithError("the transfer was not confirmed");
        // Takes effect only because the registration asks for UseManualTime.
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

// What a confirmation changes, by plain prepared statements: the lines' state and both sides' stock rows.
void plainTransferChanges20(benchmark::State& state, bool postgres)
{
    BenchDb& b = bench(postgres);
    // Confirmed once before timing, so the code and the stock rows of both projects exist for the
    // updates.
    const SaveOutcome sent = saveTransfer(*b.s, b.transfer());
    if (!sent.saved() || !confirmTransfer(*b.target, sent.code).saved())
        state.SkipWithError("the transfer was not confirmed");
    std::vector<QVariantMap> out, in;
    for (int i = 1; i <= kLines; ++i) {
        // Quantities are 0.0, so stock stays the same across iterations while each statement still
        // finds and writes its 20 rows.
        out.push_back({{u"q"_s, 0.0}, {u"q2"_s, 0.0}, {u"c"_s, QString::number(i)}});
        in.push_back({{u"q"_s, 0.0}, {u"q2"_s, 0.0}, {u"c"_s, QString::number(i)}});
    }
    for (auto _ : state) {
        Transaction tx(*b.db);
        // Sets the same transfer's state on every iteration, the row write a confirmation makes.
        b.db->exec(u"UPDATE materall SET zt = 1 WHERE code = :c"_s, {{u"c"_s, sent.code}});
        // The sending side is project 1 (ssgc = 1) and the receiving side is project 2, both in
        // warehouse 1.
        b.db->execMany(u"UPDATE kc SET kcsl = kcsl - :q, dbck = dbck + :q2 WHERE ssgc = 1 AND ssck = 1 AND clid = :c"_s,
                       out);
        b.db->execMany(u"UPDATE kc SET kcsl = kcsl + :q, dbrc = dbrc + :q2 WHERE ssgc = 2 AND ssck = 1 AND clid = :c"_s,
                       in);
        tx.commit();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

// Runs during static initialisation, before main; the benchmark library only runs what is
// registered here.
const bool registered = [] {
    benchmark::RegisterBenchmark("BM_StockReceiptSave20/sqlite", saveReceipt20, false)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_StockPlainInsert20/sqlite", plainInsert20, false)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_StockReceiptScript20/sqlite", scriptReceipt20, false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_AuditRecord/sqlite", auditRecord, false)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_StockIssueSave20/sqlite", saveIssue20, false)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_StockPlainIssueInsert20/sqlite", plainIssueInsert20, false)
        ->Unit(benchmark::kMicrosecond);
    // Manual time, so the untimed saveTransfer in each iteration stays out of the figure.
    benchmark::RegisterBenchmark("BM_StockTransferConfirm20/sqlite", confirmTransfer20, false)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_StockPlainTransferChanges20/sqlite", plainTransferChanges20, false)
        ->Unit(benchmark::kMicrosecond);
    // PostgreSQL variants are added only when CLGL_BENCH_PG is non-empty; SQLite ones are always
    // registered.
    if (!qEnvironmentVariableIsEmpty("CLGL_BENCH_PG")) {
        benchmark::RegisterBenchmark("BM_StockReceiptSave20/postgres", saveReceipt20, true)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_StockPlainInsert20/postgres", plainInsert20, true)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_StockReceiptScript20/postgres", scriptReceipt20, true)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_AuditRecord/postgres", auditRecord, true)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_StockIssueSave20/postgres", saveIssue20, true)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_StockPlainIssueInsert20/postgres", plainIssueInsert20, true)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_StockTransferConfirm20/postgres", confirmTransfer20, true)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_StockPlainTransferChanges20/postgres", plainTransferChanges20, true)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace
