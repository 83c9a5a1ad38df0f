/*
 * Times drawing a new document number for materin with newdjh, in a SQLite database prefilled with
 * state.range(0) receipt rows (1,000 or 50,000) of project 1 and warehouse 1; all setup happens
 * before the timed loop.
 */
#include "db/Database.h"
#include "db/Dialect.h"
#include "session/Numbering.h"
#include "session/Session.h"
#include "setup/DatabaseSetup.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

using namespace clgl;

// Drawing a document number on a day that already has many documents.
static void BM_NewDocumentNumber(benchmark::State& state)
{
    QTemporaryDir home;
    auto db = Database::open(ConnectionParams::sqlite(QDir(home.path()).filePath(u"b.db"_s)));
    initDatabase(*db, {home.path(), u"a"_s, u"b"_s});
    FixedClock clock(QDate(2026, 1, 5));
    ScriptedPrompter p;
    Session s(*db, p, clock, home.path());
    s.project.ssgc = 1;
    s.project.ssck = 1;
    s.project.djsb = u"0001"_s;
    std::vector<QVariantMap> rows;
    // Sequence numbers cycle through 1..9999 (i = 9998 gives 9999, i = 9999 wraps to 1) and dates
    // spread over the last 30 days, while every code is composed with today's date, so at 50,000
    // rows codes repeat.
    for (int i = 1; i <= state.range(0); ++i)
        rows.push_back({{u"c"_s, composeDocNo(s.project.djsb, u"IN"_s, clock.today(), i % 9999 + 1)},
                        {u"x"_s, i % 9999 + 1},
                        {u"d"_s, db->dialect().dateValue(clock.today().addDays(-(i % 30)))}});
    {
        Transaction tx(*db);
        db->execMany(u"INSERT INTO materin (code, xh, djdate, ssgc, ssck) VALUES (:c, :x, :d, 1, 1)"_s, rows);
        tx.commit();
    }
    // The drawn number is never inserted, so every iteration sees the same rows.
    for (auto _ : state)
        benchmark::DoNotOptimize(newdjh(s, u"materin"_s));
}
BENCHMARK(BM_NewDocumentNumber)->Arg(1000)->Arg(50000);
