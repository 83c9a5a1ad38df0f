// The one place where stock rows change.
#include "stock/StockRules.h"

#include "db/Database.h"
#include "db/Embedded.h"

#include <QSet>

#include <cmath>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// How an event writes its quantity: the sums rounded to six decimals, the quantity rounded before it
// is added, or the bare quantity.
enum class Rounding { Result, Quantity, None };

// The per-event table that ruleOf returns. changeOf and stockChange read it to build the UPDATE
// and to predict kcsl. apply reads `creates` to decide whether a missing row is inserted.
struct Rule {
    const char* counter; // the cumulative column the event counts in
    int sign;            // +1 raises kcsl, -1 lowers it
    Rounding rounding;
    bool creates;  // a missing row is created
    bool setsUnit; // dw = the line's unit
};

// Gives each event its counter column, direction, rounding, and whether it may create a row or set
// dw. For example, Issue gives ccsl, -1 and Result, so an issue of 2.5 lowers kcsl by 2.5 and
// raises ccsl by 2.5, with both sums rounded to six decimals in SQL.
Rule ruleOf(StockEvent e)
{
    switch (e) {
    case StockEvent::Receipt:
        return {"jcsl", +1, Rounding::Result, true, true};
    case StockEvent::Issue:
        return {"ccsl", -1, Rounding::Result, false, true};
    case StockEvent::MixIssue:
        return {"ccsl", -1, Rounding::None, false, false};
    case StockEvent::Return:
        return {"fcsl", +1, Rounding::Quantity, false, true};
    case StockEvent::MixReturn:
        return {"fcsl", +1, Rounding::Result, false, false};
    case StockEvent::TransferOut:
        return {"dbck", -1, Rounding::Result, false, false};
    case StockEvent::TransferIn:
        return {"dbrc", +1, Rounding::Result, true, false};
    case StockEvent::SupplierReturn:
        return {"thsl", -1, Rounding::Quantity, false, true};
    case StockEvent::CountSurplus:
        return {"pysl", +1, Rounding::Result, false, false};
    case StockEvent::CountShortage:
        return {"pksl", +1, Rounding::Result, false, false};
    }
    // Reached only for a value outside the listed events; it creates no row and sets no unit.
    return {"jcsl", +1, Rounding::Result, false, false};
}

// The WHERE clause that apply appends to each single-row UPDATE. apply always binds :c, :g and :k
// for it.
const QString kKey = u" WHERE clid = :c AND ssgc = :g AND ssck = :k"_s;

// What one move writes: the assignments of kcsl and the counter (with the given expressions for the
// two changes), the changes themselves and the further columns it sets.
struct Change {
    QString assignments;
    double dk = 0;
    double dc = 0;
    bool valued = false; // the valuation sums change by vq and vv
    double vq = 0;
    double vv = 0;
    bool rounded = false;
    bool setsUnit = false;
    bool setsPrice = false;
    bool setsCategory = false;
};

