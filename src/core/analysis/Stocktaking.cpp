// Stocktaking: counts change stock through the stock rules, each with its pd record.
#include "analysis/Stocktaking.h"

#include "analysis/AnalysisAccess.h"
#include "audit/AuditTrail.h"
#include "db/Database.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "stock/StockRules.h"
#include "util/Numbers.h"

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// Stored in pd.lx and returned in CountOutcome::lx; storeCount picks kSurplus for a difference of
// 0 or more, so an unchanged count is recorded as a surplus of 0.
const QString kSurplus = u"盘赢"_s;
const QString kShortage = u"盘亏"_s;

// A null QVariant that still carries the double type, so the bound pd column receives a typed NULL
// rather than 0.
QVariant nullDouble()
{
    return QVariant(QMetaType::fromType<double>());
}

// The pd row of a count or a remark; the stock row is read under lock (null when there is none).
struct Counted {
    std::optional<Row> stock;
    Row material;
};

// Takes the stock row with the dialect's row lock, so the quantity read here cannot change before
// the transaction commits. Without a stock row, the name, spec and unit come from materialx of the
// project's mbid, aliased to the same clmc, gg and dw keys insertPd reads; without either,
// material is an empty Row and the pd text columns get empty strings.
Counted readLocked(Session& s, const QString& clid)
{
    Counted c;
    c.stock = s.db.row(u"SELECT clmc, gg, dw, kcsl FROM kc WHERE clid = :c AND ssgc = :g AND ssck = :k"_s +
                           s.db.dialect().forUpdate(),
                       {{u"c"_s, clid}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}});
    if (c.stock) {
        c.material = *c.stock;
    } else {
        c.material = s.db.row(u"SELECT name AS clmc, spec AS gg, unit AS dw FROM materialx WHERE id = :c AND "
                              "mbid = :mb"_s,
                              {{u"c"_s, clid}, {u"mb"_s, s.project.mbid}})
                         .value_or(Row{});
    }
    return c;
}

// Every pd row is dated today and carries the operator and the open project and warehouse; phkc,
// lx, pysl and pksl are QVariants so storeCountNote can pass typed NULLs.
void insertPd(Session& s, const QString& clid, const Row& m, double pqkc, const QVariant& phkc, const QVariant& lx,
              const QVariant& pysl, const QVariant& pksl, const QString& note)
{
    s.db.exec(u"INSERT INTO pd (ondate, clid, clmc, spec, dw, pqkc, phkc, lx, pysl, pksl, note, writer, ssgc, ssck) "
              "VALUES (:d, :c, :mc, :sp, :dw, :pq, :ph, :lx, :py, :pk, :n, :w, :g, :k)"_s,
              {{u"d"_s, s.db.dialect().dateValue(s.clock.today())},
               {u"c"_s, clid},
               {u"mc"_s, m.value(u"clmc"_s).toString()},
               {u"sp"_s, m.value(u"gg"_s).toString()},
               {u"dw"_s, m.value(u"dw"_s).toString()},
               {u"pq"_s, pqkc},
               {u"ph"_s, phkc},
               {u"lx"_s, lx},
               {u"py"_s, pysl},
               {u"pk"_s, pksl},
               {u"n"_s, note},
               {u"w"_s, s.zh},
               {u"g"_s, s.project.ssgc},
               {u"k"_s, s.project.ssck}});
}

} // namespace

QString noStockToCountText(const QString& clid)
{
    return u"材料编号"_s + clid + u"在本工程本仓库没有库存记录,不能盘点!"_s;
}

ResultTable stocktakingLines(Session& s)
{
    // Refused queries yield an empty table, not an error.
    if (!mayQuery(s, keys::kStocktaking))
        return {};
    return readTable(s.db,
                     u"SELECT clmc, gg, dw, COALESCE(pysl, 0) AS pysl, COALESCE(pksl, 0) AS pksl, kcsl, clid FROM kc "
                     "WHERE ssgc = :g AND ssck = :k ORDER BY clmc, gg, clid"_s,
                     {{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}});
}

std::optional<CountOutcome> storeCount(Session& s, const QString& clid, const QString& counted, const QString& note)
{
    if (!mayQuery(s, keys::kStocktaking) || !checkqx(s, keys::kStocktaking, u"edit"_s))
        return std::nullopt;
    // A count is a quantity on hand: through the one parser, finite, in range and not below zero.
    const std::optional<double> count = numberValue(counted, kCountRule);
    if (!count) {
        s.prompt.warn(kBadCountText);
        return std::nullopt;
    }
    // The difference below is taken from this rounded value, so stock, pd and audit all agree on
    // the same number.
    const double phkc = roundQuantity(*count);

    Transaction tx(s.db);
    // The clid is trimmed here and at every later use, so lock, pd row, stock move and audit all
    // name the same material.
    const Counted c = readLocked(s, clid.trimmed());
    // Only a material with a stock row here is counted.
    if (!c.stock) {
        s.prompt.warn(noStockToCountText(clid.trimmed()));
        return std::nullopt;
    }
    CountOutcome out;
    out.pqkc = c.stock ? c.stock->value(u"kcsl"_s).toDouble() : 0;
    // Example: kcsl 40 and a count of 37 give diff -3, lx kShortage, pysl 0 and pksl -3; the
    // CountShortage move carries -3 and kcsl afterwards is 37.
    out.diff = roundQuantity(phkc - out.pqkc);
    out.lx = out.diff >= 0 ? kSurplus : kShortage;
    insertPd(s, clid.trimmed(), c.material, out.pqkc, phkc, out.lx, out.diff >= 0 ? out.diff : 0.0,
             out.diff < 0 ? out.diff : 0.0, note.trimmed());
    // Reported as the stock before the count until the stock rules have been applied.
    out.kcsl = out.pqkc;
    if (c.stock) {
        StockRules rules(s.db, s.project.ssgc, s.project.ssck);
        StockMove m;
        m.event = out.diff >= 0 ? StockEvent::CountSurplus : StockEvent::CountShortage;
        m.clid = clid.trimmed();
        m.quantity = out.diff;
        rules.applyAll({m});
        out.kcsl = phkc;
    }
    // The audit record is written inside the same transaction, so it commits or fails together
    // with the count.
    recordAudit(s, {u"盘点"_s, clid.trimmed(),
                    QJsonObject{{u"before"_s, out.pqkc}, {u"after"_s, phkc}, {u"diff"_s, out.diff}}});
    tx.commit();
    out.stored = true;
    return out;
}

