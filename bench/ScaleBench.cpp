// What must not grow with the project, on the generated project of GeneratedBench.h, each next to the
// plain SQL that reads the same rows in the same run: the document query by date (the lines of one day,
// found through the (ssgc, ssck, ondate) index) and the stock query, which values by reading the stock
// rows (their kept sums) rather than the receipts. Run at two CLGL_BENCH_SCALE values to see them flat.
#include "GeneratedBench.h"
#include "analysis/StockQuery.h"
#include "stock/DocumentQuery.h"

using namespace Qt::StringLiterals;

using namespace clgl;
using namespace clgl::bench;

namespace {

// A day in the middle of the generated three years.
const QDate kDay(2025, 6, 16);

void documentQueryService(benchmark::State& state, bool postgres)
{
    AnalysisDb& b = fixture(postgres);
    DocQuery q;
    q.type = DocType::Receipt;
    q.by = QueryBy::Date;
    q.date = kDay;
    size_t rows = 0;
    for (auto _ : state) {
        const DocQueryResult r = queryDocuments(*b.s, q);
        rows = r.rows.size();
    }
    describe(state, b);
    state.counters["rows"] = double(rows);
}

void documentQueryPlainSql(benchmark::State& state, bool postgres)
{
    AnalysisDb& b = fixture(postgres);
    QStringList columns{u"id"_s};
    for (const DocColumn& c : docType(DocType::Receipt).queryColumns)
        columns << c.key.toString();
    const QString sql = u"SELECT %1 FROM materin WHERE ssgc = :g AND ssck = :k AND ondate = :d AND "
                        "COALESCE(zf, 0) <> 1 ORDER BY code, clh, id"_s.arg(columns.join(u", "_s));
    QVariantMap binds = b.here();
    binds.insert(u"d"_s, b.db->dialect().dateValue(kDay));
    plainRead(state, b, sql, binds);
}

// The stock query of a window opened afresh: its valuation from the kept sums, the amounts and the rows
// with their levels, against the plain read of the same rows.
void stockQueryFresh(benchmark::State& state, bool postgres)
{
    AnalysisDb& b = fixture(postgres);
    size_t rows = 0;
    for (auto _ : state) {
        StockQuery q(*b.s);
        const auto r = q.run({});
        rows = r ? r->table.rows.size() : 0;
    }
    describe(state, b);
    state.counters["rows"] = double(rows);
}

void stockQueryPlainRead(benchmark::State& state, bool postgres)
{
    AnalysisDb& b = fixture(postgres);
    const QString sql =
        u"SELECT k.clmc, k.dj, k.dw, k.gg, k.jcsl, k.ccsl, k.fcsl, k.dbrc, k.dbck, k.thsl, k.pysl, k.pksl, k.kcsl, "
        "k.kcje, k.clid, j.zdyj, j.jhyj, j.zxyj FROM kc k LEFT JOIN cljh j ON j.clid = k.clid AND j.ssgc = k.ssgc "
        "AND j.ssck = k.ssck WHERE k.ssgc = :g AND k.ssck = :k AND COALESCE(k.kcsl, 0) <> 0 "
        "ORDER BY k.clmc, k.gg, k.clid"_s;
    plainRead(state, b, sql, b.here());
}

const bool registered = registerOnEngines({
    {"BM_DocumentQueryByDate", documentQueryService},
    {"BM_DocumentQueryByDatePlainSql", documentQueryPlainSql},
    {"BM_StockQueryFresh", stockQueryFresh},
    {"BM_StockQueryPlainRead", stockQueryPlainRead},
});

} // namespace
