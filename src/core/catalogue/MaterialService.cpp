/*
 * Reads and writes the materials of the open project's template in materialx, one grid cell at a
 * time. Reads go through records, which adds the template bind and a numeric id order to each
 * caller's condition. editMaterialCell validates a cell and checks the "mifcl" right. It then
 * inserts or updates materialx and, for name, spec or unit, rewrites the copies listed by
 * materialCopyTables in the projects sharing the template, all in one transaction. deleteMaterial
 * checks stock, rights and two confirmations before removing the material's rows of the open
 * project and warehouse.
 */
#include "catalogue/MaterialService.h"

#include "catalogue/MaterialPickerQuery.h"
#include "db/Database.h"
#include "session/Numbering.h"
#include "session/Rights.h"
#include "session/Session.h"

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// The command whose new, edit and del rights guard every change here.
const QString kCommand = u"mifcl"_s;

// hsxs and flbh stay QVariant so a NULL cell stays distinct from zero.
MaterialRecord toRecord(const Row& r)
{
    MaterialRecord m;
    m.id = r.value(u"id"_s).toString();
    m.pid = r.value(u"pid"_s).toString();
    m.name = r.value(u"name"_s).toString();
    m.spec = r.value(u"spec"_s).toString();
    m.unit = r.value(u"unit"_s).toString();
    m.hsdw = r.value(u"hsdw"_s).toString();
    m.hsxs = r.value(u"hsxs"_s);
    m.flbh = r.value(u"flbh"_s);
    m.note = r.value(u"note"_s).toString();
    return m;
}

// The condition is spliced into the WHERE text and may use only its own named binds. :mb is added
// here, so callers must not bind it. Rows come sorted by numericOrder on id, so "9" precedes "10".
std::vector<MaterialRecord> records(Session& s, const QString& condition, QVariantMap binds)
{
    binds.insert(u"mb"_s, s.project.mbid);
    std::vector<MaterialRecord> out;
    const auto rows =
        s.db.rows(u"SELECT id, pid, name, spec, unit, hsdw, hsxs, flbh, note FROM materialx "
                  "WHERE mbid = :mb AND %1 ORDER BY %2"_s.arg(condition, numericOrder(s.db.dialect(), u"id"_s)),
                  binds);
    out.reserve(rows.size());
    for (const Row& r : rows)
        out.push_back(toRecord(r));
    return out;
}

// The bound value of a cell for its column: numbers for the numeric columns, NULL when empty.
QVariant cellValue(const QString& field, const QString& text)
{
    // Text that is not a number gives a typed null as well, e.g. "abc" in hsxs binds a NULL
    // double.
    if (field == u"hsxs"_s) {
        bool ok = false;
        const double d = text.toDouble(&ok);
        return ok ? QVariant(d) : QVariant(QMetaType::fromType<double>());
    }
    if (field == u"flbh"_s) {
        bool ok = false;
        const int v = text.toInt(&ok);
        return ok ? QVariant(v) : QVariant(QMetaType::fromType<int>());
    }
    return text;
}

// Rows of the projects that use the open project's template (and of the open project itself):
// another template may number a different material with the same id.
QString templateProjects()
{
    // Needs :cur (the open project's ssgc) and :mbt (its mbid as text); nr is trimmed before the
    // comparison.
    return u"(ssgc = :cur OR ssgc IN (SELECT xmid FROM xmgcxx WHERE bl = 'mbid' AND trim(nr) = :mbt))"_s;
}
} // namespace

QStringList editableMaterialFields()
{
    return {u"name"_s, u"spec"_s, u"unit"_s, u"hsdw"_s, u"hsxs"_s, u"flbh"_s, u"note"_s};
}

