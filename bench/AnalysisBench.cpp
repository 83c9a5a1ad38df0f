// The analyses on a generated project (50,000 stock rows, 1,000,000 receipt lines, 500,000 issue lines,
// returns and transfers over three years), each next to the best plain set-based SQL for the same result
// and next to a loop over the stock rows, in the same run: the stock query's first (valuing) query, the
// monthly usage over a year and the administrator's valuation of every stock row.
// CLGL_BENCH_SCALE (e.g. 0.05) shrinks the project for trial runs, CLGL_BENCH_LINE_SCALE only its lines;
// CLGL_BENCH_PG adds PostgreSQL.
#include "GeneratedBench.h"
#include "analysis/MonthlyUsage.h"
#include "analysis/StockQuery.h"
#include "catalogue/MaterialPickerQuery.h"
#include "projects/ProjectOpening.h"
#include "stock/StockQueries.h"

#include <cmath>

using namespace Qt::StringLiterals;

using namespace clgl;
using namespace clgl::bench;

namespace {

// With argument 1 every price of the project (or of the database) is cleared before each run, untimed, so
// every row is written; with 0 the prices are already right and a valuation finds nothing to change.
void clearPrices(benchmark::State& state, AnalysisDb& b, bool wholeDatabase)
{
    // Argument 0 returns here without touching any row, so the run values prices that are already
    // right; only the StockQuery and Admin benchmarks register this argument, and they are the
    // only callers.
    if (state.range(0) == 0)
        return;
    // The UPDATE that clears the prices is kept out of the measured time; PauseTiming and
    // ResumeTiming must stay paired inside the loop body.
    state.PauseTiming();
    // The whole-database form clears every kc row of every project and is used by the
    // administrator's valuation; the other form clears only the project and warehouse bound by
    // b.here().
    if (wholeDatabase)
        b.db->exec(u"UPDATE kc SET dj = 0, kcje = 0"_s);
    else
        b.db->exec(u"UPDATE kc SET dj = 0, kcje = 0 WHERE ssgc = :g AND ssck = :k"_s, b.here());
    state.ResumeTiming();
}

// ---- the stock query's first query: valuation, amounts and the listed rows with their levels ----

const QString kStockList = u"SELECT k.clmc, k.dj, k.dw, k.gg, k.jcsl, k.ccsl, k.fcsl, k.dbrc, k.dbck, k.thsl, k.pysl, "
                           "k.pksl, k.kcsl, k.kcje, k.clid, j.zdyj, j.jhyj, j.zxyj FROM kc k LEFT JOIN cljh j ON "
                           "j.clid = k.clid AND j.ssgc = k.ssgc AND j.ssck = k.ssck WHERE k.ssgc = :g AND k.ssck = :k "
                           "AND COALESCE(k.kcsl, 0) <> 0 ORDER BY k.clmc, k.gg, k.clid"_s;

// Each iteration clears the prices if asked, builds a new StockQuery and runs it with an empty
// argument; the rows counter keeps the last run's row count, or 0 when the run gives nothing back.
void stockQueryService(benchmark::State& state, bool postgres)
{
    AnalysisDb& b = fixture(postgres);
    size_t rows = 0;
    for (auto _ : state) {
        clearPrices(state, b, false);
        StockQuery q(*b.s);
        const auto r = q.run({});
        rows = r ? r->table.rows.size() : 0;
    }
    describe(state, b);
    state.counters["rows"] = double(rows);
}

// The plain alternative to stockQueryService: one set-based UPDATE in a transaction, then the same
// list read that stockQueryRowLoop ends with.
void stockQueryPlainSql(benchmark::State& state, bool postgres)
{
    AnalysisDb& b = fixture(postgres);
    const Dialect& dl = b.db->dialect();
    // One aggregate UPDATE over the covering index that writes the rows whose values change, then one
    // joined read. (Rows without receipts keep their price: the generated project has none.)
    const QString dj = dl.roundTo(u"v.p"_s, 4), kcje = dl.roundTo(u"%1 * COALESCE(kc.kcsl, 0)"_s.arg(dj), 2);
    // The price is SUM(sum2) / SUM(sl) over the project's non-void receipts per material, and
    // HAVING drops materials whose sums are zero so nothing divides by zero. QString::arg fills
    // every %1 and %2, so the SET and the change test use the same expressions, and IS DISTINCT
    // FROM writes only rows whose values change. For example, sl 10 and 30 with sum2 50 and 170
    // give 220 / 40 = 5.5, and with kcsl 12 kcje becomes 66.00.
    const QString value =
        u"UPDATE kc SET dj = %1, kcje = %2 FROM (SELECT clid, SUM(sum2) / SUM(sl) AS p FROM materin WHERE ssgc = :g "
        "AND ssck = :k AND COALESCE(zf, 0) <> 1 GROUP BY clid HAVING SUM(sl) <> 0 AND SUM(sum2) <> 0) v "
        "WHERE kc.ssgc = :g AND kc.ssck = :k AND kc.clid = v.clid AND (kc.dj IS DISTINCT FROM %1 OR "
        "kc.kcje IS DISTINCT FROM %2)"_s.arg(dj, kcje);
    qint64 rows = 0;
    for (auto _ : state) {
        clearPrices(state, b, false);
        {
            // The transaction is scoped to the UPDATE, so the list read below runs after the
            // commit.
            Transaction tx(*b.db);
            b.db->exec(value, b.here());
            tx.commit();
        }
        // This lists only rows with a nonzero kcsl, with their cljh levels, in the order clmc, gg,
        // clid.
        QSqlQuery q = b.db->exec(kStockList, b.here());
        rows = readAll(q);
    }
    describe(state, b);
    state.counters["rows"] = double(rows);
}

// The row-by-row alternative: read the stock rows, sum the receipts of each one with its own
// query, and write only the rows that change.
void stockQueryRowLoop(benchmark::State& state, bool postgres)
{
    AnalysisDb& b = fixture(postgres);
    qint64 rows = 0;
    // Each stock row's current dj and kcje are kept so that an unchanged row can be skipped
    // without writing it.
    struct StockRow {
        QString clid;
        double kcsl, dj, kcje;
    };
    for (auto _ : state) {
        clearPrices(state, b, false);
        {
            Transaction tx(*b.db);
            // All the project's stock rows are copied into memory before any sums or writes run,
            // so kc is never updated while this result is still being read.
            QSqlQuery ids =
                b.db->exec(u"SELECT clid, kcsl, dj, kcje FROM kc WHERE ssgc = :g AND ssck = :k"_s, b.here());
            std::vector<StockRow> stock;
            while (ids.next())
                stock.push_back({ids.value(0).toString(), ids.value(1).toDouble(), ids.value(2).toDouble(),
                                 ids.value(3).toDouble()});
            // The two statements are prepared once and run once per stock row with positional
            // binds.
            QSqlQuery sums = prepared(*b.db, u"SELECT SUM(sl), SUM(sum2) FROM materin WHERE ssgc = ? AND ssck = ? "
                                             "AND clid = ? AND COALESCE(zf, 0) <> 1"_s);
            QSqlQuery write =
                prepared(*b.db, u"UPDATE kc SET dj = ?, kcje = ? WHERE ssgc = ? AND ssck = ? AND clid = ?"_s);
            for (const StockRow& k : stock) {
                sums.bindValue(0, b.project.xmid);
                sums.bindValue(1, b.project.ckid);
                sums.bindValue(2, k.clid);
                run(sums);
                double dj = 0;
                // With no receipts, or a zero quantity or amount sum, dj stays 0 and the row is
                // written as 0. Otherwise the average is rounded to four places: 100 / 3 gives
                // 33.3333.
                if (sums.next() && sums.value(0).toDouble() != 0 && sums.value(1).toDouble() != 0)
                    dj = std::round(sums.value(1).toDouble() / sums.value(0).toDouble() * 10000) / 10000;
                // The result is released before the write runs and before the next row executes
                // the same prepared query again.
                sums.finish();
                // kcje is taken from the rounded price and rounded to cents. For example, 33.3333
                // × 3 = 99.9999, which becomes 100.00.
                const double kcje = std::round(dj * k.kcsl * 100) / 100;
                // This matches the IS DISTINCT FROM test of the plain UPDATE: a row that already
                // holds both values is not written.
                if (dj == k.dj && kcje == k.kcje)
                    continue;
                write.bindValue(0, dj);
                write.bindValue(1, kcje);
                write.bindValue(2, b.project.xmid);
                write.bindValue(3, b.project.ckid);
                write.bindValue(4, k.clid);
                run(write);
            }
            // All writes of a run are committed together.
            tx.commit();
        }
        QSqlQuery q = b.db->exec(kStockList, b.here());
        rows = readAll(q);
    }
    describe(state, b);
    state.counters["rows"] = double(rows);
}

// ---- monthly usage over the last year ----

const QDate kYearFrom(2026, 1, 1), kYearTo(2026, 12, 31);

// These are the binds of the project plus :a and :b, the year's first and last day in the form the
// engine's dialect gives.
QVariantMap yearBinds(const AnalysisDb& b)
{
    QVariantMap m = b.here();
    m.insert(u"a"_s, b.db->dialect().dateValue(kYearFrom));
    m.insert(u"b"_s, b.db->dialect().dateValue(kYearTo));
    return m;
}

// This reads the clmx table that usageRowLoop fills, in its column order.
const QString kUsageRead = u"SELECT clmc, spec, dw, rksl, rkje, pjdj, cksl, fksl, drsl, dcsl, pysl, pksl, thsl, dykc, "
                           "clid FROM clmx ORDER BY clmc, spec, clid"_s;

// Each iteration runs monthlyUsage for the fixed year; the rows counter keeps the last run's row
// count, or 0 when it gives nothing back.
void usageService(benchmark::State& state, bool postgres)
{
    AnalysisDb& b = fixture(postgres);
    size_t rows = 0;
    for (auto _ : state) {
        UsageQuery q;
        q.from = kYearFrom;
        q.to = kYearTo;
        const auto r = monthlyUsage(*b.s, q);
        rows = r ? r->table.rows.size() : 0;
    }
    describe(state, b);
    state.counters["rows"] = double(rows);
}

void usagePlainSql(benchmark::State& state, bool postgres)
{
    AnalysisDb& b = fixture(postgres);
    // Each kind summed per material on its own, then the sums put side by side.
    const QString live = u" AND COALESCE(zf, 0) <> 1 AND ondate BETWEEN :a AND :b GROUP BY clid"_s;
    const QString here = u" WHERE ssgc = :g AND ssck = :k"_s;
    // Each branch fills only its own column and writes 0.0 in the others, so the UNION ALL columns
    // line up. A transfer counts inward when its destination is this project and warehouse, and
    // outward only when its source is here but its destination is not, so a transfer within the
    // same place counts only inward. The pd branch has no zf condition and takes its name from
    // clmc.
    const QString sums =
        u"SELECT clid, MAX(name) AS name, MAX(spec) AS spec, MAX(dw) AS dw, SUM(sl) AS rksl, SUM(sum2) AS rkje, "
        "0.0 AS cksl, 0.0 AS fksl, 0.0 AS drsl, 0.0 AS dcsl, 0.0 AS pysl, 0.0 AS pksl, 0.0 AS thsl FROM materin"_s +
        here + live +
        u" UNION ALL SELECT clid, MAX(name), MAX(spec), MAX(dw), 0.0, 0.0, SUM(sl), 0.0, 0.0, 0.0, 0.0, 0.0, 0.0 "
        "FROM materout"_s +
        here + live +
        u" UNION ALL SELECT clid, MAX(name), MAX(spec), MAX(dw), 0.0, 0.0, 0.0, SUM(sl), 0.0, 0.0, 0.0, 0.0, 0.0 "
        "FROM materre"_s +
        here + live +
        u" UNION ALL SELECT clid, MAX(name), MAX(spec), MAX(dw), 0.0, 0.0, 0.0, 0.0, SUM(sl), 0.0, 0.0, 0.0, 0.0 "
        "FROM materall WHERE drgc = :g AND drck = :k AND zt = 1"_s +
        live +
        u" UNION ALL SELECT clid, MAX(name), MAX(spec), MAX(dw), 0.0, 0.0, 0.0, 0.0, 0.0, SUM(sl), 0.0, 0.0, 0.0 "
        "FROM materall WHERE ssgc = :g AND ssck = :k AND zt = 1 AND NOT (COALESCE(drgc, 0) = :g AND "
        "COALESCE(drck, 0) = :k)"_s +
        live +
        u" UNION ALL SELECT clid, MAX(clmc), MAX(spec), MAX(dw), 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, SUM(COALESCE(pysl, 0)), "
        "SUM(COALESCE(pksl, 0)), 0.0 FROM pd WHERE ssgc = :g AND ssck = :k AND ondate BETWEEN :a AND :b GROUP BY clid"
        " UNION ALL SELECT clid, MAX(name), MAX(spec), MAX(dw), 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, SUM(sl) "
        "FROM materth"_s +
        here + live;
    // The branch rows are summed per material. The average price is 0 unless both rksl and rkje
    // are nonzero, and the last column before clid is the balance. For example, rksl 100, cksl 40,
    // fksl 5, drsl 10, dcsl 20, pysl 2, pksl 1 and thsl 3 give 100 − 40 + 5 + 10 − 20 + 2 + 1 − 3
    // = 55.
    const QString read =
        u"SELECT name, spec, dw, rksl, rkje, CASE WHEN rksl <> 0 AND rkje <> 0 THEN rkje / rksl ELSE 0 END, "
        "cksl, fksl, drsl, dcsl, pysl, pksl, thsl, rksl - cksl + fksl + drsl - dcsl + pysl + pksl - thsl, clid FROM "
        "(SELECT clid, MAX(name) AS name, MAX(spec) AS spec, MAX(dw) AS dw, SUM(rksl) AS rksl, SUM(rkje) AS rkje, "
        "SUM(cksl) AS cksl, SUM(fksl) AS fksl, SUM(drsl) AS drsl, SUM(dcsl) AS dcsl, SUM(pysl) AS pysl, "
        "SUM(pksl) AS pksl, SUM(thsl) AS thsl FROM ("_s +
        sums + u") u GROUP BY clid) t ORDER BY name, spec, clid"_s;
    const QVariantMap binds = yearBinds(b);
    plainRead(state, b, read, binds);
}

// The row-by-row alternative: for each stock row, one statement with nine scalar subqueries, then
// one INSERT into clmx.
void usageRowLoop(benchmark::State& state, bool postgres)
{
    AnalysisDb& b = fixture(postgres);
    // The placeholders are %1 the summed column, %2 the table and %3 the place filter. COALESCE
    // turns a material without rows into 0 rather than NULL, so the zero test below works.
    const QString sum = u"(SELECT COALESCE(SUM(%1), 0) FROM %2 WHERE %3 AND clid = :c AND COALESCE(zf, 0) <> 1 AND "
                        "ondate BETWEEN :a AND :b)"_s;
    const QString here = u"ssgc = :g AND ssck = :k"_s;
    // The nine values come in this order: receipt quantity, receipt amount, issued, returned,
    // transfer in, transfer out, pysl, pksl, thsl. This is the order v[0]..v[8] is read in.
    const QString perMaterial =
        u"SELECT "_s + sum.arg(u"sl"_s, u"materin"_s, here) + u", "_s + sum.arg(u"sum2"_s, u"materin"_s, here) +
        u", "_s + sum.arg(u"sl"_s, u"materout"_s, here) + u", "_s + sum.arg(u"sl"_s, u"materre"_s, here) + u", "_s +
        sum.arg(u"sl"_s, u"materall"_s, u"drgc = :g AND drck = :k AND zt = 1"_s) + u", "_s +
        sum.arg(u"sl"_s, u"materall"_s,
                u"ssgc = :g AND ssck = :k AND zt = 1 AND NOT (COALESCE(drgc, 0) = :g AND COALESCE(drck, 0) = :k)"_s) +
        u", (SELECT COALESCE(SUM(pysl), 0) FROM pd WHERE ssgc = :g AND ssck = :k AND clid = :c AND ondate BETWEEN :a "
        "AND :b), (SELECT COALESCE(SUM(pksl), 0) FROM pd WHERE ssgc = :g AND ssck = :k AND clid = :c AND ondate "
        "BETWEEN :a AND :b), "_s +
        sum.arg(u"sl"_s, u"materth"_s, here);
    const QVariantMap binds = yearBinds(b);
    qint64 rows = 0;
    for (auto _ : state) {
        {
            Transaction tx(*b.db);
            // clmx is emptied inside the same transaction, so every run starts from an empty table
            // and the final read sees only this run's rows.
            b.db->exec(b.db->dialect().emptyTable(u"clmx"_s));
            QSqlQuery ids = b.db->exec(u"SELECT clid, clmc, gg, dw FROM kc WHERE ssgc = :g AND ssck = :k"_s, b.here());
            std::vector<QVariantList> stock;
            while (ids.next())
                stock.push_back({ids.value(0), ids.value(1), ids.value(2), ids.value(3)});
            // The named placeholders are rebound for every material, each key taking a ':' prefix,
            // with :c set to the material's clid.
            QSqlQuery read = prepared(*b.db, perMaterial);
            QSqlQuery write =
                prepared(*b.db, u"INSERT INTO clmx (clid, clmc, spec, dw, rksl, rkje, pjdj, cksl, fksl, "
                                "drsl, dcsl, pysl, pksl, thsl, dykc) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                "?, ?, ?, ?, ?)"_s);
            for (const QVariantList& m : stock) {
                for (auto it = binds.cbegin(); it != binds.cend(); ++it)
                    read.bindValue(u':' + it.key(), it.value());
                read.bindValue(u":c"_s, m[0]);
                run(read);
                // A select made only of scalar subqueries normally gives one row; the material is
                // skipped if none comes back.
                if (!read.next())
                    continue;
                double v[9];
                for (int i = 0; i < 9; ++i)
                    v[i] = read.value(i).toDouble();
                read.finish();
                const double rksl = v[0], rkje = v[1], cksl = v[2], fksl = v[3], drsl = v[4], dcsl = v[5], pysl = v[6],
                             pksl = v[7], thsl = v[8];
                // A material with no movement in the year gets no clmx row, as the grouped
                // branches of the plain SQL give none either.
                if (rksl == 0 && cksl == 0 && fksl == 0 && drsl == 0 && dcsl == 0 && pysl == 0 && pksl == 0 &&
                    thsl == 0)
                    continue;
                // The values follow the INSERT's column order; the average price uses the same
                // zero guard and the last value the same balance as the plain SQL.
                const QVariantList row = {
                    m[0], m[1], m[2], m[3], rksl, rkje, rksl != 0 && rkje != 0 ? rkje / rksl : 0.0,           cksl,
                    fksl, drsl, dcsl, pysl, pksl, thsl, rksl - cksl + fksl + drsl - dcsl + pysl + pksl - thsl};
                for (int i = 0; i < row.size(); ++i)
                    write.bindValue(i, row[i]);
                run(write);
            }
            tx.commit();
        }
        QSqlQuery q = b.db->exec(kUsageRead);
        rows = readAll(q);
    }
    describe(state, b);
    state.counters["rows"] = double(rows);
}

// ---- the administrator's valuation of every stock row ----

void adminService(benchmark::State& state, bool postgres)
{
    AnalysisDb& b = fixture(postgres);
    for (auto _ : state) {
        clearPrices(state, b, true);
        // The administrator's valuation covers the whole database; the counter after the loop is
        // the count of all kc rows, not of the rows written.
        valueAllStock(*b.s);
    }
    describe(state, b);
    state.counters["rows"] = b.db->scalar(u"SELECT count(*) FROM kc"_s).toDouble();
}

void adminPlainSql(benchmark::State& state, bool postgres)
{
    AnalysisDb& b = fixture(postgres);
    const Dialect& dl = b.db->dialect();
    // Grouping by ssgc, ssck and clid values every project at once. Here kcje rounds kcsl × the
    // unrounded price to four places, while the stock query rounds to cents from the rounded
    // price. For example, with p = 1/3 and kcsl 7 this gives 2.3333, while the stock query gives
    // 2.33.
    const QString sql = u"UPDATE kc SET dj = %1, kcje = %2 FROM (SELECT ssgc, ssck, clid, SUM(sum2) / SUM(sl) AS p "
                        "FROM materin WHERE COALESCE(zf, 0) <> 1 GROUP BY ssgc, ssck, clid HAVING SUM(sl) <> 0 AND "
                        "SUM(sum2) <> 0) v WHERE kc.ssgc = v.ssgc AND kc.ssck = v.ssck AND kc.clid = v.clid AND "
                        "(kc.dj IS DISTINCT FROM %1 OR kc.kcje IS DISTINCT FROM %2)"_s.arg(
                            dl.roundTo(u"v.p"_s, 4), dl.roundTo(u"COALESCE(kc.kcsl, 0) * v.p"_s, 4));
    for (auto _ : state) {
        clearPrices(state, b, true);
        Transaction tx(*b.db);
        b.db->exec(sql);
        tx.commit();
    }
    describe(state, b);
}

// The row-by-row alternative to adminPlainSql over every kc row of every project.
void adminRowLoop(benchmark::State& state, bool postgres)
{
    AnalysisDb& b = fixture(postgres);
    for (auto _ : state) {
        clearPrices(state, b, true);
        Transaction tx(*b.db);
        // Every stock row is read into memory before the per-row sums and writes run.
        QSqlQuery all = b.db->exec(u"SELECT ssgc, ssck, clid, kcsl, dj, kcje FROM kc"_s);
        std::vector<QVariantList> stock;
        while (all.next())
            stock.push_back({all.value(0), all.value(1), all.value(2), all.value(3), all.value(4), all.value(5)});
        QSqlQuery sums = prepared(*b.db, u"SELECT SUM(sl), SUM(sum2) FROM materin WHERE ssgc = ? AND ssck = ? AND "
                                         "clid = ? AND COALESCE(zf, 0) <> 1"_s);
        QSqlQuery write = prepared(*b.db, u"UPDATE kc SET dj = ?, kcje = ? WHERE ssgc = ? AND ssck = ? AND clid = ?"_s);
        for (const QVariantList& k : stock) {
            // k[0..2] are ssgc, ssck and clid; they fill the sums query's three placeholders and
            // the write's last three.
            for (int i = 0; i < 3; ++i)
                sums.bindValue(i, k[i]);
            run(sums);
            if (!sums.next())
                continue;
            const double sl = sums.value(0).toDouble(), amount = sums.value(1).toDouble();
            sums.finish();
            // A zero quantity or amount leaves the row untouched, as the plain UPDATE's HAVING
            // does.
            if (sl == 0 || amount == 0)
                continue;
            const double p = amount / sl;
            // The rounding is the same as in adminPlainSql: four places for dj, and four places
            // for kcje taken from the unrounded price.
            const double dj = std::round(p * 10000) / 10000, kcje = std::round(k[3].toDouble() * p * 10000) / 10000;
            if (dj == k[4].toDouble() && kcje == k[5].toDouble())
                continue;
            write.bindValue(0, dj);
            write.bindValue(1, kcje);
            for (int i = 0; i < 3; ++i)
                write.bindValue(2 + i, k[i]);
            run(write);
        }
        tx.commit();
    }
    describe(state, b);
}

// Opening the generated project with its three reminders, as the project window does.
void openProjectBench(benchmark::State& state, bool postgres)
{
    AnalysisDb& b = fixture(postgres);
    describe(state, b);
    // The session's project is saved here and restored after the loop, so the fixture's session is
    // left with the project it had.
    const OpenProject kept = b.s->project;
    for (auto _ : state) {
        // The project is cleared before every open, so each iteration opens it from nothing.
        b.s->project = {};
        if (!openProject(*b.s, b.project.xmid).opened)
            state.SkipWithError("the project did not open");
        // The reminder count is passed to DoNotOptimize so the reminders call is kept.
        benchmark::DoNotOptimize(runReminders(*b.s).texts.size());
    }
    b.s->project = kept;
}

// The first screen of the receipt window's side list: the latest 100 received materials with their stock.
void receiptSideListBench(benchmark::State& state, bool postgres)
{
    AnalysisDb& b = fixture(postgres);
    describe(state, b);
    size_t rows = 0;
    for (auto _ : state)
        rows = receiptSideList(*b.s, {}).size();
    state.counters["rows"] = double(rows);
}

// The material picker's name search over the project's 50,000 materials: a name typed in part (a few
// rows), and a word every name has (every row).
void pickerSearchBench(benchmark::State& state, bool postgres)
{
    AnalysisDb& b = fixture(postgres);
    describe(state, b);
    // Argument 0 searches a partly typed name, and argument 1 searches a word that the file's
    // comment says every name has.
    const QString text = state.range(0) == 0 ? u"生成材料1234"_s : u"材料"_s;
    size_t rows = 0;
    for (auto _ : state)
        rows = pickerSearch(*b.s, PickMode::Catalogue, text).size();
    state.counters["rows"] = double(rows);
}

using Fn = void (*)(benchmark::State&, bool);

// The lambda runs during static initialisation to register the benchmarks; the bool only gives it
// somewhere to run.
const bool registered = [] {
    const std::pair<const char*, Fn> benches[] = {
        {"BM_StockQueryFirst", stockQueryService},    {"BM_StockQueryPlainSql", stockQueryPlainSql},
        {"BM_StockQueryRowLoop", stockQueryRowLoop},  {"BM_UsageYear", usageService},
        {"BM_UsageYearPlainSql", usagePlainSql},      {"BM_UsageYearRowLoop", usageRowLoop},
        {"BM_AdminValuation", adminService},          {"BM_AdminValuationPlainSql", adminPlainSql},
        {"BM_AdminValuationRowLoop", adminRowLoop},   {"BM_OpenProject", openProjectBench},
        {"BM_ReceiptSideList", receiptSideListBench}, {"BM_PickerNameSearch", pickerSearchBench},
    };
    // The SQLite variants are always registered, and the PostgreSQL ones only when CLGL_BENCH_PG
    // is non-empty.
    const bool pg = !qEnvironmentVariableIsEmpty("CLGL_BENCH_PG");
    for (const bool postgres : {false, true}) {
        if (postgres && !pg)
            continue;
        for (const auto& [name, fn] : benches) {
            // The engine is added to the name, as in "BM_UsageYear/sqlite".
            const std::string full = std::string(name) + (postgres ? "/postgres" : "/sqlite");
            // Times are reported in milliseconds over at least one second of runs, measured in
            // wall time so that work done outside this thread is counted too.
            auto* b = benchmark::RegisterBenchmark(full.c_str(), fn, postgres)
                          ->Unit(benchmark::kMillisecond)
                          ->MinTime(1.0)
                          ->UseRealTime();
            // The substring tests catch all three StockQuery and all three Admin benchmarks, which
            // call clearPrices, and the picker benchmark, which reads range(0). Any benchmark that
            // reads range(0) needs an argument registered here.
            const std::string n = name;
            // the valuations: prices already right (0) and every price to write (1)
            if (n.find("StockQuery") != std::string::npos || n.find("Admin") != std::string::npos)
                b->ArgName("prices_cleared")->Arg(0)->Arg(1);
            else if (n.find("Picker") != std::string::npos)
                b->ArgName("every_row")->Arg(0)->Arg(1);
        }
    }
    return true;
}();

} // namespace
