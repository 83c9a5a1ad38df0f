#pragma once
// The generated project the analysis and query benchmarks share: built once per engine per process
// (CLGL_BENCH_SCALE, e.g. 0.05, shrinks it for trial runs), with the administrator's session on it, and the
// helpers that read statements the way a window does.
#include "BenchServer.h"
#include "db/Database.h"
#include "session/Clock.h"
#include "session/ConnectionSettings.h"
#include "session/Prompter.h"
#include "session/Session.h"
#include "setup/DatabaseSetup.h"
#include "setup/ProjectGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace clgl::bench {

using namespace Qt::StringLiterals;

inline double scaleOf(const char* variable)
{
    bool ok = false;
    const double v = qEnvironmentVariable(variable).toDouble(&ok);
    return ok && v > 0 && v <= 1 ? v : 1.0;
}
// The whole project's size; CLGL_BENCH_LINE_SCALE shrinks only its document lines (the same stock rows
// over fewer lines, to see what grows with the lines).
inline double scale()
{
    return scaleOf("CLGL_BENCH_SCALE");
}
inline double lineScale()
{
    return scale() * scaleOf("CLGL_BENCH_LINE_SCALE");
}

// The generated project on one engine, built once per process.
struct AnalysisDb {
    QTemporaryDir home;
    ConnectionParams params;
    std::unique_ptr<Database> admin; // PostgreSQL: the server's own database, to drop ours at the end
    std::unique_ptr<Database> db;
    FixedClock clock{QDate(2026, 12, 31)};
    ScriptedPrompter prompt{false};
    std::unique_ptr<Session> s;
    GeneratedProject project;
    double generateSeconds = 0;
    qint64 stockRows = 0, receiptLines = 0;

    explicit AnalysisDb(bool postgres)
    {
        if (!postgres) {
            params = ConnectionParams::sqlite(QDir(home.path()).filePath(u"analysis.db"_s));
        } else {
            params = *benchServer();
            admin = Database::open(params);
            params.database = u"clgl_bench_analysis_%1"_s.arg(QCoreApplication::applicationPid());
            admin->exec(u"DROP DATABASE IF EXISTS "_s + params.database);
            admin->exec(u"CREATE DATABASE "_s + params.database);
        }
        db = Database::open(params);
        initDatabase(*db, {home.path(), u"admin"_s, u"bench-pass"_s});
        prepareConnection(*db); // the work tables of this connection, as a signed-in seat has them

        GenerateOptions o;
        o.materials = std::max(1, int(50000 * scale()));
        o.receipts = int(1000000 * lineScale());
        o.issues = int(500000 * lineScale());
        QElapsedTimer t;
        t.start();
        project = generateProject(*db, o);
        generateSeconds = double(t.elapsed()) / 1000.0;
        stockRows = db->scalar(u"SELECT count(*) FROM kc WHERE ssgc = :g AND ssck = :k"_s,
                               {{u"g"_s, project.xmid}, {u"k"_s, project.ckid}})
                        .toLongLong();
        receiptLines = db->scalar(u"SELECT count(*) FROM materin"_s).toLongLong();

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
    ~AnalysisDb()
    {
        s.reset();
        db.reset();
        if (admin)
            admin->exec(u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(params.database));
    }

    QVariantMap here() const { return {{u"g"_s, project.xmid}, {u"k"_s, project.ckid}}; }
};

inline std::unique_ptr<AnalysisDb> g_dbs[2];

inline AnalysisDb& fixture(bool postgres)
{
    auto& d = g_dbs[postgres ? 1 : 0];
    if (!d) {
        d = std::make_unique<AnalysisDb>(postgres);
        // Closed while the application object still exists.
        qAddPostRoutine([] {
            g_dbs[0].reset();
            g_dbs[1].reset();
        });
    }
    return *d;
}

inline void describe(benchmark::State& state, const AnalysisDb& b)
{
    state.counters["stock_rows"] = double(b.stockRows);
    state.counters["receipt_lines"] = double(b.receiptLines);
    state.counters["generate_s"] = b.generateSeconds;
}

// Reads every row of a statement, as a window would.
inline qint64 readAll(QSqlQuery& q)
{
    qint64 n = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++n;
    }
    return n;
}

// The plain reference of a benchmark: one statement run and every row read per iteration.
inline void plainRead(benchmark::State& state, AnalysisDb& b, const QString& sql, const QVariantMap& binds)
{
    qint64 rows = 0;
    for (auto _ : state) {
        QSqlQuery q = b.db->exec(sql, binds);
        rows = readAll(q);
    }
    describe(state, b);
    state.counters["rows"] = double(rows);
}

inline QSqlQuery prepared(Database& db, const QString& sql)
{
    QSqlQuery q(db.handle());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(u"prepare failed"_s, sql);
    return q;
}

inline void run(QSqlQuery& q)
{
    if (!q.exec())
        throw DbError(u"exec failed"_s, q.lastQuery());
}

// Registers each benchmark on SQLite and, with CLGL_BENCH_PG, on PostgreSQL ("name/sqlite", "name/postgres").
using EngineBench = void (*)(benchmark::State&, bool postgres);
inline bool registerOnEngines(std::initializer_list<std::pair<const char*, EngineBench>> benches)
{
    const bool pg = !qEnvironmentVariableIsEmpty("CLGL_BENCH_PG");
    for (const bool postgres : {false, true}) {
        if (postgres && !pg)
            continue;
        for (const auto& [name, fn] : benches) {
            const std::string full = std::string(name) + (postgres ? "/postgres" : "/sqlite");
            benchmark::RegisterBenchmark(full.c_str(), fn, postgres)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.5)
                ->UseRealTime();
        }
    }
    return true;
}

} // namespace clgl::bench
