// The material ledger: every movement of one material read by one statement.
#include "analysis/MaterialLedger.h"

#include "analysis/AnalysisAccess.h"
#include "analysis/WorkTables.h"
#include "db/Database.h"
#include "session/Session.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// The kind written to count rows; stockEffect treats it as incoming, so the count's signed
// quantity passes through unchanged.
const QString kCountKind = u"盘点"_s;
} // namespace

// The id is trimmed once, so the empty check in open() and every bound :c use the trimmed form.
MaterialLedger::MaterialLedger(Session& s, QString clid)
    : m_s(s)
    , m_clid(clid.trimmed())
{
}

namespace {

// Every movement of the material as one statement: its columns are clls's.
QString movementsSql()
{
    // live keeps the material's rows that are not voided (zf 1); here adds the open project and
    // warehouse.
    const QString live = u"clid = :c AND COALESCE(zf, 0) <> 1"_s;
    const QString here = u"ssgc = :g AND ssck = :k AND "_s + live;
    // code, ondate, name, spec, dw, sl, writer, clid, lb, supp, llr, llbm, flr, flbm, drckmc, drgcmc, ssgc, thyy, gysid
    // Empty text and number columns, typed so that every engine reads the union alike.
    const QString n = u"CAST(NULL AS TEXT)"_s;
    const QString i = u"CAST(NULL AS INTEGER)"_s;
    // One branch: the shared columns, the kind literal as lb, then the branch's own columns, the
    // `own` list.
    auto part = [&](const QString& lb, const QString& own, const QString& from) {
        return u"SELECT code, ondate, name, spec, dw, sl, writer, clid, '%1' AS lb, %2 FROM %3"_s.arg(lb, own, from);
    };
    const QString named = u"supp, llr, llbm, flr, flbm, drckmc, drgcmc, ssgc, thyy, gysid"_s;
    // Pairs each comma-separated expression with the name at the same position, so "supp, %1, …"
    // becomes "supp AS supp, CAST(NULL AS TEXT) AS llr, …".
    auto as = [&](const QString& cols) {
        const QStringList c = cols.split(u", "_s), names = named.split(u", "_s);
        QStringList out;
        for (int x = 0; x < names.size(); ++x)
            out << c.value(x) + u" AS "_s + names[x];
        return out.join(u", "_s);
    };
    // Only confirmed transfers (zt 1) count. Transfers out are rows of this project and warehouse,
    // and transfers in are rows whose target drgc and drck is this one. Only the transfer branches
    // fill ssgc, which movements() uses to find them. The count branch lists its columns by
    // position and takes rows with a stored phkc, quantity pysl + pksl.
    const QStringList parts = {
        part(u"进仓"_s, as(u"supp, %1, %1, %1, %1, %1, %1, %2, %1, %2"_s.arg(n, i)), u"materin WHERE "_s + here),
        part(u"出仓"_s, as(u"%1, llr, llbm, %1, %1, %1, %1, %2, %1, %2"_s.arg(n, i)), u"materout WHERE "_s + here),
        part(u"返仓"_s, as(u"%1, %1, %1, flr, flbm, %1, %1, %2, %1, %2"_s.arg(n, i)), u"materre WHERE "_s + here),
        part(u"调拨出库"_s, as(u"%1, %1, %1, %1, %1, drckmc, drgcmc, ssgc, %1, %2"_s.arg(n, i)),
             u"materall WHERE zt = 1 AND "_s + here),
        part(u"调拨入库"_s, as(u"%1, %1, %1, %1, %1, drckmc, drgcmc, ssgc, %1, %2"_s.arg(n, i)),
             u"materall WHERE zt = 1 AND drgc = :g AND drck = :k AND "_s + live),
        part(u"退货"_s, as(u"supp, %1, %1, %1, %1, %1, %1, %2, thyy, gysid"_s.arg(n, i)), u"materth WHERE "_s + here),
        // Counts change stock too: the surplus or (negative) shortage of each stored count.
        u"SELECT %1, ondate, clmc, spec, dw, COALESCE(pysl, 0) + COALESCE(pksl, 0), writer, clid, '%3', %1, %1, %1, "
        "%1, %1, %1, %1, %2, %1, %2 FROM pd WHERE ssgc = :g AND ssck = :k AND clid = :c AND phkc IS NOT NULL"_s.arg(
            n, i, kCountKind),
    };
    // UNION ALL keeps every row, so two identical movements stay two ledger lines.
    return parts.join(u" UNION ALL "_s);
}

// The outer select's column list, in the branches' order; it is also the column list clls is
// refilled with.
const QString kColumns =
    u"code, ondate, name, spec, dw, sl, writer, clid, lb, supp, llr, llbm, flr, flbm, drckmc, drgcmc, ssgc, thyy, gysid"_s;

} // namespace

