// The stock query: valuation of the stock rows and the five queries.
#include "analysis/StockQuery.h"

#include "analysis/AnalysisAccess.h"
#include "db/Database.h"
#include "session/Session.h"
#include "stock/StockRules.h"
#include "util/Numbers.h"

#include <QHash>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// The zero query places kcsl right after dbck; the others place it after pksl. The result's fields
// come from the statement's record, so callers see whichever order ran.
QString columnsOf(StockQueryKind kind)
{
    if (kind == StockQueryKind::Zero)
        return u"clmc, dj, dw, gg, jcsl, ccsl, fcsl, dbrc, dbck, kcsl, thsl, pysl, pksl, kcje, clid"_s;
    return u"clmc, dj, dw, gg, jcsl, ccsl, fcsl, dbrc, dbck, thsl, pysl, pksl, kcsl, kcje, clid"_s;
}

// Quantities are kept to six decimals: a typed quantity matches a stock within half of the last one.
const QString kEqualsQuantity = u"ABS(COALESCE(kcsl, 0) - :q) < 0.0000005"_s;

} // namespace

// A level of 0 or below disables its rule. For example, kcsl 5 with zxyj 10 and jhyj 3 gives
// Yellow, even though it is above the planned level.
StockColour stockColour(double kcsl, double zdyj, double jhyj, double zxyj)
{
    // Later rules win: below the minimum over above the planned level over above the maximum.
    if (zxyj > 0 && kcsl < zxyj)
        return StockColour::Yellow;
    if (jhyj > 0 && kcsl > jhyj)
        return StockColour::Green;
    if (zdyj > 0 && kcsl > zdyj)
        return StockColour::Red;
    return StockColour::None;
}

void valueProjectStock(Session& s)
{
    // The price from the row's own kept sums (0 without a usable average) and the amount from it, written
    // only where either changes.
    const Dialect& dl = s.db.dialect();
    // A missing average becomes 0, so a row without usable sums is priced 0 and its amount becomes
    // 0.
    const QString dj = u"COALESCE(%1, 0)"_s.arg(keptAveragePrice(dl));
    const QString kcje = dl.roundTo(u"%1 * COALESCE(kcsl, 0)"_s.arg(dj), 2);
    // IS DISTINCT FROM also treats a null dj or kcje as a change, so those rows are written, while
    // rows already equal are skipped.
    s.db.exec(u"UPDATE kc SET dj = %1, kcje = %2 WHERE ssgc = :g AND ssck = :k AND (dj IS DISTINCT FROM %1 OR "
              "kcje IS DISTINCT FROM %2)"_s.arg(dj, kcje),
              {{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}});
}

void refreshStockAmounts(Session& s)
{
    // The amount is rebuilt from the stored dj as it stands; no price is recomputed here.
    const QString amount = s.db.dialect().roundTo(u"COALESCE(dj, 0) * COALESCE(kcsl, 0)"_s, 2);
    s.db.exec(u"UPDATE kc SET kcje = %1 WHERE ssgc = :g AND ssck = :k AND kcje IS DISTINCT FROM %1"_s.arg(amount),
              {{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}});
}

void valueAllStock(Session& s)
{
    // Rows without a usable average keep their price.
    const Dialect& dl = s.db.dialect();
    // The condition jjsl <> 0 AND jjje <> 0 keeps the division in kcje from ever seeing a zero
    // quantity. Here the amount is rounded to four decimals.
    const QString p = keptAveragePrice(dl), kcje = dl.roundTo(u"COALESCE(kcsl, 0) * jjje / jjsl"_s, 4);
    Transaction tx(s.db);
    s.db.exec(u"UPDATE kc SET dj = %1, kcje = %2 WHERE jjsl <> 0 AND jjje <> 0 AND (dj IS DISTINCT FROM %1 OR "
              "kcje IS DISTINCT FROM %2)"_s.arg(p, kcje));
    tx.commit();
}

QString stockCaption(const QString& field)
{
    static const QHash<QString, QString> captions = {
        {u"clmc"_s, u"材料名称"_s}, {u"dj"_s, u"材料单价"_s},   {u"dw"_s, u"单位"_s},       {u"gg"_s, u"规格"_s},
        {u"jcsl"_s, u"累计进仓"_s}, {u"ccsl"_s, u"累计出仓"_s}, {u"fcsl"_s, u"累计返仓"_s}, {u"dbrc"_s, u"调拨入库"_s},
        {u"dbck"_s, u"调拨出库"_s}, {u"thsl"_s, u"累计退货"_s}, {u"pysl"_s, u"累计盘赢"_s}, {u"pksl"_s, u"累计盘亏"_s},
        {u"kcsl"_s, u"库存数量"_s}, {u"kcje"_s, u"库存金额"_s}, {u"clid"_s, u"CLID"_s}};
    // An unknown field gives an empty caption.
    return captions.value(field);
}

StockQuery::StockQuery(Session& s)
    : m_s(s)
{
}

std::optional<StockQueryResult> StockQuery::run(const StockQueryRequest& r)
{
    StockQueryResult out;
    // Rows and colours are pushed together, so colours[i] always belongs to table.rows[i].
    const auto read = each(r, [&out](const QStringList&, const QVariantList& row, StockColour colour) {
        out.table.rows.push_back(row);
        out.colours.push_back(colour);
    });
    // Only a refusal returns nullopt; a query with no rows still returns an empty table.
    if (!read)
        return std::nullopt;
    out.table.fields = read->fields;
    out.total = read->total;
    return out;
}

