#include "catalogue/MaterialService.h"

#include "catalogue/MaterialPickerQuery.h"
#include "db/Database.h"
#include "session/Numbering.h"
#include "session/Rights.h"
#include "session/Session.h"

namespace clgl {

namespace {
const QString kCommand = QStringLiteral("mifcl");

MaterialRecord toRecord(const Row& r)
{
    MaterialRecord m;
    m.id = r.value(QStringLiteral("id")).toString();
    m.pid = r.value(QStringLiteral("pid")).toString();
    m.name = r.value(QStringLiteral("name")).toString();
    m.spec = r.value(QStringLiteral("spec")).toString();
    m.unit = r.value(QStringLiteral("unit")).toString();
    m.hsdw = r.value(QStringLiteral("hsdw")).toString();
    m.hsxs = r.value(QStringLiteral("hsxs"));
    m.flbh = r.value(QStringLiteral("flbh"));
    m.note = r.value(QStringLiteral("note")).toString();
    return m;
}

std::vector<MaterialRecord> records(Session& s, const QString& condition, QVariantMap binds)
{
    binds.insert(QStringLiteral("mb"), s.mbid.toInt());
    std::vector<MaterialRecord> out;
    const auto rows =
        s.db.rows(QStringLiteral("SELECT id, pid, name, spec, unit, hsdw, hsxs, flbh, note FROM materialx "
                                 "WHERE mbid = :mb AND %1 ORDER BY %2")
                      .arg(condition, numericOrder(s.db.dialect(), QStringLiteral("id"))),
                  binds);
    out.reserve(rows.size());
    for (const Row& r : rows)
        out.push_back(toRecord(r));
    return out;
}

// The bound value of a cell for its column: numbers for the numeric columns, NULL when empty.
QVariant cellValue(const QString& field, const QString& text)
{
    if (field == QStringLiteral("hsxs")) {
        bool ok = false;
        const double d = text.toDouble(&ok);
        return ok ? QVariant(d) : QVariant(QMetaType::fromType<double>());
    }
    if (field == QStringLiteral("flbh")) {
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
    return QStringLiteral("(ssgc = :cur OR ssgc IN (SELECT xmid FROM xmgcxx WHERE bl = 'mbid' AND trim(nr) = :mbt))");
}
} // namespace

QStringList editableMaterialFields()
{
    return {QStringLiteral("name"), QStringLiteral("spec"), QStringLiteral("unit"), QStringLiteral("hsdw"),
            QStringLiteral("hsxs"), QStringLiteral("flbh"), QStringLiteral("note")};
}

const std::vector<CopyColumns>& materialCopyTables()
{
    static const std::vector<CopyColumns> tables = [] {
        std::vector<CopyColumns> v;
        const QString name = QStringLiteral("name"), spec = QStringLiteral("spec"), dw = QStringLiteral("dw");
        for (const char* t : {"materin", "materout", "materre", "materall", "materth", "materio", "materle"})
            v.push_back({QString::fromLatin1(t), name, spec, dw});
        for (const char* t : {"matercg", "materys"})
            v.push_back({QString::fromLatin1(t), QStringLiteral("mc"), spec, dw});
        v.push_back({QStringLiteral("pd"), QStringLiteral("clmc"), spec, dw});
        v.push_back({QStringLiteral("cljh"), QStringLiteral("clmc"), spec, QStringLiteral("unit")});
        v.push_back({QStringLiteral("kc"), QStringLiteral("clmc"), QStringLiteral("gg"), dw});
        v.push_back({QStringLiteral("clpb"), QStringLiteral("clmc"), spec, dw});
        v.push_back({QStringLiteral("pbmx"), QStringLiteral("clmc"), spec, dw});
        return v;
    }();
    return tables;
}

std::vector<MaterialRecord> categoryMaterials(Session& s, const QString& pid)
{
    return records(s, QStringLiteral("pid = :pid"), {{QStringLiteral("pid"), pid.trimmed()}});
}

std::vector<MaterialRecord> findMaterials(Session& s, const QString& text)
{
    if (text.trimmed().isEmpty())
        return {};
    return records(s, QStringLiteral("name LIKE :pat ESCAPE '!'"),
                   {{QStringLiteral("pat"), containsPattern(text.trimmed())}});
}

MaterialRecord materialById(Session& s, const QString& id)
{
    const auto v = records(s, QStringLiteral("id = :id"), {{QStringLiteral("id"), id.trimmed()}});
    return v.empty() ? MaterialRecord{} : v.front();
}

bool canAddMaterial(Session& s, const QString& selectedCategory)
{
    const QString c = selectedCategory.trimmed();
    if (c.isEmpty()) {
        s.prompt.info(QStringLiteral("请先选择要添加材料的材料类别"));
        return false;
    }
    if (c == kSupplementCategory) {
        s.prompt.info(QStringLiteral("补充材料分类只能修改已补充的材料属性,不能进行添加"));
        return false;
    }
    return true;
}

MaterialCellResult editMaterialCell(Session& s, const MaterialCellEdit& e)
{
    MaterialCellResult out;
    out.id = e.id.trimmed();
    if (!editableMaterialFields().contains(e.field))
        throw DbError(QStringLiteral("not an editable material column: ") + e.field);
    if (e.newText == e.oldText)
        return out;

    QString value = e.newText.trimmed();
    if (e.field == QStringLiteral("flbh"))
        value = value.section(QLatin1Char(':'), 0, 0).trimmed();
    out.value = value;
    const QString name = e.field == QStringLiteral("name") ? value : e.rowName.trimmed();
    const QString spec = e.field == QStringLiteral("spec") ? value : e.rowSpec.trimmed();
    const bool isNew = out.id.isEmpty();

    Transaction tx(s.db);
    if ((e.field == QStringLiteral("name") || e.field == QStringLiteral("spec")) && !name.isEmpty() &&
        !spec.isEmpty()) {
        const bool twin =
            s.db.row(QStringLiteral("SELECT id FROM materialx WHERE mbid = :mb AND name = :n AND spec = :s "
                                    "AND id <> :id"),
                     {{QStringLiteral("mb"), s.mbid.toInt()},
                      {QStringLiteral("n"), name},
                      {QStringLiteral("s"), spec},
                      {QStringLiteral("id"), out.id}})
                .has_value();
        if (twin) {
            s.prompt.info(QStringLiteral("材料库已经存在名称与规格完全相同的材料"));
            return out;
        }
    }
    if (name.isEmpty()) {
        s.prompt.info(QStringLiteral("材料名称不能为空"));
        return out;
    }
    if (!checkqx(s, kCommand, isNew ? QStringLiteral("new") : QStringLiteral("edit")))
        return out;

    const QVariant bound = cellValue(e.field, value);
    if (isNew) {
        const auto id = newclbm(s);
        if (!id)
            return out;
        s.db.exec(QStringLiteral("INSERT INTO materialx (id, pid, mbid, %1) VALUES (:id, :pid, :mb, :v)").arg(e.field),
                  {{QStringLiteral("id"), *id},
                   {QStringLiteral("pid"), e.pid.trimmed()},
                   {QStringLiteral("mb"), s.mbid.toInt()},
                   {QStringLiteral("v"), bound}});
        out.id = *id;
    } else {
        s.db.exec(
            QStringLiteral("UPDATE materialx SET %1 = :v WHERE id = :id AND mbid = :mb").arg(e.field),
            {{QStringLiteral("v"), bound}, {QStringLiteral("id"), out.id}, {QStringLiteral("mb"), s.mbid.toInt()}});
        const int kind =
            QStringList{QStringLiteral("name"), QStringLiteral("spec"), QStringLiteral("unit")}.indexOf(e.field);
        if (kind >= 0) {
            const QVariantMap b = {{QStringLiteral("v"), value},
                                   {QStringLiteral("c"), out.id},
                                   {QStringLiteral("cur"), s.ssgc.toInt()},
                                   {QStringLiteral("mbt"), s.mbid.trimmed()}};
            for (const CopyColumns& t : materialCopyTables()) {
                const QString& col = kind == 0 ? t.name : kind == 1 ? t.spec : t.unit;
                s.db.exec(QStringLiteral("UPDATE %1 SET %2 = :v WHERE clid = :c AND %3")
                              .arg(t.table, col, templateProjects()),
                          b);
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
    if (clid.isEmpty() || name.trimmed().isEmpty())
        return MaterialDeletion::RowOnly;
    const bool stocked =
        s.db.row(QStringLiteral("SELECT clid FROM kc WHERE clid = :c AND kcsl > 0"), {{QStringLiteral("c"), clid}})
            .has_value();
    if (stocked) {
        s.prompt.info(QStringLiteral("该材料在工程项目仓库中拥有库存,不能删除"));
        return MaterialDeletion::Refused;
    }
    if (!checkqx(s, kCommand, QStringLiteral("del")))
        return MaterialDeletion::Refused;
    if (!s.prompt.ask(QStringLiteral("删除该材料的同时,其他项目所有与本材料有关的所有记录将一并删除,确定吗?"),
                      QStringLiteral("警告")))
        return MaterialDeletion::Refused;
    if (!s.prompt.ask(QStringLiteral("即将删除关于该材料的所有记录,确定吗?"), QStringLiteral("再次警告")))
        return MaterialDeletion::Refused;

    Transaction tx(s.db);
    const QVariantMap b = {
        {QStringLiteral("c"), clid}, {QStringLiteral("g"), s.ssgc.toInt()}, {QStringLiteral("k"), s.ssck}};
    s.db.exec(QStringLiteral("DELETE FROM materialx WHERE id = :c AND mbid = :mb"),
              {{QStringLiteral("c"), clid}, {QStringLiteral("mb"), s.mbid.toInt()}});
    // The lines of a mix ratio whose composite goes would be left without their header.
    s.db.exec(QStringLiteral("DELETE FROM pbmx WHERE ssgc = :g AND ssck = :k AND pbid IN "
                             "(SELECT id FROM clpb WHERE clid = :c AND ssgc = :g AND ssck = :k)"),
              b);
    for (const char* t : {"materin", "materout", "materre", "materall", "materio", "materle", "matercg", "materys",
                          "pd", "kc", "cljh", "clpb", "pbmx", "materth"}) {
        s.db.exec(
            QStringLiteral("DELETE FROM %1 WHERE clid = :c AND ssgc = :g AND ssck = :k").arg(QString::fromLatin1(t)),
            b);
    }
    tx.commit();
    return MaterialDeletion::Deleted;
}

} // namespace clgl