bool MaterialLedger::open()
{
    // Refused when the id is empty or mayQuery fails, which warns when no project is open; m_moves
    // then keeps its earlier content.
    if (m_clid.isEmpty() || !mayQuery(m_s, keys::kStockQuery))
        return false;
    // In date order; on one day what came in before what went out, a count last.
    const QString kindOrder =
        u"CASE lb WHEN '进仓' THEN 0 WHEN '调拨入库' THEN 1 WHEN '返仓' THEN 2 WHEN '出仓' THEN 3 "
        "WHEN '调拨出库' THEN 4 WHEN '退货' THEN 5 ELSE 6 END"_s;
    // Sorted by date, then by kind so that on one day incoming rows come before outgoing ones and
    // counts come last, then by document code. stockOverTime depends on this order for its daily
    // points.
    m_moves =
        readTable(m_s.db, u"SELECT %1 FROM (%2) u ORDER BY ondate, %3, code"_s.arg(kColumns, movementsSql(), kindOrder),
                  {{u"c"_s, m_clid}, {u"g"_s, m_s.project.ssgc}, {u"k"_s, m_s.project.ssck}});
    return true;
}

bool MaterialLedger::fillReportTable()
{
    if (m_clid.isEmpty() || !mayQuery(m_s, keys::kStockQuery))
        return false;
    // The work table gets the same rows and binds as open(), but unsorted; ordering is left to the
    // printed report.
    refillWorkTable(m_s.db, u"clls"_s, kColumns, u"SELECT %1 FROM (%2) u"_s.arg(kColumns, movementsSql()),
                    {{u"c"_s, m_clid}, {u"g"_s, m_s.project.ssgc}, {u"k"_s, m_s.project.ssck}});
    return true;
}

ResultTable MaterialLedger::summary() const
{
    // Reads the stock row kc directly, with no right check and no dependence on open().
    return readTable(m_s.db,
                     u"SELECT clmc, dj, dw, gg, jcsl, ccsl, fcsl, dbrc, dbck, thsl, kcsl, kcje FROM kc "
                     "WHERE clid = :c AND ssgc = :g AND ssck = :k"_s,
                     {{u"c"_s, m_clid}, {u"g"_s, m_s.project.ssgc}, {u"k"_s, m_s.project.ssck}});
}

// Every filter keeps date, name, spec, unit, kind and quantity first, and code and writer last;
// the final return is reached only by a value outside the enum.
QStringList MaterialLedger::fields(LedgerFilter f)
{
    const QStringList head = {u"ondate"_s, u"name"_s, u"spec"_s, u"dw"_s, u"lb"_s, u"sl"_s};
    const QStringList tail = {u"code"_s, u"writer"_s};
    switch (f) {
    case LedgerFilter::All:
        return head +
               QStringList{u"supp"_s, u"llr"_s, u"llbm"_s, u"flr"_s, u"flbm"_s, u"drckmc"_s, u"drgcmc"_s, u"thyy"_s} +
               tail;
    case LedgerFilter::Receipts:
        return head + QStringList{u"supp"_s} + tail;
    case LedgerFilter::Issues:
        return head + QStringList{u"llr"_s, u"llbm"_s} + tail;
    case LedgerFilter::Returns:
        return head + QStringList{u"flr"_s, u"flbm"_s} + tail;
    case LedgerFilter::Transfers:
        return head + QStringList{u"drckmc"_s, u"drgcmc"_s} + tail;
    case LedgerFilter::SupplierReturns:
        return head + QStringList{u"thyy"_s} + tail;
    }
    return head + tail;
}