// The change expressions are passed in so apply can use named binds (:dk) and applyAll can use the
// joined values (v.dk) with the same SET text. For example, a Return of 1.2345678 is rounded
// first, so dk and dc are both +1.234568. Reversed, rounding is dropped and both become
// -1.2345678.
Change changeOf(const Dialect& dl, const Rule& rule, const StockMove& m, const QString& dkExpr, const QString& dcExpr,
                const QString& vqExpr, const QString& vvExpr)
{
    Change ch;
    const Rounding rounding = m.reverse ? Rounding::None : rule.rounding;
    const QString counter = QString::fromLatin1(rule.counter);
    const int sign = m.reverse ? -rule.sign : rule.sign;
    const double base = rounding == Rounding::Quantity ? roundQuantity(m.quantity) : m.quantity;
    ch.dk = sign * base;
    // The counter follows the quantity whatever the event's sign, so an issue lowers kcsl but
    // raises ccsl. Only a reversal makes the counter change negative.
    ch.dc = m.reverse ? -base : base;
    // Result rounding wraps the whole column sums in SQL. Quantity rounding was already applied to
    // base, so nothing more is rounded here.
    ch.rounded = rounding == Rounding::Result;
    QString stock = u"COALESCE(kcsl, 0) + "_s + dkExpr;
    QString count = u"COALESCE(%1, 0) + %2"_s.arg(counter, dcExpr);
    if (ch.rounded) {
        stock = dl.roundTo(stock, 6);
        count = dl.roundTo(count, 6);
    }
    ch.assignments = u"kcsl = %1, %2 = %3"_s.arg(stock, counter, count);
    // vq takes the raw quantity rather than the rounded base. It is negated together with the
    // amount on reversal. Because valued adds text to the assignments, it also becomes part of
    // applyAll's batch shape.
    if (m.amount) {
        // Kept to six decimals, as the documents' quantities and amounts are.
        ch.valued = true;
        ch.vq = m.reverse ? -m.quantity : m.quantity;
        ch.vv = m.reverse ? -*m.amount : *m.amount;
        ch.assignments += u", jjsl = %1, jjje = %2"_s.arg(dl.roundTo(u"COALESCE(jjsl, 0) + "_s + vqExpr, 6),
                                                          dl.roundTo(u"COALESCE(jjje, 0) + "_s + vvExpr, 6));
    }
    // Reversals leave dw, dj and pid alone. Price and category are written only by receipts. The
    // unit is written only when the rule allows it and the move carries a non-null unit.
    if (!m.reverse) {
        ch.setsUnit = rule.setsUnit && !m.unit.isNull();
        ch.setsPrice = m.event == StockEvent::Receipt && m.price.has_value();
        ch.setsCategory = m.event == StockEvent::Receipt && m.category.isValid();
    }
    return ch;
}

} // namespace

// Scales by a million, rounds half away from zero and scales back. For example, 2.0000004 becomes
// 2000000.4, which rounds to 2000000, giving 2.
double roundQuantity(double q)
{
    return std::round(q * 1e6) / 1e6;
}

// 'g' with 15 significant digits drops trailing zeros, so 10.0 prints as 10 and 2.5 as 2.5.
QString quantityText(double q)
{
    return QString::number(roundQuantity(q), 'g', 15);
}

QString StockRules::noStockText(const QString& name)
{
    return u'[' + name + u"]无仓库库存,本次操作将取消."_s;
}

QString StockRules::shortText(const QString& name, double kcsl, bool supplierReturn)
{
    return u'[' + name + (supplierReturn ? u"]库存量不足,库存量为["_s : u"]库存不足,库存量为["_s) + quantityText(kcsl) +
           u"],不能完成本次操作."_s;
}

QString StockRules::zeroQuestion(const QString& name)
{
    return u"本次操作将会使["_s + name + u"]材料库存变为零,确定吗?"_s;
}

// m_levels starts empty, so every material reads as missing until it is locked.
StockRules::StockRules(Database& db, int ssgc, int ssck)
    : m_db(db)
    , m_ssgc(ssgc)
    , m_ssck(ssck)
    , m_sql(db)
{
}

// Collects into wanted the non-empty ids that are neither cached nor already listed. It then
// records each one as missing right away. An id the lock query does not return therefore stays
// cached as missing and is not asked for again.
void StockRules::wantRows(const QStringList& clids, QStringList& wanted)
{
    for (const QString& c : clids) {
        if (!c.isEmpty() && !m_levels.contains(c) && !wanted.contains(c))
            wanted << c;
    }
    for (const QString& c : wanted)
        m_levels.insert(c, StockLevel{c, false, 0, {}});
}

void StockRules::lock(const QStringList& clids)
{
    lockTogether({{this, clids}});
}

