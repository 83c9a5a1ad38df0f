/*
 * Read-only queries behind the stock windows, scoped to the open project's ssgc and ssck or its
 * template mbid. Side lists build their condition from one helper, read live lines joined to the
 * kc stock rows of the project and warehouse, and collapse them to one row per material name and
 * spec; the receipt list's first screen pages back by id instead of grouping the whole table.
 * Other lookups give the latest receipt or issue line for a name, a conversion unit, list values,
 * a number to show, the stock table and a document's lines by its number.
 */
#include "stock/StockQueries.h"

#include "documents/DocumentTypes.h"
#include "session/Numbering.h"
#include "session/RowSource.h"
#include "session/Session.h"
#include "stock/StockRules.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

QVariantMap projectBinds(Session& s)
{
    // The side-list statements filter both the lines and kc on the project, each under its own
    // names, so the same values go in twice.
    return {{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}, {u"g2"_s, s.project.ssgc}, {u"k2"_s, s.project.ssck}};
}

// The query's own condition on the document lines `d`; its values go into binds.
QString condition(Session& s, const SideListQuery& q, const QString& partyColumn, QVariantMap& b)
{
    switch (q.kind) {
    case SideListQuery::Kind::Recent:
        return {};
    case SideListQuery::Kind::ByDate:
        b.insert(u"d"_s, s.db.dialect().dateValue(q.date));
        return u" AND d.ondate = :d"_s;
    case SideListQuery::Kind::ByMaterial:
        b.insert(u"c"_s, q.clid);
        return u" AND d.clid = :c"_s;
    case SideListQuery::Kind::ByParty:
        b.insert(u"p"_s, q.partyId);
        // The party column is pasted into the SQL; callers here pass only gysid or bmid.
        return u" AND d.%1 = :p"_s.arg(partyColumn);
    case SideListQuery::Kind::ByNumber:
        b.insert(u"code"_s, q.code.trimmed());
        return u" AND d.code = :code"_s;
    }
    return {};
}

// One row per material: the first of each name and spec.
std::vector<SideRow> onePerMaterial(const std::vector<Row>& rows)
{
    std::vector<SideRow> out;
    QSet<QString> seen;
    for (const Row& r : rows) {
        SideRow x;
        x.name = r.value(u"name"_s).toString();
        x.dw = r.value(u"dw"_s).toString();
        x.spec = r.value(u"spec"_s).toString();
        x.kcsl = r.value(u"kcsl"_s).toDouble();
        x.price = r.value(u"sum1"_s).toDouble();
        x.clid = r.value(u"clid"_s).toString();
        // The 0x1f separator keeps name "ab" with spec "c" apart from name "a" with spec "bc".
        const QString key = x.name + QChar(0x1f) + x.spec;
        // The first row of a name and spec wins, so the query's order decides which price, stock
        // and clid are shown.
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out.push_back(x);
    }
    return out;
}

int limitOf(const SideListQuery& q)
{
    // Only the Recent list takes a caller's count, and only a positive one; otherwise 100.
    return q.kind == SideListQuery::Kind::Recent && q.count > 0 ? q.count : 100;
}

} // namespace