bool storeCountNote(Session& s, const QString& clid, const QString& note)
{
    if (!mayQuery(s, keys::kStocktaking) || !checkqx(s, keys::kStocktaking, u"edit"_s))
        return false;
    Transaction tx(s.db);
    const Counted c = readLocked(s, clid.trimmed());
    if (!c.stock) {
        s.prompt.warn(noStockToCountText(clid.trimmed()));
        return false;
    }
    // Records the stock before as pqkc and leaves counted quantity, kind and both differences
    // NULL, which sets a remark apart from a count in the history.
    insertPd(s, clid.trimmed(), c.material, c.stock->value(u"kcsl"_s).toDouble(), nullDouble(),
             QVariant(QMetaType::fromType<QString>()), nullDouble(), nullDouble(), note.trimmed());
    tx.commit();
    return true;
}

int clearNegativeStock(Session& s)
{
    if (!mayQuery(s, keys::kStocktaking) || !checkqx(s, keys::kStocktaking, u"edit"_s))
        return 0;
    const QVariantMap b{{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
    // The check for a negative stock and the operator's confirmation both happen before the
    // transaction opens; the clearing itself is done by StockRules::clearNegative, whose row count
    // is returned and audited.
    if (!s.db.row(u"SELECT clid FROM kc WHERE ssgc = :g AND ssck = :k AND kcsl < 0"_s, b)) {
        s.prompt.info(u"当前工程没有产生负库存材料"_s);
        return 0;
    }
    if (!s.prompt.ask(u"确定要将当前项目负库存全部清零吗?"_s))
        return 0;
    Transaction tx(s.db);
    StockRules rules(s.db, s.project.ssgc, s.project.ssck);
    const int n = rules.clearNegative();
    recordAudit(s, {u"负库存清零"_s, {}, QJsonObject{{u"rows"_s, n}}});
    tx.commit();
    return n;
}

std::optional<ResultTable> countHistory(Session& s, const CountHistoryQuery& q)
{
    if (!mayQuery(s, keys::kStocktaking))
        return std::nullopt;
    // Every history query is limited to the open project and warehouse; cond adds one condition
    // that depends on q.by.
    QVariantMap b{{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
    QString cond;
    if (q.by == CountHistoryQuery::By::Material) {
        if (q.clid.trimmed().isEmpty()) {
            s.prompt.warn(u"请选择要查询的材料名称"_s);
            return std::nullopt;
        }
        cond = u"clid = :c"_s;
        b.insert(u"c"_s, q.clid.trimmed());
    } else {
        if (!q.date.isValid())
            return std::nullopt;
        // Day keeps from and to on the same date. Month runs from the first day to the day before
        // the first of the next month, so a date in February of a leap year gives the 1st to the
        // 29th.
        QDate from = q.date, to = q.date;
        if (q.by == CountHistoryQuery::By::Year) {
            from = QDate(q.date.year(), 1, 1);
            to = QDate(q.date.year(), 12, 31);
        } else if (q.by == CountHistoryQuery::By::Month) {
            from = QDate(q.date.year(), q.date.month(), 1);
            to = from.addMonths(1).addDays(-1);
        }
        cond = u"ondate BETWEEN :a AND :b"_s;
        b.insert(u"a"_s, s.db.dialect().dateValue(from));
        b.insert(u"b"_s, s.db.dialect().dateValue(to));
    }
    ResultTable t = readTable(s.db,
                              u"SELECT clmc, spec, dw, ondate, lx, pqkc, pysl, pksl, phkc, note, writer FROM pd "
                              "WHERE ssgc = :g AND ssck = :k AND %1 ORDER BY ondate, clmc"_s.arg(cond),
                              b);
    // Only a query by material warns when nothing is found; an empty table by date is returned
    // without a message.
    if (t.empty() && q.by == CountHistoryQuery::By::Material)
        s.prompt.warn(u"该材料没有盘点记录,请查实."_s);
    return t;
}

QString countHistoryPeriod(const CountHistoryQuery& q)
{
    // The Day form, replaced for Year and Month by the year alone or by year and month.
    QString when = q.date.toString(u"yyyy-M-d"_s);
    if (q.by == CountHistoryQuery::By::Year)
        when = QString::number(q.date.year()) + u"年"_s;
    else if (q.by == CountHistoryQuery::By::Month)
        when = QString::number(q.date.year()) + u"年 "_s + QString::number(q.date.month()) + u"月"_s;
    return u"查询日期:"_s + when;
}

} // namespace clgl