std::optional<StockQuery::Read> StockQuery::each(const StockQueryRequest& r, const RowSink& sink)
{
    // The permission is checked first, before any prompt or write.
    if (!mayQuery(m_s, keys::kStockQuery))
        return std::nullopt;

    // The query's own condition, checked before anything is written.
    QVariantMap b{{u"g"_s, m_s.project.ssgc}, {u"k"_s, m_s.project.ssck}};
    QString cond;
    QString none;
    switch (r.kind) {
    case StockQueryKind::All:
        cond = u"COALESCE(kcsl, 0) <> 0"_s;
        none = u"该项工程暂无材料库存,请查实!"_s;
        break;
    case StockQueryKind::Material:
        if (r.clid.trimmed().isEmpty()) {
            m_s.prompt.warn(u"请选择要查询的材料名称"_s);
            return std::nullopt;
        }
        cond = u"clid = :c"_s;
        b.insert(u"c"_s, r.clid.trimmed());
        none = u"该材料暂无库存,请查实。"_s;
        break;
    case StockQueryKind::Zero:
        // The zero query reuses the quantity condition with q = 0, so a kcsl within half of the
        // sixth decimal, or a null one, counts as zero.
        cond = kEqualsQuantity;
        b.insert(u"q"_s, 0.0);
        none = u"本项工程没有零库存材料。"_s;
        break;
    case StockQueryKind::Quantity: {
        const std::optional<double> q = numberValue(r.quantity, kAmountRule);
        // An unreadable quantity is refused with a warning, before any price or amount is written.
        if (!q) {
            m_s.prompt.warn(u"请输入查询数量。"_s);
            return std::nullopt;
        }
        cond = kEqualsQuantity;
        b.insert(u"q"_s, *q);
        none = u"没有查询到符合条件材料."_s;
        break;
    }
    case StockQueryKind::Category:
        if (!r.flbh) {
            m_s.prompt.info(u"请选择要查询的材料分类"_s);
            return std::nullopt;
        }
        // Classes are looked up among the materials of the project's mbid.
        cond = u"EXISTS (SELECT 1 FROM materialx x WHERE x.id = kc.clid AND x.mbid = :mb AND x.flbh = :fl)"_s;
        b.insert(u"mb"_s, m_s.project.mbid);
        b.insert(u"fl"_s, *r.flbh);
        none = u"没有查询到符合条件材料."_s;
        break;
    }

    // One statement either way: a failure changes no price.
    if (m_valued)
        refreshStockAmounts(m_s);
    else
        valueProjectStock(m_s);
    // Set after the first valuation, so every later query on this object only refreshes amounts.
    m_valued = true;

    // The stock-level plans of the project's stock, read once before the rows (a server reads one
    // statement at a time).
    struct Levels {
        double zdyj, jhyj, zxyj;
    };
    QHash<QString, Levels> plans;
    // The join with kc limits the plans to materials that have a stock row here. When a material
    // has several plan rows, only the first one read is kept.
    for (const Row& p : m_s.db.rows(u"SELECT j.clid, j.zdyj, j.jhyj, j.zxyj FROM cljh j JOIN kc k ON k.clid = j.clid "
                                    "AND k.ssgc = j.ssgc AND k.ssck = j.ssck WHERE j.ssgc = :g AND j.ssck = :k"_s,
                                    {{u"g"_s, m_s.project.ssgc}, {u"k"_s, m_s.project.ssck}})) {
        const QString clid = p.value(u"clid"_s).toString();
        if (!plans.contains(clid))
            plans.insert(clid,
                         {p.value(u"zdyj"_s).toDouble(), p.value(u"jhyj"_s).toDouble(), p.value(u"zxyj"_s).toDouble()});
    }

    // The kept statement of this query (prepared once per connection), finished however the reading ends.
    QSqlQuery& q =
        m_s.db.execPrepared(u"SELECT %1 FROM kc WHERE ssgc = :g AND ssck = :k AND %2 ORDER BY clmc, gg, clid"_s.arg(
                                columnsOf(r.kind), cond),
                            b);
    // The statement is finished on every exit from this method, including an exception thrown by
    // the sink.
    const auto finish = qScopeGuard([&q] { q.finish(); });
    Read out;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        out.fields << rec.fieldName(i).toLower();
    const int cClid = out.fields.indexOf(u"clid"_s);
    const int cKcsl = out.fields.indexOf(u"kcsl"_s);
    const int cKcje = out.fields.indexOf(u"kcje"_s);
    // One list is reused and cleared for each row, so the sink must copy what it keeps.
    QVariantList row;
    while (q.next()) {
        row.clear();
        for (int i = 0; i < rec.count(); ++i)
            row << q.value(i);
        // A material without a plan is shown with StockColour::None.
        const auto p = plans.constFind(row.value(cClid).toString());
        ++out.rows;
        out.total += row.value(cKcje).toDouble();
        sink(out.fields, row,
             p == plans.cend() ? StockColour::None
                               : stockColour(row.value(cKcsl).toDouble(), p->zdyj, p->jhyj, p->zxyj));
    }
    // The warning comes after the read. The Read is still returned with rows = 0, so callers can
    // tell "not found" from "refused".
    if (out.rows == 0)
        m_s.prompt.warn(none);
    return out;
}

} // namespace clgl