std::vector<SideRow> receiptSideList(Session& s, const SideListQuery& q)
{
    QVariantMap b = projectBinds(s);
    const QString cond = condition(s, q, u"gysid"_s, b);
    b.insert(u"n"_s, limitOf(q));
    if (q.kind == SideListQuery::Kind::Recent) {
        // The first screen: the latest lines page by page until the list is full, so that years of
        // receipts are never grouped whole. A material and price seen first is the group's latest line.
        constexpr int kPage = 500;
        std::vector<Row> latest;
        QSet<QString> seen;
        QVariant before;
        while (true) {
            QVariantMap pb = projectBinds(s);
            // Each page asks for 500 lines older than the last page's smallest id.
            pb.insert(u"n"_s, kPage);
            if (before.isValid())
                pb.insert(u"before"_s, before);
            const std::vector<Row> page =
                sharedRows(s,
                           u"SELECT d.id, d.name, d.dw, d.spec, d.sum1, k.clid, k.kcsl FROM materin d JOIN kc k ON "
                           "k.clid = d.clid WHERE k.ssgc = :g AND k.ssck = :k AND d.ssgc = :g2 AND d.ssck = :k2 AND "
                           "COALESCE(d.zf, 0) <> 1%1 ORDER BY d.id DESC LIMIT :n"_s.arg(
                               before.isValid() ? u" AND d.id < :before"_s : QString()),
                           pb);
            for (const Row& r : page) {
                // Two lines count as one entry when material, name, unit, spec and price all
                // match; the first seen is the newest because pages run by id descending.
                const QString key = QStringList{r.value(u"clid"_s).toString(), r.value(u"name"_s).toString(),
                                                r.value(u"dw"_s).toString(), r.value(u"spec"_s).toString(),
                                                r.value(u"sum1"_s).toString()}
                                        .join(QChar(0x1f));
                if (seen.contains(key))
                    continue;
                seen.insert(key);
                latest.push_back(r);
                // Stops once the limit of distinct entries is reached; onePerMaterial may then
                // drop more, so the list can be shorter than the limit.
                if (int(latest.size()) == limitOf(q))
                    return onePerMaterial(latest);
            }
            // A short page means no older lines remain.
            if (int(page.size()) < kPage)
                return onePerMaterial(latest);
            before = page.back().value(u"id"_s);
        }
    }
    // Latest receipts first.
    return onePerMaterial(
        sharedRows(s,
                   u"SELECT d.name, d.dw, d.spec, k.kcsl, d.sum1, k.clid, max(d.id) AS last FROM materin d "
                   "JOIN kc k ON k.clid = d.clid WHERE k.ssgc = :g AND k.ssck = :k AND d.ssgc = :g2 AND "
                   "d.ssck = :k2 AND COALESCE(d.zf, 0) <> 1%1 GROUP BY k.clid, d.name, d.dw, d.spec, d.sum1, "
                   "k.kcsl ORDER BY last DESC LIMIT :n"_s.arg(cond),
                   b));
}

std::vector<SideRow> issueSideList(Session& s, const SideListQuery& q)
{
    QVariantMap b = projectBinds(s);
    const QString cond = condition(s, q, u"bmid"_s, b);
    b.insert(u"n"_s, limitOf(q));
    // Issue lines are listed by name and spec rather than by time; the larger clid stands for a
    // group.
    return onePerMaterial(
        sharedRows(s,
                   u"SELECT d.name, d.spec, d.dw, k.kcsl, max(k.clid) AS clid FROM materout d JOIN kc k ON "
                   "k.clid = d.clid WHERE k.ssgc = :g AND k.ssck = :k AND d.ssgc = :g2 AND d.ssck = :k2 AND "
                   "COALESCE(d.zf, 0) <> 1%1 GROUP BY d.name, d.spec, d.dw, k.kcsl ORDER BY d.name, d.spec "
                   "LIMIT :n"_s.arg(cond),
                   b));
}

std::optional<ReceiptSource> receiptSource(Session& s, const QString& name, const QString& spec)
{
    // The newest receipt line of that name and spec; a null spec is matched as an empty one.
    const auto r = s.db.row(
        u"SELECT name, spec, dw, sum1, supp, clid, gysid FROM materin WHERE "
        "ssgc = :g AND ssck = :k AND name = :n AND COALESCE(spec, '') = :sp "
        "ORDER BY id DESC LIMIT 1"_s,
        {{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}, {u"n"_s, name}, {u"sp"_s, spec.isNull() ? u""_s : spec}});
    if (!r)
        return std::nullopt;
    ReceiptSource x;
    x.name = r->value(u"name"_s).toString();
    x.spec = r->value(u"spec"_s).toString();
    x.dw = r->value(u"dw"_s).toString();
    x.clid = r->value(u"clid"_s).toString();
    x.supp = r->value(u"supp"_s).toString();
    const QVariant price = r->value(u"sum1"_s);
    // A missing price gives empty text rather than 0.
    x.sum1 = price.isNull() ? QString() : quantityText(price.toDouble());
    x.gysid = r->value(u"gysid"_s).toString();
    return x;
}

