// The material picker over a catalogue of 50,000 materials: building its tree and listing the first
// category, on SQLite and (when CLGL_BENCH_PG names a server) on PostgreSQL.
#include "catalogue/MaterialPickerQuery.h"
#include "db/Database.h"
#include "db/DatabaseSetup.h"
#include "session/Session.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace clgl;

namespace {
constexpr int kMaterials = 50000;
constexpr int kCategories = 50; // top-level categories, 1,000 materials each

// Categories 1..50 at the top, five sub-categories under each, the materials spread over the top level.
void fillCatalogue(Database& db)
{
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM material"));
    db.exec(QStringLiteral("DELETE FROM materialx"));
    std::vector<QVariantMap> rows;
    int next = kCategories;
    for (int c = 1; c <= kCategories; ++c) {
        rows.push_back({{QStringLiteral("id"), QString::number(c)},
                        {QStringLiteral("pid"), QStringLiteral("-1")},
                        {QStringLiteral("n"), QStringLiteral("类别%1").arg(c)}});
        for (int k = 0; k < 5; ++k)
            rows.push_back({{QStringLiteral("id"), QString::number(++next)},
                            {QStringLiteral("pid"), QString::number(c)},
                            {QStringLiteral("n"), QStringLiteral("子类%1").arg(next)}});
    }
    db.execMany(QStringLiteral("INSERT INTO material (id, pid, name, mbid) VALUES (:id, :pid, :n, 1)"), rows);
    rows.clear();
    for (int i = 1; i <= kMaterials; ++i) {
        rows.push_back({{QStringLiteral("id"), QString::number(i)},
                        {QStringLiteral("pid"), QString::number((i - 1) % kCategories + 1)},
                        {QStringLiteral("n"), QStringLiteral("材料%1").arg(i)},
                        {QStringLiteral("s"), QStringLiteral("规格%1").arg(i % 97)},
                        {QStringLiteral("p"), double(i % 1000) / 10.0}});
    }
    db.execMany(QStringLiteral("INSERT INTO materialx (id, pid, name, spec, unit, price, mbid) "
                               "VALUES (:id, :pid, :n, :s, 't', :p, 1)"),
                rows);
    tx.commit();
}

void pickerOpen(benchmark::State& state, Database& db, const QString& home)
{
    fillCatalogue(db);
    FixedClock clock(QDate(2026, 8, 27));
    ScriptedPrompter p;
    Session s(db, p, clock, home);
    s.ssgc = QStringLiteral("1");
    s.ssck = 1;
    s.mbid = QStringLiteral("1");
    size_t listed = 0;
    for (auto _ : state) {
        const auto top = pickerTopCategories(s, PickMode::Catalogue);
        const auto subs = subCategories(s, top.front().id);
        const auto rows = pickerMaterials(s, PickMode::Catalogue, top.front().id);
        listed = rows.size();
        benchmark::DoNotOptimize(subs.size());
    }
    state.counters[QStringLiteral("materials_listed").toStdString()] = double(listed);
}

std::optional<ConnectionParams> benchServer()
{
    const QString spec = qEnvironmentVariable("CLGL_BENCH_PG");
    if (spec.isEmpty())
        return std::nullopt;
    ConnectionParams p;
    p.engine = Engine::Postgres;
    p.database = QStringLiteral("postgres");
    for (const QString& part : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString key = part.section(QLatin1Char('='), 0, 0), value = part.section(QLatin1Char('='), 1);
        if (key == QStringLiteral("host"))
            p.host = value;
        else if (key == QStringLiteral("port"))
            p.port = value.toInt();
        else if (key == QStringLiteral("user"))
            p.user = value;
        else if (key == QStringLiteral("password"))
            p.password = value;
    }
    return p;
}
} // namespace

static void BM_PickerTreeAndFirstCategory_Sqlite(benchmark::State& state)
{
    QTemporaryDir home;
    auto db = Database::open(ConnectionParams::sqlite(QDir(home.path()).filePath(QStringLiteral("b.db"))));
    initDatabase(*db, {home.path(), QStringLiteral("a"), QStringLiteral("b")});
    pickerOpen(state, *db, home.path());
}
BENCHMARK(BM_PickerTreeAndFirstCategory_Sqlite)->Unit(benchmark::kMillisecond);

static void BM_PickerTreeAndFirstCategory_Postgres(benchmark::State& state)
{
    const auto server = benchServer();
    if (!server) {
        state.SkipWithError("CLGL_BENCH_PG is not set");
        return;
    }
    const QString name = QStringLiteral("clgl_bench_catalogue");
    {
        auto admin = Database::open(*server);
        admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        admin->exec(QStringLiteral("CREATE DATABASE %1").arg(name));
    }
    QTemporaryDir home;
    ConnectionParams p = *server;
    p.database = name;
    {
        auto db = Database::open(p);
        initDatabase(*db, {home.path(), QStringLiteral("a"), QStringLiteral("b")});
        pickerOpen(state, *db, home.path());
    }
    auto admin = Database::open(*server);
    admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}
BENCHMARK(BM_PickerTreeAndFirstCategory_Postgres)->Unit(benchmark::kMillisecond);
