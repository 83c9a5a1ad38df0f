// The project overview on the generated project of GeneratedBench.h (1,000,000 receipt lines at full
// size), built as its window builds it, next to the plain SQL that reads the same figures in the same run:
// the stock rows, the twelve months' receipt and issue sums, and the sums owed per supplier.
#include "GeneratedBench.h"
#include "analysis/Dashboard.h"
#include "analysis/SupplyDetails.h"

using namespace Qt::StringLiterals;

using namespace clgl;
using namespace clgl::bench;

namespace {

void dashboardService(benchmark::State& state, bool postgres)
{
    AnalysisDb& b = fixture(postgres);
    size_t parts = 0;
    for (auto _ : state) {
        const Dashboard d = projectDashboard(*b.s);
        parts = size_t(d.stockByCategory.has_value()) + size_t(d.months.has_value()) + size_t(d.owed.has_value());
        benchmark::DoNotOptimize(d);
    }
    describe(state, b);
    state.counters["parts"] = double(parts);
}

void dashboardPlainSql(benchmark::State& state, bool postgres)
{
    AnalysisDb& b = fixture(postgres);
    const QDate today = b.clock.today();
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-11);
    QVariantMap months = b.here();
    months.insert(u"d1"_s, b.db->dialect().dateValue(first));
    months.insert(u"d2"_s, b.db->dialect().dateValue(today));
    const QString stock =
        u"SELECT k.clid, k.kcsl, k.jjsl, k.jjje, j.zxyj FROM kc k LEFT JOIN cljh j ON j.clid = k.clid AND "
        "j.ssgc = k.ssgc AND j.ssck = k.ssck WHERE k.ssgc = :g AND k.ssck = :k AND COALESCE(k.kcsl, 0) <> 0"_s;
    const QString received = u"SELECT ondate, SUM(sum2) FROM materin WHERE ssgc = :g AND ssck = :k AND "
                             "COALESCE(zf, 0) <> 1 AND ondate >= :d1 AND ondate <= :d2 GROUP BY ondate"_s;
    const QString issued = u"SELECT ondate, SUM(sl * cldj) FROM materout WHERE ssgc = :g AND ssck = :k AND "
                           "COALESCE(zf, 0) <> 1 AND ondate >= :d1 AND ondate <= :d2 GROUP BY ondate"_s;
    const QString owed =
        u"SELECT supp, SUM(qkje) FROM (SELECT code, MAX(supp) AS supp, MAX(qkje) AS qkje FROM materin WHERE "
        "ssgc = :g AND ssck = :k AND COALESCE(zf, 0) <> 1 AND qkje > 0 GROUP BY code) d GROUP BY supp"_s;
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const auto& [sql, binds] : {std::pair{stock, b.here()}, std::pair{received, months},
                                         std::pair{issued, months}, std::pair{owed, b.here()}}) {
            QSqlQuery q = b.db->exec(sql, binds);
            rows += readAll(q);
        }
    }
    describe(state, b);
    state.counters["rows"] = double(rows);
}

// The two analyses that take most of the overview's time, one at a time (the generated project has no
// budget lines and no rental).
template <bool Debts> void dashboardPart(benchmark::State& state, bool postgres)
{
    AnalysisDb& b = fixture(postgres);
    for (auto _ : state) {
        if constexpr (Debts) {
            DebtQuery all;
            all.notes = false;
            benchmark::DoNotOptimize(debtList(*b.s, all));
        } else {
            StockQuery q(*b.s);
            benchmark::DoNotOptimize(q.run({}));
        }
    }
    describe(state, b);
}

const bool registered = registerOnEngines({
    {"BM_Dashboard", dashboardService},
    {"BM_DashboardPlainSql", dashboardPlainSql},
    {"BM_DashboardPartStock", dashboardPart<false>},
    {"BM_DashboardPartDebts", dashboardPart<true>},
});

} // namespace