const std::vector<CopyColumns>& materialCopyTables()
{
    // Built once, on the first call. The column names differ per table, e.g. kc keeps the copies
    // in clmc and gg, and cljh keeps the unit in unit.
    static const std::vector<CopyColumns> tables = [] {
        std::vector<CopyColumns> v;
        const QString name = u"name"_s, spec = u"spec"_s, dw = u"dw"_s;
        for (const char* t : {"materin", "materout", "materre", "materall", "materth", "materio", "materle"})
            v.push_back({QString::fromLatin1(t), name, spec, dw});
        for (const char* t : {"matercg", "materys"})
            v.push_back({QString::fromLatin1(t), u"mc"_s, spec, dw});
        v.push_back({u"pd"_s, u"clmc"_s, spec, dw});
        v.push_back({u"cljh"_s, u"clmc"_s, spec, u"unit"_s});
        v.push_back({u"kc"_s, u"clmc"_s, u"gg"_s, dw});
        v.push_back({u"clpb"_s, u"clmc"_s, spec, dw});
        v.push_back({u"pbmx"_s, u"clmc"_s, spec, dw});
        return v;
    }();
    return tables;
}

std::vector<MaterialRecord> categoryMaterials(Session& s, const QString& pid)
{
    return records(s, u"pid = :pid"_s, {{u"pid"_s, pid.trimmed()}});
}

std::vector<MaterialRecord> findMaterials(Session& s, const QString& text)
{
    if (text.trimmed().isEmpty())
        return {};
    return records(s, u"name LIKE :pat ESCAPE '!'"_s, {{u"pat"_s, containsPattern(text.trimmed())}});
}

MaterialRecord materialById(Session& s, const QString& id)
{
    const auto v = records(s, u"id = :id"_s, {{u"id"_s, id.trimmed()}});
    // An unknown id gives a default MaterialRecord with an empty id rather than an error.
    return v.empty() ? MaterialRecord{} : v.front();
}

bool canAddMaterial(Session& s, const QString& selectedCategory)
{
    const QString c = selectedCategory.trimmed();
    if (c.isEmpty()) {
        s.prompt.info(u"请先选择要添加材料的材料类别"_s);
        return false;
    }
    if (c == kSupplementCategory) {
        s.prompt.info(u"补充材料分类只能修改已补充的材料属性,不能进行添加"_s);
        return false;
    }
    return true;
}

MaterialCellResult editMaterialCell(Session& s, const MaterialCellEdit& e)
{
    MaterialCellResult out;
    out.id = e.id.trimmed();
    // Checked first because the field is spliced into the INSERT and UPDATE text below.
    if (!editableMaterialFields().contains(e.field))
        throw DbError(u"not an editable material column: "_s + e.field);
    if (e.newText == e.oldText)
        return out;

    QString value = e.newText.trimmed();
    // Only the part before the first colon is kept for flbh, e.g. "3: Steel" stores 3.
    if (e.field == u"flbh"_s)
        value = value.section(QLatin1Char(':'), 0, 0).trimmed();
    out.value = value;
    // The edited column comes from the new value and the other from the row, so the twin check
    // sees the row as it will be after the write.
    const QString name = e.field == u"name"_s ? value : e.rowName.trimmed();
    const QString spec = e.field == u"spec"_s ? value : e.rowSpec.trimmed();
    const bool isNew = out.id.isEmpty();

    Transaction tx(s.db);
    // Runs only when both name and spec are filled. The row's own id is excluded, so saving the
    // same pair again is not a duplicate.
    if ((e.field == u"name"_s || e.field == u"spec"_s) && !name.isEmpty() && !spec.isEmpty()) {
        const bool twin = s.db.row(u"SELECT id FROM materialx WHERE mbid = :mb AND name = :n AND spec = :s "
                                   "AND id <> :id"_s,
                                   {{u"mb"_s, s.project.mbid}, {u"n"_s, name}, {u"s"_s, spec}, {u"id"_s, out.id}})
                              .has_value();
        if (twin) {
            s.prompt.info(u"材料库已经存在名称与规格完全相同的材料"_s);
            return out;
        }
    }
    // name comes from the row unless name itself is edited, so any edit of a row without a name is
    // refused, including a new row whose first cell is not name.
    if (name.isEmpty()) {
        s.prompt.info(u"材料名称不能为空"_s);
        return out;
    }
    // A new row needs the new right and an existing one the edit right; the check comes before an
    // id is drawn.
    if (!checkqx(s, kCommand, isNew ? u"new"_s : u"edit"_s))
        return out;

    const QVariant bound = cellValue(e.field, value);
    if (isNew) {
        const auto id = newclbm(s);
        if (!id)
            return out;
        // Only the edited column is set besides id, pid and mbid; the new row's other columns keep
        // what the table gives them.
        s.db.exec(u"INSERT INTO materialx (id, pid, mbid, %1) VALUES (:id, :pid, :mb, :v)"_s.arg(e.field),
                  {{u"id"_s, *id}, {u"pid"_s, e.pid.trimmed()}, {u"mb"_s, s.project.mbid}, {u"v"_s, bound}});
        out.id = *id;
    } else {
        s.db.exec(u"UPDATE materialx SET %1 = :v WHERE id = :id AND mbid = :mb"_s.arg(e.field),
                  {{u"v"_s, bound}, {u"id"_s, out.id}, {u"mb"_s, s.project.mbid}});
        // 0, 1 and 2 select the name, spec or unit column of each CopyColumns; the other fields
        // have no copies.
        const int kind = QStringList{u"name"_s, u"spec"_s, u"unit"_s}.indexOf(e.field);
        if (kind >= 0) {
            // The copies receive the trimmed text, not the typed bound value, and are matched by
            // clid across the projects of templateProjects.
            const QVariantMap b = {{u"v"_s, value},
                                   {u"c"_s, out.id},
                                   {u"cur"_s, s.project.ssgc},
                                   {u"mbt"_s, QString::number(s.project.mbid)}};
            for (const CopyColumns& t : materialCopyTables()) {
                const QString& col = kind == 0 ? t.name : kind == 1 ? t.spec : t.unit;
                s.db.exec(u"UPDATE %1 SET %2 = :v WHERE clid = :c AND %3"_s.arg(t.table, col, templateProjects()), b);
            }
        }
    }
    tx.commit();
    out.written = true;
    return out;
}

