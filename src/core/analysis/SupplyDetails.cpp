// Supply details per receipt document and the payment of supplier debts.
#include "analysis/SupplyDetails.h"

#include "analysis/AnalysisAccess.h"
#include "analysis/WorkTables.h"
#include "audit/AuditTrail.h"
#include "db/Database.h"
#include "documents/DocumentSave.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "util/Numbers.h"

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// The documents a query finds: receipts and returns to the supplier with a matching line, each with its first
// line (and a return with its whole credit). Refused (std::nullopt) after its message.
struct SupplyDocuments {
    // SQL text of two grouped subqueries that yield code and first line id per matching document;
    // binds holds the parameters of both and of the outer statement.
    QString receipts, returns;
    QVariantMap binds;
};

// Checks the query before building SQL: a chosen supplier or material must be given, and a period
// needs two valid dates in order. Each refusal shows its warning and returns std::nullopt.
std::optional<SupplyDocuments> supplyDocuments(Session& s, const SupplyQuery& q)
{
    if (!mayQuery(s, keys::kSupplyDetails))
        return std::nullopt;
    if (q.supplierChosen && !q.gysid) {
        s.prompt.warn(u"请选择指定查询的供应商"_s);
        return std::nullopt;
    }
    if (q.materialChosen && q.clid.trimmed().isEmpty()) {
        s.prompt.warn(u"请选择指定查询的材料名称"_s);
        return std::nullopt;
    }
    if (q.period && (!q.period->first.isValid() || !q.period->second.isValid() || q.period->first > q.period->second)) {
        s.prompt.warn(u"请指定正确的查询时间区间."_s);
        return std::nullopt;
    }

    const Dialect& dl = s.db.dialect();
    SupplyDocuments d;
    // The project and warehouse are bound twice: g and k are used inside the subqueries, g2 and k2
    // by the outer statements that join them.
    d.binds = {
        {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}, {u"g2"_s, s.project.ssgc}, {u"k2"_s, s.project.ssck}};
    QStringList match;
    if (q.supplierChosen) {
        match << u"gysid = :s"_s;
        d.binds.insert(u"s"_s, *q.gysid);
    }
    if (q.materialChosen) {
        match << u"clid = :c"_s;
        d.binds.insert(u"c"_s, q.clid.trimmed());
    }
    if (q.period) {
        match << u"ondate BETWEEN :a AND :b"_s;
        d.binds.insert(u"a"_s, dl.dateValue(q.period->first));
        d.binds.insert(u"b"_s, dl.dateValue(q.period->second));
    }
    const QString matching = match.isEmpty() ? u"1"_s : u"CASE WHEN %1 THEN 1 ELSE 0 END"_s.arg(match.join(u" AND "_s));
    // The supplier's returns are credit lines: each return document with a matching line, its lines at
    // their negative amounts, the document's whole credit owed back on its first line.
    d.returns = u"SELECT code, MIN(id) AS first, SUM(COALESCE(thje, 0)) AS credit FROM materth WHERE "
                "ssgc = :g AND ssck = :k AND COALESCE(zf, 0) <> 1 GROUP BY code HAVING SUM(%1) > 0"_s.arg(matching);
    // HAVING SUM > 0 keeps a document as soon as one of its lines matches. Example: a three-line
    // receipt with one line of the chosen clid sums to 1 and is kept, with all its lines. MIN(id)
    // marks its first line.
    d.receipts = u"SELECT code, MIN(id) AS first FROM materin WHERE ssgc = :g AND ssck = :k AND "
                 "COALESCE(zf, 0) <> 1 GROUP BY code HAVING SUM(%1) > 0"_s.arg(matching);
    return d;
}

} // namespace

