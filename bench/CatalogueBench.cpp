// The material picker over a catalogue of 50,000 materials: building its tree and listing the first
// category, on SQLite and (when CLGL_BENCH_PG names a server) on PostgreSQL.
#include "BenchServer.h"
#include "catalogue/MaterialPickerQuery.h"
#include "db/Database.h"
#include "session/Session.h"
#include "setup/DatabaseSetup.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

using namespace clgl;

namespace {
// 50,000 materials spread over 50 categories gives 1,000 each.
constexpr int kMaterials = 50000;
constexpr int kCategories = 50; // top-level categories, 1,000 materials each

// Categories 1..50 at the top, five sub-categories under each, the materials spread over the top level.
void fillCatalogue(Database& db)
{
    // The deletes and inserts run in one transaction, so the catalogue is replaced as a whole.
    Transaction tx(db);
    db.exec(u"DELETE FROM material"_s);
    db.exec(u"DELETE FROM materialx"_s);
    std::vector<QVariantMap> rows;
    // Sub-category ids continue after the top ids 1..50. Category 1 gets 51..55 and category 2
    // gets 56..60.
    int next = kCategories;
    for (int c = 1; c <= kCategories; ++c) {
        rows.push_back({{u"id"_s, QString::number(c)}, {u"pid"_s, u"-1"_s}, {u"n"_s, u"类别%1"_s.arg(c)}});
        for (int k = 0; k < 5; ++k)
            rows.push_back(
                {{u"id"_s, QString::number(++next)}, {u"pid"_s, QString::number(c)}, {u"n"_s, u"子类%1"_s.arg(next)}});
    }
    db.execMany(u"INSERT INTO material (id, pid, name, mbid) VALUES (:id, :pid, :n, 1)"_s, rows);
    rows.clear();
    for (int i = 1; i <= kMaterials; ++i) {
        // Material i goes under top category (i − 1) % 50 + 1, so 1 goes to 1, 50 to 50 and 51 to
        // 1 again; no material sits under a sub-category. Its price is i % 1000 / 10, so 1234 gets
        // 23.4.
        rows.push_back({{u"id"_s, QString::number(i)},
                        {u"pid"_s, QString::number((i - 1) % kCategories + 1)},
                        {u"n"_s, u"材料%1"_s.arg(i)},
                        {u"s"_s, u"规格%1"_s.arg(i % 97)},
                        {u"p"_s, double(i % 1000) / 10.0}});
    }
    db.execMany(u"INSERT INTO materialx (id, pid, name, spec, unit, price, mbid) "
                "VALUES (:id, :pid, :n, :s, 't', :p, 1)"_s,
                rows);
    tx.commit();
}

void pickerOpen(benchmark::State& state, Database& db, const QString& home)
{
    fillCatalogue(db);
    // The date is fixed, so the runs do not depend on the day they are made.
    FixedClock clock(QDate(2026, 8, 27));
    ScriptedPrompter p;
    Session s(db, p, clock, home);
    s.project.ssgc = 1;
    s.project.ssck = 1;
    s.project.mbid = 1;
    size_t listed = 0;
    for (auto _ : state) {
        // top.front() needs at least one top category; fillCatalogue provides fifty. Each
        // iteration reads the top level, the first category's sub-categories and its materials.
        const auto top = pickerTopCategories(s, PickMode::Catalogue);
        const auto subs = subCategories(s, top.front().id);
        const auto rows = pickerMaterials(s, PickMode::Catalogue, top.front().id);
        listed = rows.size();
        benchmark::DoNotOptimize(subs.size());
    }
    // The counter keeps the number of materials listed by the last iteration.
    state.counters[u"materials_listed"_s.toStdString()] = double(listed);
}

} // namespace

static void BM_PickerTreeAndFirstCategory_Sqlite(benchmark::State& state)
{
    QTemporaryDir home;
    auto db = Database::open(ConnectionParams::sqlite(QDir(home.path()).filePath(u"b.db"_s)));
    initDatabase(*db, {home.path(), u"a"_s, u"b"_s});
    pickerOpen(state, *db, home.path());
}
BENCHMARK(BM_PickerTreeAndFirstCategory_Sqlite)->Unit(benchmark::kMillisecond);

static void BM_PickerTreeAndFirstCategory_Postgres(benchmark::State& state)
{
    // Without a server the benchmark is skipped with an error rather than run.
    const auto server = bench::benchServer();
    if (!server) {
        state.SkipWithError("CLGL_BENCH_PG is not set");
        return;
    }
    const QString name = u"clgl_bench_catalogue"_s;
    {
        auto admin = Database::open(*server);
        // The database is dropped with FORCE even if it has open connections and then created
        // again, so a leftover from an earlier run is replaced.
        admin->exec(u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(name));
        admin->exec(u"CREATE DATABASE %1"_s.arg(name));
    }
    QTemporaryDir home;
    ConnectionParams p = *server;
    p.database = name;
    {
        // This handle is scoped so it is destroyed before the database is dropped below.
        auto db = Database::open(p);
        initDatabase(*db, {home.path(), u"a"_s, u"b"_s});
        pickerOpen(state, *db, home.path());
    }
    // A new connection to the server's own database drops the benchmark database afterwards.
    auto admin = Database::open(*server);
    admin->exec(u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(name));
}
BENCHMARK(BM_PickerTreeAndFirstCategory_Postgres)->Unit(benchmark::kMillisecond);