// Gives each rules object its own OR'ed condition with numbered binds (g0, k0, c0_…). This lets
// both sides of a transfer be locked by one SELECT with the dialect's row-lock suffix. Rows sort
// by clid, then project and warehouse, which fixes the lock order across transactions.
void StockRules::lockTogether(const std::vector<std::pair<StockRules*, QStringList>>& sets)
{
    if (sets.empty())
        return;
    // The statement runs on the database of the first set.
    Database& db = sets.front().first->m_db;
    QVariantMap b;
    QStringList sides;
    QHash<QString, StockRules*> bySide;
    for (const auto& [rules, clids] : sets) {
        QStringList wanted;
        rules->wantRows(clids, wanted);
        // A set whose materials are all cached adds no condition. When no set adds one, no
        // statement runs.
        if (wanted.isEmpty())
            continue;
        const QString n = QString::number(sides.size());
        b.insert(u"g"_s + n, rules->m_ssgc);
        b.insert(u"k"_s + n, rules->m_ssck);
        sides << u"(ssgc = :g%1 AND ssck = :k%1 AND clid IN (%2))"_s.arg(n, bindList(u"c%1_"_s.arg(n), wanted, b));
        bySide.insert(u"%1|%2"_s.arg(rules->m_ssgc).arg(rules->m_ssck), rules);
    }
    if (sides.isEmpty())
        return;
    // One statement: the database locks the rows in the order it returns them.
    const auto rows = db.rows(
        u"SELECT clid, ssgc, ssck, kcsl, clmc FROM kc WHERE %1 ORDER BY clid, ssgc, ssck"_s.arg(sides.join(u" OR "_s)) +
            db.dialect().forUpdate(),
        b);
    for (const Row& r : rows) {
        // Returned rows are routed back through the "ssgc|ssck" key. A row matching no rules
        // object is skipped.
        StockRules* rules =
            bySide.value(u"%1|%2"_s.arg(r.value(u"ssgc"_s).toInt()).arg(r.value(u"ssck"_s).toInt()), nullptr);
        if (!rules)
            continue;
        StockLevel& l = rules->m_levels[r.value(u"clid"_s).toString()];
        l.exists = true;
        l.kcsl = r.value(u"kcsl"_s).toDouble();
        l.clmc = r.value(u"clmc"_s).toString();
    }
}

// Returns a copy. A material that was never locked reads as exists false with kcsl 0.
StockLevel StockRules::level(const QString& clid) const
{
    return m_levels.value(clid, StockLevel{clid, false, 0, {}});
}

void StockRules::apply(const StockMove& m)
{
    // Empty ids and zero quantities write nothing. An uncached material is locked on its own here.
    if (m.clid.isEmpty() || m.quantity == 0)
        return;
    if (!m_levels.contains(m.clid))
        lock({m.clid});
    const Rule rule = ruleOf(m.event);
    const double q = m.quantity;
    // A row another seat created meanwhile is locked by create(); it is raised like an existing one.
    if (!m_levels.value(m.clid).exists && rule.creates && !m.reverse && create(m, q))
        return;
    StockLevel& l = m_levels[m.clid];

    const Change ch = changeOf(m_db.dialect(), rule, m, u":dk"_s, u":dc"_s, u":vq"_s, u":vv"_s);
    QString sql = u"UPDATE kc SET "_s + ch.assignments;
    QVariantMap b{{u"dk"_s, ch.dk}, {u"dc"_s, ch.dc}, {u"c"_s, m.clid}, {u"g"_s, m_ssgc}, {u"k"_s, m_ssck}};
    if (ch.valued) {
        b.insert(u"vq"_s, ch.vq);
        b.insert(u"vv"_s, ch.vv);
    }
    if (ch.setsUnit) {
        sql += u", dw = :dw"_s;
        b.insert(u"dw"_s, m.unit);
    }
    if (ch.setsPrice) {
        sql += u", dj = :dj"_s;
        b.insert(u"dj"_s, *m.price);
    }
    if (ch.setsCategory) {
        sql += u", pid = :pid"_s;
        b.insert(u"pid"_s, m.category);
    }
    // The relative UPDATE on a row that is still missing (for example, a Return to a missing row)
    // changes nothing. The cached kcsl changes only when the row exists, and it mirrors the SQL
    // rounding so level() matches the stored value.
    m_sql.exec(sql + kKey, b);
    if (l.exists)
        l.kcsl = ch.rounded ? roundQuantity(l.kcsl + ch.dk) : l.kcsl + ch.dk;
}