std::optional<SupplyResult> supplyDetails(Session& s, const SupplyQuery& q)
{
    const std::optional<SupplyDocuments> d = supplyDocuments(s, q);
    if (!d)
        return std::nullopt;
    // One row per document, from its first line: what the statement's work table shows once its other lines,
    // which carry no amounts, are hidden.
    SupplyResult out;
    // Receipts show paid plus owed as zje; returns show their negated credit as both zje and qkje
    // with nothing paid. Rows whose zje is 0 are dropped.
    out.table =
        readTable(s.db,
                  u"SELECT gys, ondate, zje, yfje, qkje, czy, code FROM ("
                  "SELECT m.supp AS gys, m.ondate, COALESCE(m.yfje, 0) + COALESCE(m.qkje, 0) AS zje, COALESCE(m.yfje, "
                  "0) AS yfje, "
                  "COALESCE(m.qkje, 0) AS qkje, m.writer AS czy, m.code FROM materin m JOIN (%1) f ON m.id = f.first "
                  "WHERE m.ssgc = :g2 AND m.ssck = :k2 UNION ALL "
                  "SELECT m.supp, m.ondate, -f.credit, 0, -f.credit, m.writer, m.code FROM materth m JOIN (%2) f "
                  "ON m.id = f.first) x WHERE zje <> 0 ORDER BY ondate, code"_s.arg(d->receipts, d->returns),
                  d->binds);
    // Totals are plain sums of the shown rows. Example: a receipt with yfje 300 and qkje 200 (zje
    // 500) plus a return credit of 80 total zje 420, yfje 300, qkje 120.
    for (const QVariantList& r : out.table.rows) {
        out.zje += r.value(2).toDouble();
        out.yfje += r.value(3).toDouble();
        out.qkje += r.value(4).toDouble();
    }
    return out;
}

bool fillSupplyStatement(Session& s, const SupplyQuery& q)
{
    const std::optional<SupplyDocuments> d = supplyDocuments(s, q);
    if (!d)
        return false;
    // Copies every line of the found documents into dz. Receipt lines keep their quantity and
    // amounts; return lines are negated, with thdj as price and thyy as remark. Only the first
    // line of a document carries paid and owed, so dz sums to the document totals.
    refillWorkTable(s.db, u"dz"_s, u"gys, clmc, gg, dw, sl, dj, je, yfje, qkje, note, ondate, czy, code"_s,
                    u"SELECT m.supp, m.name, m.spec, m.dw, m.sl, m.sum1, m.sum2, "
                    "CASE WHEN m.id = f.first THEN COALESCE(m.yfje, 0) ELSE 0 END, "
                    "CASE WHEN m.id = f.first THEN COALESCE(m.qkje, 0) ELSE 0 END, m.ysdh, m.ondate, m.writer, m.code "
                    "FROM materin m JOIN (%1) f ON f.code = m.code WHERE m.ssgc = :g2 AND m.ssck = :k2 AND "
                    "COALESCE(m.zf, 0) <> 1 UNION ALL "
                    "SELECT m.supp, m.name, m.spec, m.dw, -m.sl, m.thdj, -COALESCE(m.thje, 0), 0, "
                    "CASE WHEN m.id = f.first THEN -f.credit ELSE 0 END, m.thyy, m.ondate, m.writer, m.code "
                    "FROM materth m JOIN (%2) f ON f.code = m.code WHERE m.ssgc = :g2 AND m.ssck = :k2 AND "
                    "COALESCE(m.zf, 0) <> 1"_s.arg(d->receipts, d->returns),
                    d->binds);
    return true;
}

void clearSupplyDetails(Session& s)
{
    // Empties dz through the dialect's own empty-table statement.
    s.db.exec(s.db.dialect().emptyTable(u"dz"_s));
}

QString supplyReportName(const SupplyQuery& q)
{
    // The report name depends only on whether a supplier was chosen, not on the other conditions.
    return q.supplierChosen ? u"对帐单副"_s : u"对帐单"_s;
}

