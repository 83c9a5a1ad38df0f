#include "db/Database.h"
#include "db/DatabaseSetup.h"
#include "db/Dialect.h"
#include "session/Numbering.h"
#include "session/Session.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace clgl;

// Drawing a document number on a day that already has many documents.
static void BM_NewDocumentNumber(benchmark::State& state)
{
    QTemporaryDir home;
    auto db = Database::open(ConnectionParams::sqlite(QDir(home.path()).filePath(QStringLiteral("b.db"))));
    initDatabase(*db, {home.path(), QStringLiteral("a"), QStringLiteral("b")});
    FixedClock clock(QDate(2026, 1, 5));
    ScriptedPrompter p;
    Session s(*db, p, clock, home.path());
    s.ssgc = QStringLiteral("1");
    s.ssck = 1;
    s.djsb = QStringLiteral("0001");
    std::vector<QVariantMap> rows;
    for (int i = 1; i <= state.range(0); ++i)
        rows.push_back({{QStringLiteral("c"), composeDocNo(s.djsb, QStringLiteral("IN"), clock.today(), i % 9999 + 1)},
                        {QStringLiteral("x"), i % 9999 + 1},
                        {QStringLiteral("d"), db->dialect().dateValue(clock.today().addDays(-(i % 30)))}});
    {
        Transaction tx(*db);
        db->execMany(QStringLiteral("INSERT INTO materin (code, xh, djdate, ssgc, ssck) VALUES (:c, :x, :d, 1, 1)"),
                     rows);
        tx.commit();
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(newdjh(s, QStringLiteral("materin")));
}
BENCHMARK(BM_NewDocumentNumber)->Arg(1000)->Arg(50000);
