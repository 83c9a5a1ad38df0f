#include "stock/StockQueries.h"

#include "session/Numbering.h"
#include "session/Session.h"
#include "stock/StockRules.h"

#include <QSet>

namespace clgl {

namespace {

QVariantMap projectBinds(Session& s)
{
    return {{QStringLiteral("g"), s.ssgc.toInt()},
            {QStringLiteral("k"), s.ssck},
            {QStringLiteral("g2"), s.ssgc.toInt()},
            {QStringLiteral("k2"), s.ssck}};
}

// The query's own condition on the document lines `d`; its values go into binds.
QString condition(Session& s, const SideListQuery& q, const QString& partyColumn, QVariantMap& b)
{
    switch (q.kind) {
    case SideListQuery::Kind::Recent:
        return {};
    case SideListQuery::Kind::ByDate:
        b.insert(QStringLiteral("d"), s.db.dialect().dateValue(q.date));
        return QStringLiteral(" AND d.ondate = :d");
    case SideListQuery::Kind::ByMaterial:
        b.insert(QStringLiteral("c"), q.clid);
        return QStringLiteral(" AND d.clid = :c");
    case SideListQuery::Kind::ByParty:
        b.insert(QStringLiteral("p"), q.partyId);
        return QStringLiteral(" AND d.%1 = :p").arg(partyColumn);
    case SideListQuery::Kind::ByNumber:
        b.insert(QStringLiteral("code"), q.code.trimmed());
        return QStringLiteral(" AND d.code = :code");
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
        x.name = r.value(QStringLiteral("name")).toString();
        x.dw = r.value(QStringLiteral("dw")).toString();
        x.spec = r.value(QStringLiteral("spec")).toString();
        x.kcsl = r.value(QStringLiteral("kcsl")).toDouble();
        x.price = r.value(QStringLiteral("sum1")).toDouble();
        x.clid = r.value(QStringLiteral("clid")).toString();
        const QString key = x.name + QChar(0x1f) + x.spec;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out.push_back(x);
    }
    return out;
}

int limitOf(const SideListQuery& q)
{
    return q.kind == SideListQuery::Kind::Recent && q.count > 0 ? q.count : 100;
}

} // namespace

std::vector<SideRow> receiptSideList(Session& s, const SideListQuery& q)
{
    QVariantMap b = projectBinds(s);
    const QString cond = condition(s, q, QStringLiteral("gysid"), b);
    b.insert(QStringLiteral("n"), limitOf(q));
    // Latest receipts first.
    return onePerMaterial(s.db.rows(
        QStringLiteral("SELECT d.name, d.dw, d.spec, k.kcsl, d.sum1, k.clid, max(d.id) AS last FROM materin d "
                       "JOIN kc k ON k.clid = d.clid WHERE k.ssgc = :g AND k.ssck = :k AND d.ssgc = :g2 AND "
                       "d.ssck = :k2 AND COALESCE(d.zf, 0) <> 1%1 GROUP BY k.clid, d.name, d.dw, d.spec, d.sum1, "
                       "k.kcsl ORDER BY last DESC LIMIT :n")
            .arg(cond),
        b));
}

std::vector<SideRow> issueSideList(Session& s, const SideListQuery& q)
{
    QVariantMap b = projectBinds(s);
    const QString cond = condition(s, q, QStringLiteral("bmid"), b);
    b.insert(QStringLiteral("n"), limitOf(q));
    return onePerMaterial(s.db.rows(
        QStringLiteral("SELECT d.name, d.spec, d.dw, k.kcsl, max(k.clid) AS clid FROM materout d JOIN kc k ON "
                       "k.clid = d.clid WHERE k.ssgc = :g AND k.ssck = :k AND d.ssgc = :g2 AND d.ssck = :k2 AND "
                       "COALESCE(d.zf, 0) <> 1%1 GROUP BY d.name, d.spec, d.dw, k.kcsl ORDER BY d.name, d.spec "
                       "LIMIT :n")
            .arg(cond),
        b));
}

std::optional<ReceiptSource> receiptSource(Session& s, const QString& name, const QString& spec)
{
    const auto r = s.db.row(QStringLiteral("SELECT name, spec, dw, sum1, supp, clid, gysid FROM materin WHERE "
                                           "ssgc = :g AND ssck = :k AND name = :n AND COALESCE(spec, '') = :sp "
                                           "ORDER BY id DESC LIMIT 1"),
                            {{QStringLiteral("g"), s.ssgc.toInt()},
                             {QStringLiteral("k"), s.ssck},
                             {QStringLiteral("n"), name},
                             {QStringLiteral("sp"), spec.isNull() ? QStringLiteral("") : spec}});
    if (!r)
        return std::nullopt;
    ReceiptSource x;
    x.name = r->value(QStringLiteral("name")).toString();
    x.spec = r->value(QStringLiteral("spec")).toString();
    x.dw = r->value(QStringLiteral("dw")).toString();
    x.clid = r->value(QStringLiteral("clid")).toString();
    x.supp = r->value(QStringLiteral("supp")).toString();
    const QVariant price = r->value(QStringLiteral("sum1"));
    x.sum1 = price.isNull() ? QString() : quantityText(price.toDouble());
    x.gysid = r->value(QStringLiteral("gysid")).toString();
    return x;
}

std::optional<IssueSource> issueSource(Session& s, const QString& name)
{
    const auto r =
        s.db.row(QStringLiteral("SELECT name, spec, dw, llr, llbm, clid, bmid, ygid, cldj FROM materout "
                                "WHERE ssgc = :g AND ssck = :k AND name = :n ORDER BY id DESC LIMIT 1"),
                 {{QStringLiteral("g"), s.ssgc.toInt()}, {QStringLiteral("k"), s.ssck}, {QStringLiteral("n"), name}});
    if (!r)
        return std::nullopt;
    IssueSource x;
    x.name = r->value(QStringLiteral("name")).toString();
    x.spec = r->value(QStringLiteral("spec")).toString();
    x.dw = r->value(QStringLiteral("dw")).toString();
    x.clid = r->value(QStringLiteral("clid")).toString();
    x.llr = r->value(QStringLiteral("llr")).toString();
    x.llbm = r->value(QStringLiteral("llbm")).toString();
    x.bmid = r->value(QStringLiteral("bmid")).toString();
    x.ygid = r->value(QStringLiteral("ygid")).toString();
    const QVariant price = r->value(QStringLiteral("cldj"));
    x.cldj = price.isNull() ? QString() : quantityText(price.toDouble());
    return x;
}

Conversion conversionOf(Session& s, const QString& clid, const QString& name)
{
    std::optional<Row> r;
    if (!clid.trimmed().isEmpty()) {
        r = s.db.row(
            QStringLiteral("SELECT hsdw, hsxs FROM materialx WHERE mbid = :mb AND id = :id ORDER BY pl LIMIT 1"),
            {{QStringLiteral("mb"), s.mbid.toInt()}, {QStringLiteral("id"), clid.trimmed()}});
    } else if (!name.trimmed().isEmpty()) {
        r = s.db.row(
            QStringLiteral("SELECT hsdw, hsxs FROM materialx WHERE mbid = :mb AND name = :n ORDER BY pl LIMIT 1"),
            {{QStringLiteral("mb"), s.mbid.toInt()}, {QStringLiteral("n"), name.trimmed()}});
    }
    Conversion c;
    if (r) {
        c.hsdw = r->value(QStringLiteral("hsdw")).toString().trimmed();
        const QVariant f = r->value(QStringLiteral("hsxs"));
        c.hsxs = f.isNull() ? QString() : quantityText(f.toDouble());
    }
    return c;
}

QStringList listValues(Session& s, int lb)
{
    QStringList out;
    for (const Row& r : s.db.rows(QStringLiteral("SELECT DISTINCT mc FROM xl WHERE lb = :lb AND xmid = :x ORDER BY mc"),
                                  {{QStringLiteral("lb"), lb}, {QStringLiteral("x"), s.ssgc.toInt()}}))
        out << r.value(QStringLiteral("mc")).toString();
    return out;
}

QString shownDocNumber(Session& s, const QString& table)
{
    return newdjh(s, table).docNo;
}

std::vector<Row> stockRows(Session& s)
{
    return s.db.rows(QStringLiteral("SELECT clid, clmc, gg, dw, dj, kcsl, kcje, jcsl, ccsl, fcsl, dbrc, dbck, thsl, "
                                    "pysl, pksl, pid FROM kc WHERE ssgc = :g AND ssck = :k ORDER BY clid"),
                     {{QStringLiteral("g"), s.ssgc.toInt()}, {QStringLiteral("k"), s.ssck}});
}

QString documentTable(const QString& code)
{
    const QString kind = code.trimmed().mid(4, 2).toUpper();
    for (const char* t : {"materin", "materout", "materre", "materall", "materth"}) {
        const QString table = QString::fromLatin1(t);
        if (docKindCode(table) == kind)
            return table;
    }
    return {};
}

std::vector<Row> documentLines(Session& s, const QString& code)
{
    static const QHash<QString, QString> lineNo = {{QStringLiteral("materin"), QStringLiteral("clh")},
                                                   {QStringLiteral("materout"), QStringLiteral("llh")},
                                                   {QStringLiteral("materre"), QStringLiteral("flh")},
                                                   {QStringLiteral("materall"), QStringLiteral("dbh")},
                                                   {QStringLiteral("materth"), QStringLiteral("thh")}};
    const QString table = documentTable(code);
    if (table.isEmpty())
        return {};
    return s.db.rows(QStringLiteral("SELECT * FROM %1 WHERE code = :c ORDER BY %2, id").arg(table, lineNo.value(table)),
                     {{QStringLiteral("c"), code.trimmed()}});
}

} // namespace clgl
