// Monthly usage: every kind of stock movement per material over a period, summed in one statement.
#include "analysis/MonthlyUsage.h"

#include "analysis/AnalysisAccess.h"
#include "analysis/WorkTables.h"
#include "db/Database.h"
#include "session/Session.h"

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// One source of movements: its rows within the period, each bringing its quantity into one column.
// Every source yields clid, name, spec, dw and the nine numbers in the same order.
QString movements()
{
    // live drops voided rows and bounds ondate inclusively; the count source pd gets only the date
    // bound, with no zf test.
    const QString live = u" AND COALESCE(zf, 0) <> 1 AND ondate BETWEEN :a AND :b"_s;
    // here is the open project and warehouse; transfers in match on the target drgc and drck
    // instead.
    const QString here = u" WHERE ssgc = :g AND ssck = :k"_s;
    // Every branch names its columns, so that the union reads the same whichever branch comes first.
    auto source = [](const QString& cols, const QString& from) {
        // The position of each name fixes which column an expression fills.
        static const QStringList names = {u"name"_s, u"spec"_s, u"dw"_s,   u"rksl"_s, u"rkje"_s, u"cksl"_s,
                                          u"fksl"_s, u"drsl"_s, u"dcsl"_s, u"pysl"_s, u"pksl"_s, u"thsl"_s};
        const QStringList exprs = cols.split(u", "_s);
        QStringList named;
        for (int i = 0; i < names.size(); ++i)
            named << exprs.value(i) + u" AS "_s + names[i];
        return u"SELECT clid, %1 FROM %2"_s.arg(named.join(u", "_s), from);
    };
    //                rksl   rkje   cksl  fksl  drsl  dcsl  pysl  pksl  thsl
    QStringList parts;
    // Receipts bring both quantity sl and amount sum2. A transfer whose target is this same
    // project and warehouse is left out of transfers out, so it counts only as a transfer in.
    parts << source(u"name, spec, dw, sl, sum2, 0, 0, 0, 0, 0, 0, 0"_s, u"materin"_s + here + live)
          << source(u"name, spec, dw, 0, 0, sl, 0, 0, 0, 0, 0, 0"_s, u"materout"_s + here + live)
          << source(u"name, spec, dw, 0, 0, 0, sl, 0, 0, 0, 0, 0"_s, u"materre"_s + here + live)
          << source(u"name, spec, dw, 0, 0, 0, 0, sl, 0, 0, 0, 0"_s,
                    u"materall WHERE drgc = :g AND drck = :k AND zt = 1"_s + live)
          << source(u"name, spec, dw, 0, 0, 0, 0, 0, sl, 0, 0, 0"_s,
                    u"materall WHERE ssgc = :g AND ssck = :k AND zt = 1 AND NOT (COALESCE(drgc, 0) = :g AND "
                    "COALESCE(drck, 0) = :k)"_s +
                        live)
          << source(u"clmc, spec, dw, 0, 0, 0, 0, 0, 0, COALESCE(pysl,0), COALESCE(pksl,0), 0"_s,
                    u"pd"_s + here + u" AND ondate BETWEEN :a AND :b"_s)
          << source(u"name, spec, dw, 0, 0, 0, 0, 0, 0, 0, 0, sl"_s, u"materth"_s + here + live);
    return parts.join(u" UNION ALL "_s);
}

// The sums keep the inner column names, so the outer statement reads them under the same names.
const QString kSums = u"SUM(rksl) AS rksl, SUM(rkje) AS rkje, SUM(cksl) AS cksl, SUM(fksl) AS fksl, "
                      "SUM(drsl) AS drsl, SUM(dcsl) AS dcsl, SUM(pysl) AS pysl, SUM(pksl) AS pksl, "
                      "SUM(thsl) AS thsl"_s;

} // namespace

