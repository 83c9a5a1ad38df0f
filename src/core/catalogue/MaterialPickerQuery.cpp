/*
 * Builds the queries behind the material picker for the open project's template and scope. In
 * Catalogue mode it lists the template's categories and materials. In the InStock and Issued modes
 * it lists only materials with a positive quantity in kc, for the session's ssgc/ssck, plus the
 * composites of mix ratios (clpb), which are flagged as main materials. All material lists go
 * through materials(), which adds the scope binds and a numeric-first id order. pickAllowed and
 * toPicked turn a chosen row into what the calling window receives.
 */
#include "catalogue/MaterialPickerQuery.h"

#include "db/Database.h"
#include "session/Session.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
const QString kMaterialColumns =
    u"m.name AS name, m.spec AS spec, m.unit AS unit, m.hsdw AS hsdw, m.hsxs AS hsxs, m.id AS id, "
    "m.price AS price, m.pid AS pid"_s;

// The bind names :mb, :g and :k are shared by every query here.
QVariantMap scope(Session& s)
{
    return {{u"mb"_s, s.project.mbid}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
}

QString quantityColumn(PickMode mode)
{
    // InStock uses the stock quantity column and Issued uses the issued column; both are also the
    // filter, which must be above 0.
    return mode == PickMode::Issued ? u"k.ccsl"_s : u"k.kcsl"_s;
}

PickerRow toRow(const Row& r, bool main)
{
    PickerRow p;
    p.name = r.value(u"name"_s).toString();
    p.spec = r.value(u"spec"_s).toString();
    p.unit = r.value(u"unit"_s).toString();
    p.hsdw = r.value(u"hsdw"_s).toString();
    p.hsxs = r.value(u"hsxs"_s);
    p.id = r.value(u"id"_s).toString();
    p.price = r.value(u"price"_s);
    p.pid = r.value(u"pid"_s).toString();
    // Null when the query has no qty column, as in Catalogue mode and for composite rows.
    p.quantity = r.value(u"qty"_s);
    p.mainMaterial = main;
    return p;
}

// Materials of the template matching `condition` (on alias m), for the mode.
std::vector<PickerRow> materials(Session& s, PickMode mode, const QString& condition, QVariantMap binds)
{
    const Dialect& d = s.db.dialect();
    QString sql;
    if (mode == PickMode::Catalogue) {
        sql = u"SELECT %1 FROM materialx m WHERE m.mbid = :mb AND %2 ORDER BY %3"_s.arg(kMaterialColumns, condition,
                                                                                        numericOrder(d, u"m.id"_s));
    } else {
        sql = u"SELECT %1, %2 AS qty FROM materialx m JOIN kc k ON k.clid = m.id AND k.ssgc = :g "
              "AND k.ssck = :k WHERE m.mbid = :mb AND %3 AND %2 > 0 ORDER BY %4"_s.arg(
                  kMaterialColumns, quantityColumn(mode), condition, numericOrder(d, u"m.id"_s));
    }
    // The scope binds are merged into the caller's binds, so callers must not use the names mb, g
    // or k.
    const QVariantMap sc = scope(s);
    for (auto it = sc.cbegin(); it != sc.cend(); ++it)
        binds.insert(it.key(), it.value());
    std::vector<PickerRow> out;
    for (const Row& r : s.db.rows(sql, binds))
        out.push_back(toRow(r, false));
    return out;
}

void sortNumerically(std::vector<CategoryNode>& v)
{
    // Numeric ids come first, in numeric order, then the rest in text order. For example, "2",
    // "10" and "x" sort in that order; the stable sort keeps ties in query order.
    std::stable_sort(v.begin(), v.end(), [](const CategoryNode& a, const CategoryNode& b) {
        bool oa = false, ob = false;
        const qlonglong na = a.id.toLongLong(&oa), nb = b.id.toLongLong(&ob);
        if (oa != ob)
            return oa;
        return oa ? na < nb : a.id < b.id;
    });
}
} // namespace

QString numericOrder(const Dialect& d, const QString& column, bool descending)
{
    const QString n = d.textAsInteger(column);
    const QString dir = descending ? u" DESC"_s : QString();
    // Nulls of the integer form sort last and numbers sort by value, with the raw text as the
    // tie-breaker. With descending, the DESC applies to all three keys, including the null flag.
    return u"CASE WHEN %1 IS NULL THEN 1 ELSE 0 END%3, %1%3, %2%3"_s.arg(n, column, dir);
}

QString containsPattern(const QString& text)
{
    QString t = text;
    // '!' is doubled first, so the escapes added for '%' and '_' are not escaped again. For
    // example, "50%_a" becomes "%50!%!_a%".
    t.replace(QLatin1Char('!'), u"!!"_s);
    t.replace(QLatin1Char('%'), u"!%"_s);
    t.replace(QLatin1Char('_'), u"!_"_s);
    return QLatin1Char('%') + t + QLatin1Char('%');
}

