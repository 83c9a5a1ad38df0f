// The proof of a database's stock: every stock row recomputed from its live documents.
#include "analysis/StockCheck.h"

#include "db/Database.h"
#include "stock/StockRules.h"

#include <QHash>
#include <QSet>

#include <cmath>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// Joins project, warehouse and material as "g|k|c", with the numbers read by toInt, e.g. 3, 1,
// "A07" gives "3|1|A07". Every hash below uses this form so sums from different tables meet on one
// stock row.
QString key(const QVariant& ssgc, const QVariant& ssck, const QVariant& clid)
{
    return u"%1|%2|%3"_s.arg(ssgc.toInt()).arg(ssck.toInt()).arg(clid.toString());
}

// Sums per stock row key: the query yields g, k, c and v.
void addSums(Database& db, const QString& sql, QHash<QString, double>& into)
{
    // The sums accumulate, so both branches of a UNION for the same key add together. A key with
    // no lines never enters the hash, and value() later reads it as 0.
    for (const Row& r : db.rows(sql))
        into[key(r.value(u"g"_s), r.value(u"k"_s), r.value(u"c"_s))] += r.value(u"v"_s).toDouble();
}

bool differs(double a, double b)
{
    // An absolute tolerance of 5e-6 plus 1e-9 of the larger magnitude. For example, 100 and
    // 100.000004 count as equal (4e-6 ≤ 5.1e-6), while 100 and 100.00001 differ.
    return std::abs(a - b) > 5e-6 + 1e-9 * std::max(std::abs(a), std::abs(b));
}

// A document kind that may carry a mix material: its lines of ordinary materials count in their own
// row, those of a mix material in its components' rows by their ratio (the first ratio of the material).
QString withMixes(const QString& table)
{
    // Qualified with d because the second branch joins clpb and pbmx, which would otherwise make
    // zf ambiguous.
    const QString live = u"COALESCE(d.zf, 0) <> 1"_s;
    // The first branch keeps lines whose material has no clpb entry in the same project and
    // warehouse. The second joins only the lowest-id clpb entry, so a material with several ratios
    // is not counted more than once. Each component then gets sl × its pbmx sl under its own clid;
    // e.g. 10 of a mix with components 0.3 and 0.7 gives 3 and 7.
    return u"SELECT d.ssgc AS g, d.ssck AS k, d.clid AS c, SUM(d.sl) AS v FROM %1 d WHERE %2 AND NOT EXISTS (SELECT 1 "
           "FROM clpb m WHERE m.clid = d.clid AND m.ssgc = d.ssgc AND m.ssck = d.ssck) GROUP BY d.ssgc, d.ssck, d.clid "
           "UNION ALL SELECT d.ssgc, d.ssck, p.clid, SUM(d.sl * p.sl) FROM %1 d JOIN clpb m ON m.clid = d.clid AND "
           "m.ssgc = d.ssgc AND m.ssck = d.ssck AND m.id = (SELECT MIN(m2.id) FROM clpb m2 WHERE m2.clid = d.clid AND "
           "m2.ssgc = d.ssgc AND m2.ssck = d.ssck) JOIN pbmx p ON p.pbid = m.id AND p.ssgc = m.ssgc AND "
           "p.ssck = m.ssck WHERE %2 GROUP BY d.ssgc, d.ssck, p.clid"_s.arg(table, live);
}

} // namespace

QString StockDifference::text() const
{
    const QString who = u"工程%1 仓库%2 材料%3[%4]"_s.arg(ssgc).arg(ssck).arg(clid, clmc);
    return u"%1: %2 = %3, 应为 %4"_s.arg(who, what, quantityText(stored), quantityText(expected));
}