// Fifteen captions in the order monthlyUsage selects its columns, clid last.
QStringList usageCaptions()
{
    return {u"材料名称"_s, u"规格"_s,     u"单位"_s,     u"入库数量"_s, u"入库金额"_s,
            u"平均单价"_s, u"出库数量"_s, u"返库数量"_s, u"调拨入库"_s, u"调拨出库"_s,
            u"盘赢数量"_s, u"盘亏数量"_s, u"退货数量"_s, u"当月库存"_s, u"CLID"_s};
}

namespace {

// The summary of a query as one statement (its rows named as clmx's columns) with its bound values. Refused
// (std::nullopt) after its message.
struct UsageStatement {
    // The select still needs its binds; both go together to readTable or refillWorkTable.
    QString select;
    QVariantMap binds;
};

std::optional<UsageStatement> usageStatement(Session& s, const UsageQuery& q)
{
    // Checks run in order (right, period, material, class); each refusal shows its message before
    // nullopt.
    if (!mayQuery(s, keys::kUsage))
        return std::nullopt;
    if (!q.from.isValid() || !q.to.isValid() || q.to < q.from) {
        s.prompt.info(u"截止日期大于起始日期"_s);
        return std::nullopt;
    }
    if (q.mode == UsageQuery::Mode::Material && q.clid.trimmed().isEmpty()) {
        s.prompt.warn(u"请先选择查询材料"_s);
        return std::nullopt;
    }
    if (q.mode == UsageQuery::Mode::Category && !q.flbh) {
        s.prompt.warn(u"请先选择材料分类"_s);
        return std::nullopt;
    }

    const Dialect& dl = s.db.dialect();
    // Date bounds go through the dialect so each database compares ondate with a value of its own
    // form.
    QVariantMap b{{u"g"_s, s.project.ssgc},
                  {u"k"_s, s.project.ssck},
                  {u"a"_s, dl.dateValue(q.from)},
                  {u"b"_s, dl.dateValue(q.to)}};
    // Movements summed per material; names from the catalogue where the mode lists its materials, else
    // from the movements themselves.
    QString summed;
    // In All mode only materials with movements appear, their name, spec and unit taken as MAX
    // over their rows.
    if (q.mode == UsageQuery::Mode::All) {
        summed =
            u"SELECT clid, MAX(name) AS name, MAX(spec) AS spec, MAX(dw) AS dw, %1 FROM (%2) u GROUP BY clid"_s.arg(
                kSums, movements());
    } else {
        // Only the bind the filter uses is inserted: fl for a class, c for one material.
        QString which = u"x.id = :c"_s;
        if (q.mode == UsageQuery::Mode::Category) {
            which = u"x.flbh = :fl"_s;
            b.insert(u"fl"_s, *q.flbh);
        } else {
            b.insert(u"c"_s, q.clid.trimmed());
        }
        b.insert(u"mb"_s, s.project.mbid);
        // The LEFT JOIN from the catalogue template keeps materials without movements; their sums
        // are null until wrapped in COALESCE below.
        summed = u"SELECT x.id AS clid, x.name, x.spec, x.unit AS dw, %1 FROM materialx x LEFT JOIN (%2) u "
                 "ON u.clid = x.id WHERE x.mbid = :mb AND %3 GROUP BY x.id, x.name, x.spec, x.unit"_s.arg(
                     kSums, movements(), which);
    }
    const QString z = u"COALESCE(%1, 0)"_s;
    // pjdj is rkje / rksl when both are non-zero, else 0; rksl 4 and rkje 10 give 2.5. dykc is in
    // - out + returned + transferred in - transferred out + surplus + shortage - returned to
    // supplier; in 10, out 4, returned 1 and shortage -2 give 5.
    return UsageStatement{
        u"SELECT clid, name AS clmc, spec, dw, %1 AS rksl, %2 AS rkje, CASE WHEN %1 <> 0 AND %2 <> 0 THEN %2 / %1 "
        "ELSE 0 END AS pjdj, %3 AS cksl, %4 AS fksl, %5 AS drsl, %6 AS dcsl, %7 AS pysl, %8 AS pksl, %9 AS thsl, "
        "%1 - %3 + %4 + %5 - %6 + %7 + %8 - %9 AS dykc FROM (%10) t"_s.arg(
            z.arg(u"rksl"_s), z.arg(u"rkje"_s), z.arg(u"cksl"_s), z.arg(u"fksl"_s), z.arg(u"drsl"_s), z.arg(u"dcsl"_s),
            z.arg(u"pysl"_s), z.arg(u"pksl"_s), z.arg(u"thsl"_s), summed),
        b};
}

} // namespace