std::vector<CategoryNode> pickerTopCategories(Session& s, PickMode mode)
{
    std::vector<CategoryNode> out;
    if (mode == PickMode::Catalogue)
        return subCategories(s, kRootCategory);

    // The stock rows keep the category id as text, so they join the category tree directly.
    const QVariantMap sc = scope(s);
    for (const Row& r : s.db.rows(u"SELECT DISTINCT c.id AS id, c.name AS name FROM kc k JOIN material c "
                                  "ON c.id = k.pid AND c.mbid = :mb WHERE k.ssgc = :g AND k.ssck = :k "
                                  "AND %1 > 0"_s.arg(quantityColumn(mode)),
                                  sc))
        out.push_back({r.value(u"id"_s).toString(), r.value(u"name"_s).toString()});
    sortNumerically(out);

    // Categories holding mix-ratio composites follow the stock categories, each listed only once.
    QSet<QString> seen;
    for (const CategoryNode& c : out)
        seen.insert(c.id);
    std::vector<CategoryNode> mains;
    for (const Row& r : s.db.rows(u"SELECT DISTINCT c.id AS id, c.name AS name FROM clpb p "
                                  "JOIN materialx m ON m.id = p.clid AND m.mbid = :mb "
                                  "JOIN material c ON c.id = m.pid AND c.mbid = :mb "
                                  "WHERE p.ssgc = :g AND p.ssck = :k"_s,
                                  sc)) {
        const QString id = r.value(u"id"_s).toString();
        if (!seen.contains(id)) {
            seen.insert(id);
            mains.push_back({id, r.value(u"name"_s).toString()});
        }
    }
    sortNumerically(mains);
    out.insert(out.end(), mains.begin(), mains.end());
    return out;
}

std::vector<CategoryNode> subCategories(Session& s, const QString& parentId, bool descending)
{
    std::vector<CategoryNode> out;
    const auto rows = s.db.rows(u"SELECT id, name FROM material WHERE pid = :p AND mbid = :mb ORDER BY %1"_s.arg(
                                    numericOrder(s.db.dialect(), u"id"_s, descending)),
                                {{u"p"_s, parentId.trimmed()}, {u"mb"_s, s.project.mbid}});
    out.reserve(rows.size());
    for (const Row& r : rows)
        out.push_back({r.value(u"id"_s).toString(), r.value(u"name"_s).toString()});
    return out;
}

std::vector<PickerRow> pickerMaterials(Session& s, PickMode mode, const QString& categoryId)
{
    const QString pid = categoryId.trimmed();
    std::vector<PickerRow> out = materials(s, mode, u"m.pid = :pid"_s, {{u"pid"_s, pid}});
    // Outside Catalogue mode, the composites of this category are appended after the stocked
    // materials, with no quantity and marked as main.
    if (mode != PickMode::Catalogue) {
        const QString sql = u"SELECT %1 FROM clpb p JOIN materialx m ON m.id = p.clid AND m.mbid = :mb "
                            "WHERE p.ssgc = :g AND p.ssck = :k AND m.pid = :pid ORDER BY %2"_s.arg(
                                kMaterialColumns, numericOrder(s.db.dialect(), u"m.id"_s));
        QVariantMap b = scope(s);
        b.insert(u"pid"_s, pid);
        for (const Row& r : s.db.rows(sql, b))
            out.push_back(toRow(r, true));
    }
    return out;
}

std::vector<PickerRow> pickerSearch(Session& s, PickMode mode, const QString& nameText)
{
    // Blank text gives an empty list rather than every material.
    if (nameText.trimmed().isEmpty())
        return {};
    // The name or the 规格: a grade such as "HRB400" is often written in the 规格 column.
    const QString pattern = containsPattern(nameText.trimmed());
    return materials(s, mode, u"(m.name LIKE :pat ESCAPE '!' OR m.spec LIKE :spat ESCAPE '!')"_s,
                     {{u"pat"_s, pattern}, {u"spat"_s, pattern}});
}

std::optional<PickerRow> pickerMaterial(Session& s, PickMode mode, const QString& id)
{
    // Only the first match is returned.
    std::vector<PickerRow> rows = materials(s, mode, u"m.id = :id"_s, {{u"id"_s, id.trimmed()}});
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

bool pickAllowed(Session& s, PickMode mode, const PickerRow& row, bool mainMaterial, const QString& callerCaption)
{
    if (row.id.trimmed().isEmpty())
        return false;
    // A material of the supplement root may not be chosen as the main material of a mix ratio.
    if (mainMaterial && row.pid.trimmed() == kSupplementCategory) {
        s.prompt.info(u"本项材料为补充材料,不能作为主配材料"_s);
        return false;
    }
    // Only in Catalogue mode, and only when callerCaption equals kReceiptCaption, a composite of
    // this project and warehouse is refused.
    if (mode == PickMode::Catalogue && callerCaption == kReceiptCaption) {
        const bool isMain = s.db.row(u"SELECT clid FROM clpb WHERE clid = :c AND ssgc = :g AND ssck = :k"_s,
                                     {{u"c"_s, row.id.trimmed()}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}})
                                .has_value();
        if (isMain) {
            s.prompt.info(u"本项材料属于配比材料中的主材,不能作为入库材料,请查实"_s);
            return false;
        }
    }
    return true;
}

PickedMaterial toPicked(const PickerRow& row)
{
    PickedMaterial p;
    p.name = row.name.trimmed();
    p.spec = row.spec.trimmed();
    p.unit = row.unit.trimmed();
    p.id = row.id.trimmed();
    p.pid = row.pid.trimmed();
    // A null price or factor becomes an empty string, not the text of a null.
    p.price = row.price.isNull() ? QString() : row.price.toString().trimmed();
    p.hsdw = row.hsdw.trimmed();
    p.hsxs = row.hsxs.isNull() ? QString() : row.hsxs.toString().trimmed();
    return p;
}

} // namespace clgl