void StockRules::applyAll(const std::vector<StockMove>& moves)
{
    QStringList clids;
    for (const StockMove& m : moves)
        clids << m.clid;
    lock(clids);
    // Whether the database is embedded decides between this per-move path and the batched
    // statements below.
    if (isEmbedded(m_db)) {
        // In the process a statement per row costs less than one that joins the moves.
        for (const StockMove& m : moves)
            apply(m);
        return;
    }
    // On the server, moves that change existing rows in the same way are written by one statement (a
    // material once per statement, so a later move of it sees the earlier one); a row to create goes on
    // its own.
    struct Pending {
        const StockMove* move;
        Change change;
    };
    // A batch holds consecutive moves with an identical shape key. inBatch forces a flush before a
    // material repeats, and kBatchRows caps each statement at 50 derived rows.
    std::vector<Pending> batch;
    QString shape;
    QSet<QString> inBatch;
    constexpr size_t kBatchRows = 50;
    const Dialect& dl = m_db.dialect();
    // Each bound number is cast to the dialect's real type so that the UNION ALL rows give the
    // derived table typed numeric columns.
    const QString real = dl.columnType(ColumnType::Real, 0);
    // Writes the batch as one UPDATE kc … FROM (SELECT … UNION ALL …) AS v. It uses the first
    // move's assignments, since every move in the batch has the same shape. Each cached level is
    // updated with the same rounding as its move, and the batch then empties.
    const auto flush = [&] {
        if (batch.empty())
            return;
        const Change& first = batch.front().change;
        QStringList rows;
        QVariantMap b{{u"g"_s, m_ssgc}, {u"k"_s, m_ssck}};
        for (const Pending& p : batch) {
            const StockMove& m = *p.move;
            const QString n = QString::number(rows.size());
            QString row = u"SELECT :c%1 AS c, CAST(:dk%1 AS %2) AS dk, CAST(:dc%1 AS %2) AS dc"_s.arg(n, real);
            b.insert(u"c"_s + n, m.clid);
            b.insert(u"dk"_s + n, p.change.dk);
            b.insert(u"dc"_s + n, p.change.dc);
            if (first.valued) {
                row += u", CAST(:vq%1 AS %2) AS vq, CAST(:vv%1 AS %2) AS vv"_s.arg(n, real);
                b.insert(u"vq"_s + n, p.change.vq);
                b.insert(u"vv"_s + n, p.change.vv);
            }
            if (first.setsUnit) {
                row += u", :dw%1 AS dw"_s.arg(n);
                b.insert(u"dw"_s + n, m.unit);
            }
            if (first.setsPrice) {
                row += u", CAST(:dj%1 AS %2) AS dj"_s.arg(n, real);
                b.insert(u"dj"_s + n, *m.price);
            }
            if (first.setsCategory) {
                row += u", :pid%1 AS pid"_s.arg(n);
                b.insert(u"pid"_s + n, m.category);
            }
            rows << row;
            StockLevel& l = m_levels[m.clid];
            l.kcsl = p.change.rounded ? roundQuantity(l.kcsl + p.change.dk) : l.kcsl + p.change.dk;
        }
        QString sql = u"UPDATE kc SET "_s + first.assignments;
        if (first.setsUnit)
            sql += u", dw = v.dw"_s;
        if (first.setsPrice)
            sql += u", dj = v.dj"_s;
        if (first.setsCategory)
            sql += u", pid = v.pid"_s;
        sql += u" FROM ("_s + rows.join(u" UNION ALL "_s) +
               u") AS v WHERE kc.clid = v.c AND kc.ssgc = :g AND kc.ssck = :k"_s;
        m_sql.exec(sql, b);
        batch.clear();
        inBatch.clear();
    };
    for (const StockMove& m : moves) {
        if (m.clid.isEmpty() || m.quantity == 0)
            continue;
        // A material without a row ends the current batch and goes through apply, which may insert
        // it. Flushing first keeps the writes in move order.
        if (!m_levels.value(m.clid).exists) {
            flush();
            apply(m);
            continue;
        }
        Change ch = changeOf(m_db.dialect(), ruleOf(m.event), m, u"v.dk"_s, u"v.dc"_s, u"v.vq"_s, u"v.vv"_s);
        // Issues of two materials that carry units give equal keys and share a batch. An Issue
        // followed by a MixIssue differs in rounding text and in setsUnit, so the second flushes
        // the first.
        const QString key = ch.assignments + QString::number(ch.setsUnit) + QString::number(ch.setsPrice) +
                            QString::number(ch.setsCategory);
        if (key != shape || inBatch.contains(m.clid) || batch.size() >= kBatchRows)
            flush();
        shape = key;
        inBatch.insert(m.clid);
        batch.push_back({&m, std::move(ch)});
    }
    flush();
}