std::optional<UsageResult> monthlyUsage(Session& s, const UsageQuery& q)
{
    const std::optional<UsageStatement> st = usageStatement(s, q);
    if (!st)
        return std::nullopt;
    UsageResult out;
    out.table = readTable(s.db,
                          u"SELECT clmc, spec, dw, rksl, rkje, pjdj, cksl, fksl, drsl, dcsl, pysl, pksl, thsl, dykc, "
                          "clid FROM (%1) u ORDER BY clmc, spec, clid"_s.arg(st->select),
                          st->binds);
    // With no rows, total stays empty, so no total line is shown.
    if (out.table.empty())
        return out;
    // The total line is as wide as the table, 合计 in the name column; spec and unit stay null.
    out.total = QVariantList(out.table.fields.size());
    out.total[0] = u"合计"_s;
    // 入库数量, 入库金额 and every column from 出库数量 on; an average price is not summed.
    const int price = out.table.fields.indexOf(u"pjdj"_s);
    // Starts at rksl (index 3) and stops before clid, the last column; pjdj is skipped because
    // averages do not add.
    for (int c = 3; c < out.table.fields.size() - 1; ++c) {
        if (c == price)
            continue;
        double sum = 0;
        for (const QVariantList& r : out.table.rows)
            sum += r.value(c).toDouble();
        out.total[c] = sum;
    }
    return out;
}

bool fillUsageTable(Session& s, const UsageQuery& q)
{
    const std::optional<UsageStatement> st = usageStatement(s, q);
    if (!st)
        return false;
    const QString columns = u"clid, clmc, spec, dw, rksl, rkje, pjdj, cksl, fksl, drsl, dcsl, pysl, pksl, thsl, dykc"_s;
    // Same statement, checks and messages as monthlyUsage, written to clmx for the printed report.
    refillWorkTable(s.db, u"clmx"_s, columns, u"SELECT %1 FROM (%2) u"_s.arg(columns, st->select), st->binds);
    return true;
}

QString usageKindName(UsageKind k)
{
    static const QStringList names = {u"入库情况"_s, u"出库情况"_s, u"返库情况"_s, u"退货情况"_s,
                                      u"调拨出库"_s, u"调拨入库"_s, u"盘点情况"_s};
    // Indexed by the enum's value, so the order must follow UsageKind; a value out of range gives
    // an empty name.
    return names.value(int(k));
}

