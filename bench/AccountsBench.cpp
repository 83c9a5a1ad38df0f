// The supplier accounts on the generated project of GeneratedBench.h (1,000,000 receipt lines at full size):
// the debt list of "欠款支付" and the supply details of "供货明细查询" as their windows read them, each next
// to the plain SQL that reads the same rows in the same run.
#include "GeneratedBench.h"
#include "analysis/SupplyDetails.h"

using namespace Qt::StringLiterals;

using namespace clgl;
using namespace clgl::bench;

namespace {

// A plain statement over the project, bound as :g, :k and again as :g2, :k2.
void plainReadTwice(benchmark::State& state, bool postgres, const QString& sql)
{
    AnalysisDb& b = fixture(postgres);
    QVariantMap binds = b.here();
    binds.insert(u"g2"_s, binds.value(u"g"_s));
    binds.insert(u"k2"_s, binds.value(u"k"_s));
    plainRead(state, b, sql, binds);
}

void debtListService(benchmark::State& state, bool postgres)
{
    AnalysisDb& b = fixture(postgres);
    size_t rows = 0;
    for (auto _ : state)
        rows = size_t(debtList(*b.s, {}).size());
    describe(state, b);
    state.counters["rows"] = double(rows);
}

void debtListPlainSql(benchmark::State& state, bool postgres)
{
    // One row per owing document, its first remark beside it.
    const QString sql =
        u"SELECT d.ondate, d.supp, d.code, d.zje, d.yfje, d.qkje, d.ysdh, (SELECT n.note FROM materin n WHERE "
        "n.ssgc = :g2 AND n.ssck = :k2 AND n.code = d.code AND COALESCE(n.zf, 0) <> 1 AND COALESCE(n.note, '') <> '' "
        "ORDER BY n.clh LIMIT 1), d.gysid FROM (SELECT MIN(ondate) AS ondate, MIN(supp) AS supp, code, MAX(zje) AS "
        "zje, MAX(yfje) AS yfje, MAX(qkje) AS qkje, MIN(ysdh) AS ysdh, MIN(gysid) AS gysid FROM materin WHERE "
        "ssgc = :g AND ssck = :k AND COALESCE(zf, 0) <> 1 AND COALESCE(qkje, 0) <> 0 GROUP BY code) d "
        "ORDER BY d.ondate, d.code"_s;
    plainReadTwice(state, postgres, sql);
}

void supplyService(benchmark::State& state, bool postgres)
{
    AnalysisDb& b = fixture(postgres);
    size_t rows = 0;
    for (auto _ : state) {
        const auto r = supplyDetails(*b.s, {});
        rows = r ? size_t(r->table.size()) : 0;
    }
    describe(state, b);
    state.counters["rows"] = double(rows);
}

void supplyPlainSql(benchmark::State& state, bool postgres)
{
    // Each document's first line, returns to the supplier as credits.
    const QString sql =
        u"SELECT gys, ondate, zje, yfje, qkje, czy, code FROM (SELECT m.supp AS gys, m.ondate, COALESCE(m.yfje, 0) + "
        "COALESCE(m.qkje, 0) AS zje, COALESCE(m.yfje, 0) AS yfje, COALESCE(m.qkje, 0) AS qkje, m.writer AS czy, m.code "
        "FROM materin m JOIN (SELECT MIN(id) AS first FROM materin WHERE ssgc = :g AND ssck = :k AND COALESCE(zf, 0) "
        "<> 1 GROUP BY code) f ON m.id = f.first UNION ALL SELECT m.supp, m.ondate, -f.credit, 0, -f.credit, m.writer, "
        "m.code FROM materth m JOIN (SELECT MIN(id) AS first, SUM(COALESCE(thje, 0)) AS credit FROM materth WHERE "
        "ssgc = :g2 AND ssck = :k2 AND COALESCE(zf, 0) <> 1 GROUP BY code) f ON m.id = f.first) x WHERE zje <> 0 "
        "ORDER BY ondate, code"_s;
    plainReadTwice(state, postgres, sql);
}

const bool registered = registerOnEngines({
    {"BM_DebtList", debtListService},
    {"BM_DebtListPlainSql", debtListPlainSql},
    {"BM_SupplyDetails", supplyService},
    {"BM_SupplyDetailsPlainSql", supplyPlainSql},
});

} // namespace