// Repeats changeOf's dk without touching the database. For example, a reversed Receipt of 4 gives
// +4 × -1 = -4, and a SupplierReturn of 1.0000004 is rounded to 1 and gives -1.
double StockRules::stockChange(const StockMove& m)
{
    const Rule rule = ruleOf(m.event);
    const Rounding rounding = m.reverse ? Rounding::None : rule.rounding;
    const int sign = m.reverse ? -rule.sign : rule.sign;
    return sign * (rounding == Rounding::Quantity ? roundQuantity(m.quantity) : m.quantity);
}

// Sums each locked, existing material's changes over all moves, so an issue and a return of the
// same material offset each other. Sorting the ids reports the lowest id first. For example, kcsl
// 5 with changes -3 and -4 gives -7; since 5 - 7 = -2, it is refused with kcsl 5.
std::optional<Shortfall> StockRules::shortfall(const std::vector<StockMove>& moves) const
{
    QHash<QString, double> change;
    QHash<QString, QString> names;
    for (const StockMove& m : moves) {
        if (m.clid.isEmpty() || m.quantity == 0 || !level(m.clid).exists)
            continue;
        change[m.clid] += stockChange(m);
        // The first move's name is kept as a fallback for a locked row with an empty clmc.
        if (!names.contains(m.clid))
            names.insert(m.clid, m.name);
    }
    QStringList clids = change.keys();
    clids.sort();
    for (const QString& c : clids) {
        const StockLevel l = level(c);
        const double d = change.value(c);
        // Both sides are compared after rounding, so a deficit below 0.0000005 is not a shortfall.
        // A net change of zero or more is never refused.
        if (roundQuantity(d) < 0 && roundQuantity(l.kcsl + d) < 0)
            return Shortfall{c, l.clmc.isEmpty() ? names.value(c) : l.clmc, l.kcsl};
    }
    return std::nullopt;
}

QString StockRules::shortfallText(const Shortfall& f, bool supplierReturn)
{
    return shortText(f.name, f.kcsl, supplierReturn);
}

// Zeroes rows in SQL and then in the cache. The returned count comes from the database, so it can
// include rows never locked here.
int StockRules::clearNegative()
{
    QSqlQuery& q = m_sql.exec(u"UPDATE kc SET kcsl = 0 WHERE ssgc = :g AND ssck = :k AND kcsl < 0"_s,
                              {{u"g"_s, m_ssgc}, {u"k"_s, m_ssck}});
    const int n = q.numRowsAffected();
    for (StockLevel& l : m_levels) {
        if (l.exists && l.kcsl < 0)
            l.kcsl = 0;
    }
    return n;
}