std::optional<IssueSource> issueSource(Session& s, const QString& name)
{
    // Matched by name only: the newest issue line of that name, whatever its spec.
    const auto r = s.db.row(u"SELECT name, spec, dw, llr, llbm, clid, bmid, ygid, cldj FROM materout "
                            "WHERE ssgc = :g AND ssck = :k AND name = :n ORDER BY id DESC LIMIT 1"_s,
                            {{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}, {u"n"_s, name}});
    if (!r)
        return std::nullopt;
    IssueSource x;
    x.name = r->value(u"name"_s).toString();
    x.spec = r->value(u"spec"_s).toString();
    x.dw = r->value(u"dw"_s).toString();
    x.clid = r->value(u"clid"_s).toString();
    x.llr = r->value(u"llr"_s).toString();
    x.llbm = r->value(u"llbm"_s).toString();
    x.bmid = r->value(u"bmid"_s).toString();
    x.ygid = r->value(u"ygid"_s).toString();
    const QVariant price = r->value(u"cldj"_s);
    x.cldj = price.isNull() ? QString() : quantityText(price.toDouble());
    return x;
}

Conversion conversionOf(Session& s, const QString& clid, const QString& name)
{
    std::optional<Row> r;
    // A clid takes precedence over the name; with both blank no query runs and both fields stay
    // empty.
    if (!clid.trimmed().isEmpty()) {
        // With several template rows the lowest pl is taken.
        r = s.db.row(u"SELECT hsdw, hsxs FROM materialx WHERE mbid = :mb AND id = :id ORDER BY pl LIMIT 1"_s,
                     {{u"mb"_s, s.project.mbid}, {u"id"_s, clid.trimmed()}});
    } else if (!name.trimmed().isEmpty()) {
        r = s.db.row(u"SELECT hsdw, hsxs FROM materialx WHERE mbid = :mb AND name = :n ORDER BY pl LIMIT 1"_s,
                     {{u"mb"_s, s.project.mbid}, {u"n"_s, name.trimmed()}});
    }
    Conversion c;
    if (r) {
        c.hsdw = r->value(u"hsdw"_s).toString().trimmed();
        const QVariant f = r->value(u"hsxs"_s);
        c.hsxs = f.isNull() ? QString() : quantityText(f.toDouble());
    }
    return c;
}

QStringList listValues(Session& s, int lb)
{
    QStringList out;
    // Values of one list kind for the open project, each once, in name order.
    for (const Row& r : s.db.rows(u"SELECT DISTINCT mc FROM xl WHERE lb = :lb AND xmid = :x ORDER BY mc"_s,
                                  {{u"lb"_s, lb}, {u"x"_s, s.project.ssgc}}))
        out << r.value(u"mc"_s).toString();
    return out;
}

QString shownDocNumber(Session& s, const QString& table)
{
    // A number drawn only to show in the window.
    return newdjh(s, table).docNo;
}

std::vector<Row> stockRows(Session& s)
{
    return sharedRows(s,
                      u"SELECT clid, clmc, gg, dw, dj, kcsl, kcje, jcsl, ccsl, fcsl, dbrc, dbck, thsl, "
                      "pysl, pksl, pid FROM kc WHERE ssgc = :g AND ssck = :k ORDER BY clid"_s,
                      {{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}});
}

QString documentTable(const QString& code)
{
    // Empty when the number matches no document kind.
    const auto t = docTypeOfNumber(code);
    return t ? docType(*t).table.toString() : QString();
}

std::vector<Row> documentLines(Session& s, const QString& code)
{
    const auto t = docTypeOfNumber(code);
    // A number of no known kind gives no lines.
    if (!t)
        return {};
    // The table and line column come from the kinds' fixed list.
    return s.db.rows(u"SELECT * FROM %1 WHERE code = :c ORDER BY %2, id"_s.arg(docType(*t).table.toString(),
                                                                               docType(*t).lineColumn.toString()),
                     {{u"c"_s, code.trimmed()}});
}

} // namespace clgl