MaterialDeletion deleteMaterial(Session& s, const QString& id, const QString& name)
{
    const QString clid = id.trimmed();
    // Without a saved id or a name there is nothing stored to remove, so only the grid row goes.
    if (clid.isEmpty() || name.trimmed().isEmpty())
        return MaterialDeletion::RowOnly;
    // Stock is looked up in every project and warehouse, not only the open one, and only a
    // positive kcsl blocks.
    const bool stocked = s.db.row(u"SELECT clid FROM kc WHERE clid = :c AND kcsl > 0"_s, {{u"c"_s, clid}}).has_value();
    if (stocked) {
        s.prompt.info(u"该材料在工程项目仓库中拥有库存,不能删除"_s);
        return MaterialDeletion::Refused;
    }
    if (!checkqx(s, kCommand, u"del"_s))
        return MaterialDeletion::Refused;
    if (!s.prompt.ask(u"删除该材料的同时,其他项目所有与本材料有关的所有记录将一并删除,确定吗?"_s, u"警告"_s))
        return MaterialDeletion::Refused;
    if (!s.prompt.ask(u"即将删除关于该材料的所有记录,确定吗?"_s, u"再次警告"_s))
        return MaterialDeletion::Refused;

    Transaction tx(s.db);
    const QVariantMap b = {{u"c"_s, clid}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
    s.db.exec(u"DELETE FROM materialx WHERE id = :c AND mbid = :mb"_s, {{u"c"_s, clid}, {u"mb"_s, s.project.mbid}});
    // The lines of a mix ratio whose composite goes would be left without their header.
    s.db.exec(u"DELETE FROM pbmx WHERE ssgc = :g AND ssck = :k AND pbid IN "
              "(SELECT id FROM clpb WHERE clid = :c AND ssgc = :g AND ssck = :k)"_s,
              b);
    // Runs after the pbmx delete above, whose subquery reads the clpb rows this loop clears. Each
    // table is limited to the open project and warehouse, so rows of other projects remain.
    for (const char* t : {"materin", "materout", "materre", "materall", "materio", "materle", "matercg", "materys",
                          "pd", "kc", "cljh", "clpb", "pbmx", "materth"}) {
        s.db.exec(u"DELETE FROM %1 WHERE clid = :c AND ssgc = :g AND ssck = :k"_s.arg(QString::fromLatin1(t)), b);
    }
    tx.commit();
    return MaterialDeletion::Deleted;
}

} // namespace clgl
