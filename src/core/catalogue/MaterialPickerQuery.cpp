#include "catalogue/MaterialPickerQuery.h"

#include "db/Database.h"
#include "session/Session.h"

#include <QSet>

#include <algorithm>

namespace clgl {

namespace {
const QString kMaterialColumns =
    QStringLiteral("m.name AS name, m.spec AS spec, m.unit AS unit, m.hsdw AS hsdw, m.hsxs AS hsxs, m.id AS id, "
                   "m.price AS price, m.pid AS pid");

QVariantMap scope(Session& s)
{
    return {
        {QStringLiteral("mb"), s.mbid.toInt()}, {QStringLiteral("g"), s.ssgc.toInt()}, {QStringLiteral("k"), s.ssck}};
}

QString quantityColumn(PickMode mode)
{
    return mode == PickMode::Issued ? QStringLiteral("k.ccsl") : QStringLiteral("k.kcsl");
}

PickerRow toRow(const Row& r, bool main)
{
    PickerRow p;
    p.name = r.value(QStringLiteral("name")).toString();
    p.spec = r.value(QStringLiteral("spec")).toString();
    p.unit = r.value(QStringLiteral("unit")).toString();
    p.hsdw = r.value(QStringLiteral("hsdw")).toString();
    p.hsxs = r.value(QStringLiteral("hsxs"));
    p.id = r.value(QStringLiteral("id")).toString();
    p.price = r.value(QStringLiteral("price"));
    p.pid = r.value(QStringLiteral("pid")).toString();
    p.quantity = r.value(QStringLiteral("qty"));
    p.mainMaterial = main;
    return p;
}

// Materials of the template matching `condition` (on alias m), for the mode.
std::vector<PickerRow> materials(Session& s, PickMode mode, const QString& condition, QVariantMap binds)
{
    const Dialect& d = s.db.dialect();
    QString sql;
    if (mode == PickMode::Catalogue) {
        sql = QStringLiteral("SELECT %1 FROM materialx m WHERE m.mbid = :mb AND %2 ORDER BY %3")
                  .arg(kMaterialColumns, condition, numericOrder(d, QStringLiteral("m.id")));
    } else {
        sql = QStringLiteral("SELECT %1, %2 AS qty FROM materialx m JOIN kc k ON k.clid = m.id AND k.ssgc = :g "
                             "AND k.ssck = :k WHERE m.mbid = :mb AND %3 AND %2 > 0 ORDER BY %4")
                  .arg(kMaterialColumns, quantityColumn(mode), condition, numericOrder(d, QStringLiteral("m.id")));
    }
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
    const QString dir = descending ? QStringLiteral(" DESC") : QString();
    return QStringLiteral("CASE WHEN %1 IS NULL THEN 1 ELSE 0 END%3, %1%3, %2%3").arg(n, column, dir);
}

QString containsPattern(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('!'), QStringLiteral("!!"));
    t.replace(QLatin1Char('%'), QStringLiteral("!%"));
    t.replace(QLatin1Char('_'), QStringLiteral("!_"));
    return QLatin1Char('%') + t + QLatin1Char('%');
}

std::vector<CategoryNode> pickerTopCategories(Session& s, PickMode mode)
{
    std::vector<CategoryNode> out;
    if (mode == PickMode::Catalogue)
        return subCategories(s, kRootCategory);

    // The stock rows keep the category id as text, so they join the category tree directly.
    const QVariantMap sc = scope(s);
    for (const Row& r : s.db.rows(QStringLiteral("SELECT DISTINCT c.id AS id, c.name AS name FROM kc k JOIN material c "
                                                 "ON c.id = k.pid AND c.mbid = :mb WHERE k.ssgc = :g AND k.ssck = :k "
                                                 "AND %1 > 0")
                                      .arg(quantityColumn(mode)),
                                  sc))
        out.push_back({r.value(QStringLiteral("id")).toString(), r.value(QStringLiteral("name")).toString()});
    sortNumerically(out);

    QSet<QString> seen;
    for (const CategoryNode& c : out)
        seen.insert(c.id);
    std::vector<CategoryNode> mains;
    for (const Row& r : s.db.rows(QStringLiteral("SELECT DISTINCT c.id AS id, c.name AS name FROM clpb p "
                                                 "JOIN materialx m ON m.id = p.clid AND m.mbid = :mb "
                                                 "JOIN material c ON c.id = m.pid AND c.mbid = :mb "
                                                 "WHERE p.ssgc = :g AND p.ssck = :k"),
                                  sc)) {
        const QString id = r.value(QStringLiteral("id")).toString();
        if (!seen.contains(id)) {
            seen.insert(id);
            mains.push_back({id, r.value(QStringLiteral("name")).toString()});
        }
    }
    sortNumerically(mains);
    out.insert(out.end(), mains.begin(), mains.end());
    return out;
}

std::vector<CategoryNode> subCategories(Session& s, const QString& parentId, bool descending)
{
    std::vector<CategoryNode> out;
    const auto rows =
        s.db.rows(QStringLiteral("SELECT id, name FROM material WHERE pid = :p AND mbid = :mb ORDER BY %1")
                      .arg(numericOrder(s.db.dialect(), QStringLiteral("id"), descending)),
                  {{QStringLiteral("p"), parentId.trimmed()}, {QStringLiteral("mb"), s.mbid.toInt()}});
    out.reserve(rows.size());
    for (const Row& r : rows)
        out.push_back({r.value(QStringLiteral("id")).toString(), r.value(QStringLiteral("name")).toString()});
    return out;
}

std::vector<PickerRow> pickerMaterials(Session& s, PickMode mode, const QString& categoryId)
{
    const QString pid = categoryId.trimmed();
    std::vector<PickerRow> out = materials(s, mode, QStringLiteral("m.pid = :pid"), {{QStringLiteral("pid"), pid}});
    if (mode != PickMode::Catalogue) {
        const QString sql = QStringLiteral("SELECT %1 FROM clpb p JOIN materialx m ON m.id = p.clid AND m.mbid = :mb "
                                           "WHERE p.ssgc = :g AND p.ssck = :k AND m.pid = :pid ORDER BY %2")
                                .arg(kMaterialColumns, numericOrder(s.db.dialect(), QStringLiteral("m.id")));
        QVariantMap b = scope(s);
        b.insert(QStringLiteral("pid"), pid);
        for (const Row& r : s.db.rows(sql, b))
            out.push_back(toRow(r, true));
    }
    return out;
}

std::vector<PickerRow> pickerSearch(Session& s, PickMode mode, const QString& nameText)
{
    if (nameText.trimmed().isEmpty())
        return {};
    return materials(s, mode, QStringLiteral("m.name LIKE :pat ESCAPE '!'"),
                     {{QStringLiteral("pat"), containsPattern(nameText.trimmed())}});
}

bool pickAllowed(Session& s, PickMode mode, const PickerRow& row, bool mainMaterial, const QString& callerCaption)
{
    if (row.id.trimmed().isEmpty())
        return false;
    if (mainMaterial && row.pid.trimmed() == kSupplementCategory) {
        s.prompt.info(QStringLiteral("本项材料为补充材料,不能作为主配材料"));
        return false;
    }
    if (mode == PickMode::Catalogue && callerCaption == kReceiptCaption) {
        const bool isMain =
            s.db.row(QStringLiteral("SELECT clid FROM clpb WHERE clid = :c AND ssgc = :g AND ssck = :k"),
                     {{QStringLiteral("c"), row.id.trimmed()},
                      {QStringLiteral("g"), s.ssgc.toInt()},
                      {QStringLiteral("k"), s.ssck}})
                .has_value();
        if (isMain) {
            s.prompt.info(QStringLiteral("本项材料属于配比材料中的主材,不能作为入库材料,请查实"));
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
    p.price = row.price.isNull() ? QString() : row.price.toString().trimmed();
    p.hsdw = row.hsdw.trimmed();
    p.hsxs = row.hsxs.isNull() ? QString() : row.hsxs.toString().trimmed();
    return p;
}

} // namespace clgl
