/*
 * Builds the material movement report for a period. One read joins each inspection line of the
 * open project and warehouse to the quantity and amount summed over the issue lines drawn from it,
 * and turns each row into a MovementRow with its balance. It then rewrites the work table dtmx
 * with the same values plus the period bounds, so the printed report and the returned rows agree.
 */
#include "siterecords/MovementDetail.h"

#include "db/Database.h"
#include "documents/DocumentSave.h"
#include "documents/StatementCache.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "siterecords/SiteRecord.h"

using namespace Qt::StringLiterals;

namespace clgl {

std::optional<std::vector<MovementRow>> movementDetail(Session& s, const QDate& from, const QDate& to)
{
    if (!mayQuery(s, keys::kMovementDetail))
        return std::nullopt;
    // An invalid date on either side gets the same message as a reversed period.
    if (!from.isValid() || !to.isValid() || to < from) {
        s.prompt.info(u"起始日期小于截止日期"_s);
        return std::nullopt;
    }
    const Dialect& dl = s.db.dialect();
    // Issued: the live issue lists of the project and warehouse (a voided list has left them).
    const auto rows = s.db.rows(
        u"SELECT d.code, d.clmc, d.spec, d.dw, d.dj, d.ondate, d.sl, d.je, d.rzje, f.zcsl, f.zcje FROM materdy d "
        "LEFT JOIN (SELECT dydh, dyid, SUM(sl) AS zcsl, SUM(je) AS zcje FROM materfl WHERE ssgc = :g2 AND ssck = :k2 "
        "GROUP BY dydh, dyid) f ON f.dydh = d.code AND f.dyid = d.dyh WHERE d.ssgc = :g AND d.ssck = :k AND "
        "d.ondate BETWEEN :a AND :b ORDER BY d.code, d.dyh, d.id"_s,
        {{u"g"_s, s.project.ssgc},
         {u"k"_s, s.project.ssck},
         {u"g2"_s, s.project.ssgc},
         {u"k2"_s, s.project.ssck},
         {u"a"_s, dl.dateValue(from)},
         {u"b"_s, dl.dateValue(to)}});
    std::vector<MovementRow> out;
    std::vector<QVariantList> stored;
    for (const Row& r : rows) {
        MovementRow m;
        m.code = r.value(u"code"_s).toString();
        m.clmc = r.value(u"clmc"_s).toString();
        m.spec = r.value(u"spec"_s).toString();
        m.dw = r.value(u"dw"_s).toString();
        m.dj = r.value(u"dj"_s).toDouble();
        m.ondate = dl.toDate(r.value(u"ondate"_s));
        m.dhsl = r.value(u"sl"_s).toDouble();
        m.dhje = r.value(u"je"_s).toDouble();
        m.rzje = r.value(u"rzje"_s).toDouble();
        // A line nothing has been issued from gets NULL sums from the LEFT JOIN, which read as 0
        // here, so its balance is its whole quantity.
        m.zcsl = r.value(u"zcsl"_s).toDouble();
        m.zcje = r.value(u"zcje"_s).toDouble();
        // For example, 10.5 received and 3.25 issued give a balance of 7.25.
        m.jw = roundMoney(m.dhsl - m.zcsl);
        out.push_back(m);
        // Each stored row ends with the period bounds so the report can print them; the values
        // follow the order of `columns` below.
        stored.push_back({m.code, m.clmc, m.spec, m.dw, m.dj, dl.dateValue(m.ondate), m.dhsl, m.dhje, m.rzje, m.zcsl,
                          m.zcje, m.jw, dl.dateValue(from), dl.dateValue(to)});
    }
    static const QStringList columns = {u"code"_s, u"clmc"_s, u"spec"_s, u"dw"_s,   u"dj"_s, u"ondate"_s, u"dhsl"_s,
                                        u"dhje"_s, u"rzje"_s, u"zcsl"_s, u"zcje"_s, u"jw"_s, u"date1"_s,  u"date2"_s};
    // Emptying the table and inserting the new rows commit together, so the report never sees the
    // table half rewritten.
    Transaction tx(s.db);
    s.db.exec(dl.emptyTable(u"dtmx"_s));
    StatementCache sql(s.db);
    insertRows(sql, u"dtmx"_s, columns, stored);
    tx.commit();
    return out;
}

} // namespace clgl