// On refusal the captions and table stay empty; the period is not validated here.
UsageDetail usageDetail(Session& s, UsageKind kind, const QString& clid, const QDate& from, const QDate& to)
{
    UsageDetail d;
    if (!mayQuery(s, keys::kUsage))
        return d;
    const Dialect& dl = s.db.dialect();
    // k is bound only for kinds limited to the warehouse, after the switch.
    QVariantMap b{
        {u"g"_s, s.project.ssgc}, {u"c"_s, clid.trimmed()}, {u"a"_s, dl.dateValue(from)}, {u"b"_s, dl.dateValue(to)}};
    const QString live = u" AND clid = :c AND COALESCE(zf, 0) <> 1 AND ondate BETWEEN :a AND :b"_s;
    QString sql;
    // Receipts and counts match on ssgc alone, so they cover every warehouse of the project.
    bool anyWarehouse = false; // receipts and counts of the whole project
    switch (kind) {
    case UsageKind::Receipts:
        d.captions = {u"进仓日期"_s, u"进仓数量"_s, u"材料单价"_s, u"金额小计"_s,
                      u"供应商"_s,   u"入库单号"_s, u"操作员"_s};
        sql = u"SELECT ondate, sl, sum1, sum2, supp, code, writer FROM materin WHERE ssgc = :g"_s + live;
        anyWarehouse = true;
        break;
    case UsageKind::Issues:
        d.captions = {u"领取日期"_s, u"领取数量"_s, u"领料部门"_s, u"领料人"_s, u"出库单号"_s, u"操作员"_s};
        sql = u"SELECT ondate, sl, llbm, llr, code, writer FROM materout WHERE ssgc = :g AND ssck = :k"_s + live;
        break;
    case UsageKind::Returns:
        d.captions = {u"返料时间"_s, u"返仓数量"_s, u"返料部门"_s, u"返料人"_s, u"返库单号"_s, u"操作员"_s};
        sql = u"SELECT ondate, sl, flbm, flr, code, writer FROM materre WHERE ssgc = :g AND ssck = :k"_s + live;
        break;
    case UsageKind::SupplierReturns:
        d.captions = {u"退货时间"_s, u"退货数量"_s, u"退还单位"_s, u"退货原因"_s, u"退货单号"_s, u"操作员"_s};
        sql = u"SELECT ondate, sl, supp, thyy, code, writer FROM materth WHERE ssgc = :g AND ssck = :k"_s + live;
        break;
    case UsageKind::TransfersOut:
        d.captions = {u"调拨时间"_s, u"调入仓库"_s, u"调入工程"_s, u"调拨数量"_s,
                      u"确认时间"_s, u"调拨单号"_s, u"操作员"_s};
        // As in the monthly summary, a transfer to this same project and warehouse is not listed
        // as going out.
        sql = u"SELECT ondate, drckmc, drgcmc, sl, qrsj, code, writer FROM materall WHERE ssgc = :g AND ssck = :k "
              "AND zt = 1 AND NOT (COALESCE(drgc, 0) = :g AND COALESCE(drck, 0) = :k)"_s +
              live;
        break;
    case UsageKind::TransfersIn:
        d.captions = {u"调拨时间"_s, u"调出仓库"_s, u"调出工程"_s, u"调拨数量"_s,
                      u"确认时间"_s, u"调拨单号"_s, u"操作员"_s};
        // Matched on the target; ck and xmb give the source warehouse and project names, and :k is
        // bound because anyWarehouse stays false.
        sql = u"SELECT a.ondate, c.name AS ckmc, x.xmmc, a.sl, a.qrsj, a.code, a.writer FROM materall a "
              "LEFT JOIN ck c ON c.id = a.ssck LEFT JOIN xmb x ON x.xmid = a.ssgc WHERE a.drgc = :g AND a.drck = :k "
              "AND a.zt = 1 AND a.clid = :c AND COALESCE(a.zf, 0) <> 1 AND a.ondate BETWEEN :a AND :b"_s;
        break;
    case UsageKind::Counts:
        d.captions = {u"材料名称"_s, u"规格"_s,     u"单位"_s,     u"盘点日期"_s, u"类型"_s,  u"盘前库存"_s,
                      u"盘赢数量"_s, u"盘亏数量"_s, u"盘后库存"_s, u"备注"_s,     u"操作人"_s};
        // Count rows have no voided test here, only material, project and period.
        sql = u"SELECT clmc, spec, dw, ondate, lx, pqkc, pysl, pksl, phkc, note, writer FROM pd WHERE ssgc = :g "
              "AND clid = :c AND ondate BETWEEN :a AND :b"_s;
        anyWarehouse = true;
        break;
    }
    if (!anyWarehouse)
        b.insert(u"k"_s, s.project.ssck);
    d.table = readTable(s.db, sql + u" ORDER BY ondate"_s, b);
    return d;
}

} // namespace clgl