ResultTable debtList(Session& s, const DebtQuery& q)
{
    if (!mayQuery(s, keys::kDebts))
        return {};
    QVariantMap b{{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
    QString cond;
    const QString text = q.text.trimmed();
    // Each case adds at most one condition. A missing supplier, text, date or number returns an
    // empty table instead of listing everything.
    switch (q.by) {
    case DebtQuery::By::All:
        break;
    case DebtQuery::By::Supplier:
        if (q.gysid == 0)
            return {};
        cond = u" AND gysid = :v"_s;
        b.insert(u"v"_s, q.gysid);
        break;
    case DebtQuery::By::Code:
    case DebtQuery::By::SupplierCode:
        if (text.isEmpty())
            return {};
        cond = q.by == DebtQuery::By::Code ? u" AND code = :v"_s : u" AND ysdh = :v"_s;
        b.insert(u"v"_s, text);
        break;
    case DebtQuery::By::Date:
        if (!q.date.isValid())
            return {};
        cond = u" AND ondate = :v"_s;
        b.insert(u"v"_s, s.db.dialect().dateValue(q.date));
        break;
    case DebtQuery::By::Owed:
    case DebtQuery::By::Paid: {
        const std::optional<double> v = numberValue(text, kSignedRule);
        if (!v)
            return {};
        // Amounts match within 0.005, so a typed 120.5 finds a stored qkje of 120.504 but not
        // 120.51.
        cond = q.by == DebtQuery::By::Owed ? u" AND ABS(qkje - :v) < 0.005"_s : u" AND ABS(yfje - :v) < 0.005"_s;
        b.insert(u"v"_s, *v);
        break;
    }
    }
    // A document's date, supplier, amounts and numbers stand on every one of its lines: one row per document,
    // with the first remark among its lines.
    const QString note = q.notes ? u"(SELECT n.note FROM materin n WHERE n.ssgc = :g2 AND n.ssck = :k2 AND n.code = "
                                   "d.code AND COALESCE(n.zf, 0) <> 1 AND COALESCE(n.note, '') <> '' ORDER BY n.clh "
                                   "LIMIT 1)"_s
                                 : u"''"_s;
    // g2 and k2 are bound only when the note subquery that uses them is part of the statement.
    if (q.notes) {
        b.insert(u"g2"_s, s.project.ssgc);
        b.insert(u"k2"_s, s.project.ssck);
    }
    // Lines of one document repeat the document's values, so MIN and MAX over them just pick that
    // value and GROUP BY code gives one row per document. COALESCE(qkje, 0) <> 0 leaves out
    // settled documents.
    return readTable(
        s.db,
        u"SELECT d.ondate, d.supp, d.code, d.zje, d.yfje, d.qkje, d.ysdh, %2 AS note, d.gysid FROM (SELECT "
        "MIN(ondate) AS ondate, MIN(supp) AS supp, code, MAX(zje) AS zje, MAX(yfje) AS yfje, MAX(qkje) AS qkje, "
        "MIN(ysdh) AS ysdh, MIN(gysid) AS gysid FROM materin WHERE ssgc = :g AND ssck = :k AND COALESCE(zf, 0) <> 1 "
        "AND COALESCE(qkje, 0) <> 0%1 GROUP BY code) d ORDER BY d.ondate, d.code"_s.arg(cond, note),
        b);
}

double remainingDebt(double owed, double payment)
{
    // The remainder moves toward zero whatever the sign of the debt. Example: owed 100 and payment
    // 30 give 70; owed -50 and payment 20 give -30.
    return owed >= 0 ? owed - payment : owed + payment;
}

PaymentOutcome payDebt(Session& s, const QString& code, const QString& payment, const QDate& date)
{
    PaymentOutcome out;
    if (!mayQuery(s, keys::kDebts) || !checkqx(s, keys::kDebts, u"new"_s))
        return out;
    const std::optional<double> pay = numberValue(payment, kAmountRule);
    // The payment is rounded to money before the check, so an amount that rounds to 0 is refused
    // as missing.
    if (!pay || roundMoney(*pay) <= 0) {
        s.prompt.warn(u"请输入本次支付金额!"_s);
        return out;
    }
    const double bczf = roundMoney(*pay);
    const QVariantMap doc{{u"c"_s, code.trimmed()}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
    {
        Transaction tx(s.db);
        // The debt as it stands now, locked until the payment is written.
        const auto lines = s.db.rows(u"SELECT zje, yfje, qkje, supp, gysid, ysdh FROM materin WHERE code = :c AND "
                                     "ssgc = :g AND ssck = :k AND COALESCE(zf, 0) <> 1 ORDER BY clh"_s +
                                         s.db.dialect().forUpdate(),
                                     doc);
        // With no line of this code here, the over-payment warning is shown and the function
        // returns before commit.
        if (lines.empty()) {
            s.prompt.warn(u"支付金额超过了欠款金额,请查实!"_s);
            return out;
        }
        const Row& first = lines.front();
        // Owed and paid come from the first line by clh; the document's values stand on every
        // line, so one line is enough.
        const double owed = roundMoney(first.value(u"qkje"_s).toDouble());
        const double paid = roundMoney(first.value(u"yfje"_s).toDouble());
        // Example: owed 120.50 and a payment of 20.50 leave 100.00. Anything above the debt gives
        // a negative left and is refused before any write.
        const double left = roundMoney(owed - bczf);
        if (left < 0) {
            s.prompt.warn(u"支付金额超过了欠款金额,请查实!"_s);
            return out;
        }
        // Every non-voided line of the document is updated in SQL, rounded to 2 places. The
        // payment is bound twice, as p and p2, once for each expression.
        s.db.exec(u"UPDATE materin SET yfje = %1, qkje = %2 WHERE code = :c AND ssgc = :g AND ssck = :k AND "
                  "COALESCE(zf, 0) <> 1"_s.arg(s.db.dialect().roundTo(u"COALESCE(yfje, 0) + :p"_s, 2),
                                               s.db.dialect().roundTo(u"COALESCE(qkje, 0) - :p2"_s, 2)),
                  [&] {
                      QVariantMap b = doc;
                      b.insert(u"p"_s, bczf);
                      b.insert(u"p2"_s, bczf);
                      return b;
                  }());
        // Payments are numbered one after another: one payment at a time takes the next id.
        s.db.exec(u"SELECT version FROM clgl_version"_s + s.db.dialect().forUpdate());
        const int id = s.db.scalar(u"SELECT COALESCE(MAX(id), 0) + 1 FROM zfmx"_s).toInt();
        // The zfmx row keeps the amounts before the payment (yfje, qkje), the payment itself and
        // sq, the debt left. It is dated with the given date, or today when that date is invalid.
        s.db.exec(
            u"INSERT INTO zfmx (id, ondate, czdh, gys, zje, yfje, qkje, bczf, sqje, gysid, ysdh, ssgc, ssck, czy) "
            "VALUES (:id, :d, :c, :gys, :zje, :yf, :qk, :bc, :sq, :sid, :ysdh, :g, :k, :czy)"_s,
            {{u"id"_s, id},
             {u"d"_s, s.db.dialect().dateValue(date.isValid() ? date : s.clock.today())},
             {u"c"_s, code.trimmed()},
             {u"gys"_s, first.value(u"supp"_s)},
             {u"zje"_s, first.value(u"zje"_s)},
             {u"yf"_s, paid},
             {u"qk"_s, owed},
             {u"bc"_s, bczf},
             {u"sq"_s, left},
             {u"sid"_s, first.value(u"gysid"_s)},
             {u"ysdh"_s, first.value(u"ysdh"_s)},
             {u"g"_s, s.project.ssgc},
             {u"k"_s, s.project.ssck},
             {u"czy"_s, s.zh}});
        recordAudit(s, {u"支付欠款"_s, code.trimmed(),
                        QJsonObject{{u"payment"_s, bczf}, {u"owedBefore"_s, owed}, {u"owedAfter"_s, left}}});
        tx.commit();
        out.paid = true;
        out.zje = first.value(u"zje"_s).toDouble();
        out.yfje = roundMoney(paid + bczf);
        out.qkje = left;
    }
    // Shown only after the transaction's block has ended, that is, after a successful commit.
    s.prompt.info(u"支付成功"_s);
    return out;
}

} // namespace clgl