// Captions come in fields() order; a field without an entry would get an empty caption.
QStringList MaterialLedger::captions(LedgerFilter f)
{
    static const QHash<QString, QString> c = {
        {u"ondate"_s, u"操作日期"_s}, {u"name"_s, u"材料名称"_s}, {u"spec"_s, u"规格"_s},
        {u"dw"_s, u"单位"_s},         {u"lb"_s, u"操作类型"_s},   {u"sl"_s, u"数量"_s},
        {u"supp"_s, u"供应商"_s},     {u"llr"_s, u"领料人"_s},    {u"llbm"_s, u"领料部门"_s},
        {u"flr"_s, u"返料人"_s},      {u"flbm"_s, u"返料部门"_s}, {u"drckmc"_s, u"调入仓库"_s},
        {u"drgcmc"_s, u"调入工程"_s}, {u"thyy"_s, u"退货原因"_s}, {u"code"_s, u"所属单号"_s},
        {u"writer"_s, u"操作员"_s}};
    QStringList out;
    for (const QString& f2 : fields(f))
        out << c.value(f2);
    return out;
}

double MaterialLedger::stockEffect(const QString& lb, double sl)
{
    // An issue of 5 gives -5; a count with sl -3 gives -3 unchanged, so the signed movements sum
    // to the stock.
    if (lb == u"出仓"_s || lb == u"调拨出库"_s || lb == u"退货"_s)
        return -sl;
    return sl; // receipts, returns and transfers in; a count carries its sign
}

QString MaterialLedger::reportName(bool withPeriod)
{
    return withPeriod ? u"材料流水副表"_s : u"材料流水表"_s;
}

ResultTable MaterialLedger::movements(LedgerFilter f, std::optional<std::pair<QDate, QDate>> period) const
{
    // Column positions in m_moves; before open() the table is empty, so no row is read.
    const int lb = m_moves.fields.indexOf(u"lb"_s), ondate = m_moves.fields.indexOf(u"ondate"_s),
              ssgc = m_moves.fields.indexOf(u"ssgc"_s);
    // The kind a filter keeps; empty for all, and for transfers, which are the rows naming a project.
    const QString kind = [f] {
        switch (f) {
        case LedgerFilter::Receipts:
            return u"进仓"_s;
        case LedgerFilter::Issues:
            return u"出仓"_s;
        case LedgerFilter::Returns:
            return u"返仓"_s;
        case LedgerFilter::SupplierReturns:
            return u"退货"_s;
        default:
            return QString();
        }
    }();
    ResultTable out;
    out.fields = fields(f);
    QList<int> columns;
    for (const QString& field : out.fields)
        columns << m_moves.fields.indexOf(field);
    for (const QVariantList& r : m_moves.rows) {
        // Transfers are found by a non-zero ssgc, which only the transfer branches fill. Other
        // filters compare lb with the kind, and All, with an empty kind, skips nothing.
        if (f == LedgerFilter::Transfers ? r.value(ssgc).toInt() == 0
                                         : !kind.isEmpty() && r.value(lb).toString() != kind)
            continue;
        if (period) {
            const QDate on = r.value(ondate).toDate();
            // Both ends of the period are inclusive.
            if (on < period->first || on > period->second)
                continue;
        }
        QVariantList row;
        row.reserve(columns.size());
        for (int c : columns)
            row << r.value(c);
        out.rows.push_back(std::move(row));
    }
    return out;
}

} // namespace clgl