std::vector<StockDifference> checkStockRows(Database& db)
{
    // A null zf counts as live; only zf = 1 is left out.
    const QString live = u"COALESCE(zf, 0) <> 1"_s;
    QHash<QString, double> jcsl, ccsl, fcsl, dbrc, dbck, thsl, pysl, pksl;
    addSums(
        db,
        u"SELECT ssgc AS g, ssck AS k, clid AS c, SUM(sl) AS v FROM materin WHERE %1 GROUP BY ssgc, ssck, clid"_s.arg(
            live),
        jcsl);
    addSums(db, withMixes(u"materout"_s), ccsl);
    addSums(db, withMixes(u"materre"_s), fcsl);
    // Only transfers with zt = 1 count. They are summed under the receiving drgc/drck here and
    // under the sending ssgc/ssck in the next query.
    addSums(
        db,
        u"SELECT drgc AS g, drck AS k, clid AS c, SUM(sl) AS v FROM materall WHERE zt = 1 AND %1 GROUP BY drgc, drck, "
        "clid"_s.arg(live),
        dbrc);
    addSums(
        db,
        u"SELECT ssgc AS g, ssck AS k, clid AS c, SUM(sl) AS v FROM materall WHERE zt = 1 AND %1 GROUP BY ssgc, ssck, "
        "clid"_s.arg(live),
        dbck);
    addSums(
        db,
        u"SELECT ssgc AS g, ssck AS k, clid AS c, SUM(sl) AS v FROM materth WHERE %1 GROUP BY ssgc, ssck, clid"_s.arg(
            live),
        thsl);
    // The counts are summed from every pd row, with no live condition.
    addSums(db, u"SELECT ssgc AS g, ssck AS k, clid AS c, SUM(pysl) AS v FROM pd GROUP BY ssgc, ssck, clid"_s, pysl);
    addSums(db, u"SELECT ssgc AS g, ssck AS k, clid AS c, SUM(pksl) AS v FROM pd GROUP BY ssgc, ssck, clid"_s, pksl);

    // The average each row is valued at, and the prices its receipts set.
    QHash<QString, double> average, valuedQuantity, valuedAmount;
    // The expected jjsl and jjje of each row are the q and v of the valuation sums. An average is
    // kept only when both are non-zero, so a zero quantity is never divided.
    for (const Row& r : db.rows(u"SELECT ssgc, ssck, clid, q, v FROM (%1) s"_s.arg(valuationSums(false)))) {
        const double q = r.value(u"q"_s).toDouble(), v = r.value(u"v"_s).toDouble();
        const QString k = key(r.value(u"ssgc"_s), r.value(u"ssck"_s), r.value(u"clid"_s));
        valuedQuantity.insert(k, q);
        valuedAmount.insert(k, v);
        if (q != 0 && v != 0)
            average.insert(k, v / q);
    }
    QSet<QString> receiptPrices;
    // Each receipt price is formatted with 'g', 15 and appended to the key. The dj check formats
    // the row's price the same way, so equal numbers give equal strings.
    for (const Row& r : db.rows(u"SELECT DISTINCT ssgc, ssck, clid, sum1 FROM materin WHERE sum1 IS NOT NULL"_s))
        receiptPrices.insert(key(r.value(u"ssgc"_s), r.value(u"ssck"_s), r.value(u"clid"_s)) + u'|' +
                             QString::number(r.value(u"sum1"_s).toDouble(), 'g', 15));

    std::vector<StockDifference> out;
    for (const Row& r : db.rows(u"SELECT ssgc, ssck, clid, clmc, dj, kcsl, jcsl, ccsl, fcsl, dbrc, dbck, thsl, pysl, "
                                "pksl, jjsl, jjje FROM kc ORDER BY ssgc, ssck, clid"_s)) {
        const QString k = key(r.value(u"ssgc"_s), r.value(u"ssck"_s), r.value(u"clid"_s));
        auto report = [&](const QString& what, double stored, double expected) {
            out.push_back({r.value(u"ssgc"_s).toInt(), r.value(u"ssck"_s).toInt(), r.value(u"clid"_s).toString(),
                           r.value(u"clmc"_s).toString(), what, stored, expected});
        };
        auto value = [&](const char* c) { return r.value(QString::fromLatin1(c)).toDouble(); };
        // Each of the eight stored counters is compared with its recomputed sum. A counter that is
        // non-zero with no live lines is reported against 0.
        const std::pair<const char*, const QHash<QString, double>*> counters[] = {
            {"jcsl", &jcsl}, {"ccsl", &ccsl}, {"fcsl", &fcsl}, {"dbrc", &dbrc},
            {"dbck", &dbck}, {"thsl", &thsl}, {"pysl", &pysl}, {"pksl", &pksl}};
        for (const auto& [c, sums] : counters) {
            if (differs(value(c), sums->value(k)))
                report(QString::fromLatin1(c), value(c), sums->value(k));
        }
        // The sums the row keeps for its valuation.
        if (differs(value("jjsl"), valuedQuantity.value(k)))
            report(u"jjsl"_s, value("jjsl"), valuedQuantity.value(k));
        if (differs(value("jjje"), valuedAmount.value(k)))
            report(u"jjje"_s, value("jjje"), valuedAmount.value(k));
        // The balance uses the stored counters, not the recomputed sums, so kcsl is checked
        // against the row itself even when a counter is also off.
        const double balance = value("jcsl") - value("ccsl") + value("fcsl") + value("dbrc") - value("dbck") -
                               value("thsl") + value("pysl") + value("pksl");
        if (differs(value("kcsl"), balance))
            report(u"kcsl"_s, value("kcsl"), balance);
        // pksl is left out here: shortages are added into the balance, so they are checked the
        // other way, never above zero.
        for (const char* c : {"kcsl", "jcsl", "ccsl", "fcsl", "dbrc", "dbck", "thsl", "pysl"}) {
            if (roundQuantity(value(c)) < 0)
                report(QString::fromLatin1(c), value(c), 0);
        }
        if (roundQuantity(value("pksl")) > 0)
            report(u"pksl"_s, value("pksl"), 0);
        const double dj = value("dj");
        // dj holds the average to four decimals, however the engine rounds the last one.
        const bool valued = average.contains(k) ? std::abs(dj - average.value(k)) <= 0.00005 + 1e-7 : dj == 0;
        const bool received = receiptPrices.contains(k + u'|' + QString::number(dj, 'g', 15));
        // A dj of 0 is never reported. Otherwise it passes if it matches the average or any
        // receipt price of the row, and the expected value shown is the average, or 0 when there
        // is none.
        if (!valued && !received && dj != 0)
            report(u"dj"_s, dj, average.value(k));
    }

    // What each department holds: its live returns of a material never above its live issues.
    QHash<QString, double> issued, returned;
    QHash<QString, Row> holders;
    // Issues and returns are summed per department, so the key gains the bmid after the stock row
    // key.
    for (const auto& [table, into] : {std::pair{u"materout"_s, &issued}, std::pair{u"materre"_s, &returned}}) {
        for (const Row& r : db.rows(u"SELECT ssgc, ssck, bmid, clid, MAX(name) AS name, SUM(sl) AS v FROM %1 WHERE %2 "
                                    "GROUP BY ssgc, ssck, bmid, clid"_s.arg(table, live))) {
            const QString k = key(r.value(u"ssgc"_s), r.value(u"ssck"_s), r.value(u"clid"_s)) + u'|' +
                              QString::number(r.value(u"bmid"_s).toInt());
            (*into)[k] += r.value(u"v"_s).toDouble();
            // insert replaces, so the row kept for a key is the last one seen. When both exist,
            // that is the returns row, and its name is what the difference reports.
            holders.insert(k, r);
        }
    }
    // Only keys with returns can exceed their issues. Sorting them gives a stable report order.
    QStringList keys = returned.keys();
    keys.sort();
    for (const QString& k : keys) {
        if (roundQuantity(returned.value(k) - issued.value(k)) > 0) {
            const Row& r = holders.value(k);
            out.push_back({r.value(u"ssgc"_s).toInt(), r.value(u"ssck"_s).toInt(), r.value(u"clid"_s).toString(),
                           r.value(u"name"_s).toString(), u"部门%1返料"_s.arg(r.value(u"bmid"_s).toInt()),
                           returned.value(k), issued.value(k)});
        }
    }
    return out;
}

} // namespace clgl
