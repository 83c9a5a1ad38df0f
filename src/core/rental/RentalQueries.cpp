/*
 * Read-only lookups of rental lines (materio) and return lines (materle) in the session's project
 * and warehouse. Every query binds the project and warehouse through here and leaves voided rows
 * (zf 1, NULL read as 0) out. Rows pass through withDates, so date columns come back as dates on
 * either engine. The lease queries share one column list, so their rows have one shape.
 */
#include "rental/RentalQueries.h"

#include "session/Session.h"

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// Spliced in as %1, so a column added here appears in outstandingLines, rentalLine,
// rentalLinesOfKind and rentalLinesOfMaterial alike.
const QString kLineColumns =
    u"code, zldw, zlr, name, zlsl, dw, spec, zlrq, ghrq, zlh, yhsl, sysl, zts, zlje, clid, jsfc, lb, cldj, note, "
    "writer, zt"_s;

// Binds :g and :k to the open project and warehouse; each query adds its own keys to this map.
QVariantMap here(Session& s)
{
    return {{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
}

// Dates read back as dates on both engines.
std::vector<Row> withDates(Session& s, std::vector<Row> rows, const QStringList& dateColumns)
{
    for (Row& r : rows) {
        for (const QString& c : dateColumns) {
            // Only columns the query selected are converted; a listed column missing from a row is
            // not added.
            if (r.contains(c))
                r.insert(c, s.db.dialect().toDate(r.value(c)));
        }
    }
    return rows;
}

const QStringList kLeaseDates = {u"zlrq"_s, u"ghrq"_s};

} // namespace

std::vector<Row> outstandingLines(Session& s, const OutstandingQuery& q)
{
    QVariantMap b = here(s);
    b.insert(u"lb"_s, q.lb);
    QString where;
    // Each option adds at most one condition, spliced in as %2 after the fixed filters; All adds
    // none.
    switch (q.option) {
    case OutstandingQuery::Option::All:
        break;
    case OutstandingQuery::Option::ByReturnDate:
        where = u" AND ghrq = :d"_s;
        b.insert(u"d"_s, s.db.dialect().dateValue(q.ghrq));
        break;
    case OutstandingQuery::Option::ByCode:
        where = u" AND code = :c"_s;
        // Trimmed and upper-cased before comparing, so " ab12 " matches a stored AB12.
        b.insert(u"c"_s, q.code.trimmed().toUpper());
        break;
    case OutstandingQuery::Option::ByPerson:
        where = u" AND zlr = :p"_s;
        b.insert(u"p"_s, q.person.trimmed());
        break;
    case OutstandingQuery::Option::ByMaterial:
        where = u" AND clid = :m"_s;
        b.insert(u"m"_s, q.clid);
        break;
    }
    // Lines in state 1 are left out along with voided ones; a NULL state counts as 0 and stays in.
    return withDates(
        s,
        s.db.rows(u"SELECT %1 FROM materio WHERE ssgc = :g AND ssck = :k AND lb = :lb AND "
                  "COALESCE(zt, 0) <> 1 AND COALESCE(zf, 0) <> 1%2 ORDER BY code, zlh"_s.arg(kLineColumns, where),
                  b),
        kLeaseDates);
}

std::optional<Row> rentalLine(Session& s, const QString& code, int zlh)
{
    QVariantMap b = here(s);
    b.insert(u"c"_s, code);
    b.insert(u"z"_s, zlh);
    // No lb or state filter, so unlike outstandingLines this also finds lines in state 1.
    auto rows = withDates(s,
                          s.db.rows(u"SELECT %1 FROM materio WHERE code = :c AND zlh = :z AND ssgc = :g AND "
                                    "ssck = :k AND COALESCE(zf, 0) <> 1"_s.arg(kLineColumns),
                                    b),
                          kLeaseDates);
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

std::vector<Row> rentalDocumentList(Session& s, RentalListKind kind)
{
    QVariantMap b = here(s);
    const bool lease = kind == RentalListKind::LeaseIn || kind == RentalListKind::LeaseOut;
    const bool in = kind == RentalListKind::LeaseIn || kind == RentalListKind::LeaseInReturn;
    // Lease lists read materio with lb 1 for lease-in and 0 for lease-out. Return lists read
    // materle with the kinds swapped (in-return lb 0, out-return lb 1), and only ondate is
    // converted there.
    if (lease) {
        b.insert(u"lb"_s, in ? 1 : 0);
        return withDates(
            s,
            s.db.rows(u"SELECT code, name, spec, dw, zlsl, yhsl, sysl, cldj, zlrq, ghrq, jsfc, zts, zlje, "
                      "zldw, zlr, note, writer, lb FROM materio WHERE ssgc = :g AND ssck = :k AND lb = :lb "
                      "AND COALESCE(zf, 0) <> 1 ORDER BY code, zlh"_s,
                      b),
            kLeaseDates);
    }
    b.insert(u"lb"_s, in ? 0 : 1);
    return withDates(s,
                     s.db.rows(u"SELECT code, name, spec, dw, ghsl, shsl, sysl, ondate, zjts, ghje, ghdw, ghr, note, "
                               "writer, lb FROM materle WHERE ssgc = :g AND ssck = :k AND lb = :lb AND "
                               "COALESCE(zf, 0) <> 1 ORDER BY code, ghh"_s,
                               b),
                     {u"ondate"_s});
}

std::vector<Row> rentalLinesOfKind(Session& s, int lb, int zt)
{
    QVariantMap b = here(s);
    b.insert(u"lb"_s, lb);
    QString where;
    // A negative zt means every state; zt 0 also matches rows whose state is NULL because of the
    // COALESCE.
    if (zt >= 0) {
        where = u" AND COALESCE(zt, 0) = :zt"_s;
        b.insert(u"zt"_s, zt);
    }
    return withDates(s,
                     s.db.rows(u"SELECT %1 FROM materio WHERE ssgc = :g AND ssck = :k AND lb = :lb AND "
                               "COALESCE(zf, 0) <> 1%2 ORDER BY code, zlh"_s.arg(kLineColumns, where),
                               b),
                     kLeaseDates);
}

std::vector<Row> rentalLinesOfMaterial(Session& s, const QString& clid)
{
    QVariantMap b = here(s);
    b.insert(u"c"_s, clid);
    return withDates(s,
                     s.db.rows(u"SELECT %1 FROM materio WHERE ssgc = :g AND ssck = :k AND clid = :c AND "
                               "COALESCE(zf, 0) <> 1 ORDER BY code, zlh"_s.arg(kLineColumns),
                               b),
                     kLeaseDates);
}

std::vector<Row> rentalMaterials(Session& s, int lb)
{
    QVariantMap b = here(s);
    b.insert(u"lb"_s, lb);
    // DISTINCT covers clid, name and spec together, so a material stored under two names or specs
    // appears once per pair.
    return s.db.rows(u"SELECT DISTINCT clid, name, spec FROM materio WHERE ssgc = :g AND ssck = :k AND lb = :lb AND "
                     "COALESCE(zf, 0) <> 1 ORDER BY name, spec, clid"_s,
                     b);
}

} // namespace clgl