// Inserts a full row whose counters are zero except the event's own. A receipt fills jcsl, kcsl
// and dj from the line. A transfer-in fills dbrc and kcsl with the unrounded quantity and sets dj
// to 0. For example, a receipt of 3.0000004 gives kcsl and jcsl of 3.
bool StockRules::create(const StockMove& m, double q)
{
    const bool receipt = m.event == StockEvent::Receipt;
    // A null double variant binds NULL for dj when a receipt has no price.
    const QVariant none(QMetaType::fromType<double>());
    QVariantMap b{{u"c"_s, m.clid},
                  {u"mc"_s, m.name},
                  {u"gg"_s, m.spec},
                  {u"dw"_s, m.unit},
                  {u"dj"_s, receipt ? (m.price ? QVariant(*m.price) : none) : QVariant(0.0)},
                  // jcsl is rounded like kcsl, so that the row stays the balance of its counters
                  {u"jc"_s, receipt ? roundQuantity(q) : 0.0},
                  {u"rc"_s, receipt ? 0.0 : q},
                  {u"kc"_s, receipt ? roundQuantity(q) : q},
                  {u"g"_s, m_ssgc},
                  {u"k"_s, m_ssck},
                  {u"pid"_s, m.category.isValid() ? m.category : QVariant(QMetaType::fromType<QString>())},
                  {u"vq"_s, m.amount ? roundQuantity(q) : 0.0},
                  {u"vv"_s, m.amount ? roundQuantity(*m.amount) : 0.0}};
    // The unique key on (clid, ssgc, ssck) decides between two seats creating the same row.
    QSqlQuery& q1 =
        m_sql.exec(u"INSERT INTO kc (clid, clmc, gg, dw, dj, kcsl, kcje, jcsl, ccsl, fcsl, dbrc, dbck, thsl, pysl, "
                   "pksl, ssgc, ssck, pid, jjsl, jjje) VALUES (:c, :mc, :gg, :dw, :dj, :kc, 0, :jc, 0, 0, :rc, 0, 0, "
                   "0, 0, :g, :k, :pid, :vq, :vv) ON CONFLICT (clid, ssgc, ssck) DO NOTHING"_s,
                   b);
    // An inserted row is cached as existing, with the same rounding as the value bound to kc.
    if (q1.numRowsAffected() > 0) {
        StockLevel& l = m_levels[m.clid];
        l.exists = true;
        l.kcsl = receipt ? roundQuantity(q) : q;
        l.clmc = m.name;
        return true;
    }
    // The entry must be removed first, because wantRows skips any id already cached. The relock
    // then reads the other transaction's row and its kcsl, and returning false makes apply raise
    // it by a relative UPDATE.
    m_levels.remove(m.clid);
    lock({m.clid});
    // Throws DbError when the row is still not found after the conflict.
    if (!m_levels.value(m.clid).exists)
        throw DbError(u"stock row of material %1 could not be created"_s.arg(m.clid));
    return false;
}

// A row is live when zf is not 1, and NULL counts as live. Transfers count only when zt is 1 and
// dbdj is set. They are valued at sl × dbdj and belong to the receiving side (drgc, drck).
QString valuationSums(bool scoped)
{
    const QString live = u"COALESCE(zf, 0) <> 1"_s;
    if (scoped) {
        return u"SELECT clid, SUM(q) AS q, SUM(v) AS v FROM (SELECT clid, sl AS q, sum2 AS v FROM materin WHERE "
               "ssgc = :g AND ssck = :k AND %1 UNION ALL SELECT clid, sl, sl * dbdj FROM materall WHERE drgc = :g "
               "AND drck = :k AND zt = 1 AND dbdj IS NOT NULL AND %1) s GROUP BY clid"_s.arg(live);
    }
    return u"SELECT ssgc, ssck, clid, SUM(q) AS q, SUM(v) AS v FROM (SELECT ssgc, ssck, clid, sl AS q, sum2 AS v "
           "FROM materin WHERE %1 UNION ALL SELECT drgc, drck, clid, sl, sl * dbdj FROM materall WHERE zt = 1 AND "
           "dbdj IS NOT NULL AND %1) s GROUP BY ssgc, ssck, clid"_s.arg(live);
}

QString keptAveragePrice(const Dialect& dialect)
{
    // For example, jjje 10 with jjsl 3 gives 3.3333. A zero in either sum matches no WHEN branch
    // and yields NULL.
    return u"CASE WHEN jjsl <> 0 AND jjje <> 0 THEN %1 END"_s.arg(dialect.roundTo(u"jjje / jjsl"_s, 4));
}

// Returns an empty map without querying when no ids are given. Ids with no stock row are absent
// from the result, and rows with a zero or missing sum map to 0 through COALESCE.
QHash<QString, double> averagePrices(Database& db, int ssgc, int ssck, const QStringList& clids)
{
    QHash<QString, double> out;
    if (clids.isEmpty())
        return out;
    QVariantMap b{{u"g"_s, ssgc}, {u"k"_s, ssck}};
    const QString list = bindList(u"c"_s, clids, b);
    for (const Row& r : db.rows(u"SELECT clid, COALESCE(%1, 0) AS p FROM kc WHERE ssgc = :g AND ssck = :k AND "
                                "clid IN (%2)"_s.arg(keptAveragePrice(db.dialect()), list),
                                b))
        out.insert(r.value(u"clid"_s).toString(), r.value(u"p"_s).toDouble());
    return out;
}

} // namespace clgl
