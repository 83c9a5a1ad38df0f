// Operations of the materials catalogue: categories, materials, classes, the template register and
// mix ratios, through the same services the windows use.
#include "catalogue/CategoryService.h"
#include "catalogue/ClassService.h"
#include "catalogue/MaterialPickerQuery.h"
#include "catalogue/MaterialService.h"
#include "catalogue/MixRatioService.h"
#include "catalogue/TemplateService.h"
#include "db/Database.h"
#include "script/Operations.h"
#include "script/ScriptRunner.h"
#include "session/Session.h"

#include <QJsonArray>

#include <algorithm>

namespace clgl {

namespace {
// The project, warehouse and template an operation works in: the open project's unless the
// arguments name them ("ssgc", "ssck", "mbid"); restored afterwards.
class ProjectScope {
public:
    ProjectScope(Session& s, const QJsonObject& args)
        : m_s(s)
        , m_g(s.ssgc)
        , m_k(s.ssck)
        , m_mb(s.mbid)
    {
        if (args.contains(QStringLiteral("ssgc")))
            s.ssgc = argString(args, QStringLiteral("ssgc"));
        if (args.contains(QStringLiteral("ssck")))
            s.ssck = int(argNumber(args, QStringLiteral("ssck")));
        if (args.contains(QStringLiteral("mbid")))
            s.mbid = argString(args, QStringLiteral("mbid"));
    }
    ~ProjectScope()
    {
        m_s.ssgc = m_g;
        m_s.ssck = m_k;
        m_s.mbid = m_mb;
    }

private:
    Session& m_s;
    QString m_g;
    int m_k;
    QString m_mb;
};

QString text(const QJsonObject& args, const QString& key)
{
    const QJsonValue v = args.value(key);
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

void requireTemplate(Session& s)
{
    if (s.mbid.trimmed().isEmpty())
        throw ScriptError(QStringLiteral("no catalogue template: open a project or give \"mbid\""));
}

OpOutcome refused()
{
    return {false, QJsonValue()};
}

OpOutcome categoryAdd(Session& s, const QJsonObject& a)
{
    ProjectScope scope(s, a);
    requireTemplate(s);
    const QString parent = argString(a, QStringLiteral("parent"), false);
    if (!canAddCategory(s, parent.isEmpty() ? kRootCategory : parent))
        return refused();
    const auto id = addCategory(s, parent.isEmpty() ? kRootCategory : parent, argString(a, QStringLiteral("name")));
    if (!id)
        return refused();
    return {true, QJsonObject{{QStringLiteral("id"), *id}}};
}

OpOutcome categoryRename(Session& s, const QJsonObject& a)
{
    ProjectScope scope(s, a);
    requireTemplate(s);
    return {renameCategory(s, argString(a, QStringLiteral("id")), argString(a, QStringLiteral("name"))), QJsonValue()};
}

OpOutcome categoryDelete(Session& s, const QJsonObject& a)
{
    ProjectScope scope(s, a);
    requireTemplate(s);
    return {deleteCategory(s, argString(a, QStringLiteral("id"))), QJsonValue()};
}

QJsonObject materialJson(const MaterialRecord& m)
{
    return {{QStringLiteral("id"), m.id},
            {QStringLiteral("pid"), m.pid},
            {QStringLiteral("name"), m.name},
            {QStringLiteral("spec"), m.spec},
            {QStringLiteral("unit"), m.unit},
            {QStringLiteral("hsdw"), m.hsdw},
            {QStringLiteral("hsxs"), m.hsxs.isNull() ? QJsonValue() : QJsonValue(m.hsxs.toDouble())},
            {QStringLiteral("flbh"), m.flbh.isNull() ? QJsonValue() : QJsonValue(m.flbh.toInt())},
            {QStringLiteral("note"), m.note}};
}

// Writes the given fields one by one as the grid would, all or nothing.
OpOutcome writeMaterial(Session& s, const QJsonObject& a, QString id, const QString& pid)
{
    MaterialRecord cur = id.isEmpty() ? MaterialRecord{} : materialById(s, id);
    if (!id.isEmpty() && cur.id.isEmpty())
        throw ScriptError(QStringLiteral("no such material: ") + id);
    Transaction tx(s.db);
    QStringList fields = editableMaterialFields();
    for (const QString& f : fields) {
        if (!a.contains(f))
            continue;
        const QString value = text(a, f);
        const QString old = f == QStringLiteral("name")   ? cur.name
                            : f == QStringLiteral("spec") ? cur.spec
                            : f == QStringLiteral("unit") ? cur.unit
                            : f == QStringLiteral("hsdw") ? cur.hsdw
                            : f == QStringLiteral("note") ? cur.note
                            : f == QStringLiteral("hsxs") ? (cur.hsxs.isNull() ? QString() : cur.hsxs.toString())
                                                          : (cur.flbh.isNull() ? QString() : cur.flbh.toString());
        const QString name = f == QStringLiteral("name") ? value : cur.name;
        const QString spec = f == QStringLiteral("spec") ? value : cur.spec;
        const MaterialCellResult r = editMaterialCell(s, {id, pid, f, old, value, name, spec});
        if (!r.written && value.trimmed() != old.trimmed())
            return refused(); // the guard rolls back what was written before
        if (r.written) {
            id = r.id;
            cur = materialById(s, id);
        }
    }
    if (id.isEmpty())
        return refused();
    tx.commit();
    return {true, materialJson(materialById(s, id))};
}

OpOutcome materialAdd(Session& s, const QJsonObject& a)
{
    ProjectScope scope(s, a);
    requireTemplate(s);
    const QString category = argString(a, QStringLiteral("category"));
    argString(a, QStringLiteral("name"));
    if (!canAddMaterial(s, category))
        return refused();
    return writeMaterial(s, a, {}, category);
}

OpOutcome materialEdit(Session& s, const QJsonObject& a)
{
    ProjectScope scope(s, a);
    requireTemplate(s);
    return writeMaterial(s, a, argString(a, QStringLiteral("id")), {});
}

OpOutcome materialDelete(Session& s, const QJsonObject& a)
{
    ProjectScope scope(s, a);
    requireTemplate(s);
    const MaterialRecord m = materialById(s, argString(a, QStringLiteral("id")));
    if (m.id.isEmpty())
        throw ScriptError(QStringLiteral("no such material: ") + argString(a, QStringLiteral("id")));
    return {deleteMaterial(s, m.id, m.name) == MaterialDeletion::Deleted, QJsonValue()};
}

PickMode pickMode(const QJsonObject& a)
{
    const QString m = argString(a, QStringLiteral("mode"), false);
    if (m.isEmpty() || m == QStringLiteral("catalogue"))
        return PickMode::Catalogue;
    if (m == QStringLiteral("stock"))
        return PickMode::InStock;
    if (m == QStringLiteral("issued"))
        return PickMode::Issued;
    throw ScriptError(QStringLiteral("mode must be \"catalogue\", \"stock\" or \"issued\""));
}

OpOutcome materialFind(Session& s, const QJsonObject& a)
{
    ProjectScope scope(s, a);
    requireTemplate(s);
    const PickMode mode = pickMode(a);
    const QString category = argString(a, QStringLiteral("category"), false);
    const QString name = argString(a, QStringLiteral("name"), false);
    if (category.isEmpty() == name.isEmpty())
        throw ScriptError(QStringLiteral("give either \"category\" or \"name\""));
    const auto rows = name.isEmpty() ? pickerMaterials(s, mode, category) : pickerSearch(s, mode, name);
    QJsonArray out;
    for (const PickerRow& r : rows) {
        QJsonObject o{{QStringLiteral("id"), r.id},
                      {QStringLiteral("pid"), r.pid},
                      {QStringLiteral("name"), r.name},
                      {QStringLiteral("spec"), r.spec},
                      {QStringLiteral("unit"), r.unit},
                      {QStringLiteral("price"), r.price.isNull() ? QJsonValue() : QJsonValue(r.price.toDouble())}};
        if (mode != PickMode::Catalogue)
            o.insert(QStringLiteral("quantity"),
                     r.mainMaterial ? QJsonValue(QStringLiteral("配比主材")) : QJsonValue(r.quantity.toDouble()));
        out.append(o);
    }
    return {true, out};
}

OpOutcome classAdd(Session& s, const QJsonObject& a)
{
    ProjectScope scope(s, a);
    requireTemplate(s);
    const auto id = saveClass(s, std::nullopt, argString(a, QStringLiteral("name")));
    return id ? OpOutcome{true, QJsonObject{{QStringLiteral("id"), *id}}} : refused();
}

OpOutcome classRename(Session& s, const QJsonObject& a)
{
    ProjectScope scope(s, a);
    requireTemplate(s);
    return {saveClass(s, int(argNumber(a, QStringLiteral("id"))), argString(a, QStringLiteral("name"))).has_value(),
            QJsonValue()};
}

OpOutcome classDelete(Session& s, const QJsonObject& a)
{
    ProjectScope scope(s, a);
    requireTemplate(s);
    return {deleteClass(s, int(argNumber(a, QStringLiteral("id")))), QJsonValue()};
}

OpOutcome templateList(Session& s, const QJsonObject&)
{
    QJsonArray out;
    for (const TemplateEntry& t : templates(s.db))
        out.append(QJsonObject{
            {QStringLiteral("mbid"), t.mbid}, {QStringLiteral("mbmc"), t.mbmc}, {QStringLiteral("path"), t.path}});
    return {true, out};
}

OpOutcome templateAdd(Session& s, const QJsonObject& a)
{
    const auto file = templateFileChoice(s, argString(a, QStringLiteral("file")));
    if (!file)
        return refused();
    const auto id = addTemplate(s, argString(a, QStringLiteral("name")), *file);
    return id ? OpOutcome{true, QJsonObject{{QStringLiteral("mbid"), *id}}} : refused();
}

OpOutcome templateChange(Session& s, const QJsonObject& a)
{
    const int mbid = int(argNumber(a, QStringLiteral("mbid")));
    if (!canChangeTemplate(s, mbid))
        return refused();
    const auto file = templateFileChoice(s, argString(a, QStringLiteral("file")));
    if (!file)
        return refused();
    return {changeTemplate(s, mbid, argString(a, QStringLiteral("name")), *file), QJsonValue()};
}

OpOutcome templateDelete(Session& s, const QJsonObject& a)
{
    return {deleteTemplate(s, int(argNumber(a, QStringLiteral("mbid")))), QJsonValue()};
}

OpOutcome mixRatioSave(Session& s, const QJsonObject& a)
{
    ProjectScope scope(s, a);
    requireTemplate(s);
    if (s.ssgc.isEmpty())
        throw ScriptError(QStringLiteral("no open project: give \"ssgc\" and \"ssck\""));
    const MaterialRecord main = materialById(s, argString(a, QStringLiteral("clid")));
    if (main.id.isEmpty())
        throw ScriptError(QStringLiteral("no such material: ") + argString(a, QStringLiteral("clid")));
    auto supplementary = [&](const MaterialRecord& m) {
        if (m.pid.trimmed() != kSupplementCategory)
            return false;
        s.prompt.info(QStringLiteral("本项材料为补充材料,不能作为主配材料"));
        return true;
    };
    if (supplementary(main))
        return refused();
    const auto ratios = mixRatios(s);
    const bool exists = std::any_of(ratios.begin(), ratios.end(), [&](const MixRatio& r) { return r.clid == main.id; });
    if (!exists && !canBeComposite(s, main.id))
        return refused();
    std::vector<MixComponent> lines;
    for (const QJsonValue& v : a.value(QStringLiteral("lines")).toArray()) {
        const QJsonObject l = v.toObject();
        const MaterialRecord m = materialById(s, text(l, QStringLiteral("clid")));
        if (m.id.isEmpty())
            throw ScriptError(QStringLiteral("no such material: ") + text(l, QStringLiteral("clid")));
        if (supplementary(m))
            return refused();
        if (std::any_of(lines.begin(), lines.end(), [&](const MixComponent& c) { return c.clid == m.id; }))
            continue; // one line per component
        lines.push_back({m.id, m.name, m.spec, text(l, QStringLiteral("sl")), m.unit});
    }
    const MixSaveResult r = saveMixRatio(s, {{}, main.id, main.name, main.spec, main.unit}, lines);
    return r.saved ? OpOutcome{true, QJsonObject{{QStringLiteral("id"), r.headerId}}} : refused();
}

OpOutcome mixRatioDelete(Session& s, const QJsonObject& a)
{
    ProjectScope scope(s, a);
    return {deleteMixRatio(s, argString(a, QStringLiteral("id"))), QJsonValue()};
}

OpOutcome mixRatioList(Session& s, const QJsonObject& a)
{
    ProjectScope scope(s, a);
    QJsonArray out;
    for (const MixRatio& r : mixRatios(s)) {
        QJsonArray lines;
        for (const MixComponent& c : mixComponents(s, r.id))
            lines.append(QJsonObject{{QStringLiteral("clid"), c.clid},
                                     {QStringLiteral("clmc"), c.clmc},
                                     {QStringLiteral("sl"), c.sl.toDouble()},
                                     {QStringLiteral("dw"), c.dw}});
        out.append(QJsonObject{{QStringLiteral("id"), r.id},
                               {QStringLiteral("clid"), r.clid},
                               {QStringLiteral("clmc"), r.clmc},
                               {QStringLiteral("czy"), r.czy},
                               {QStringLiteral("lines"), lines}});
    }
    return {true, out};
}
} // namespace

void registerCatalogueOperations(OperationRegistry& r)
{
    r.add(QStringLiteral("catalogue.category.add"), categoryAdd);
    r.add(QStringLiteral("catalogue.category.rename"), categoryRename);
    r.add(QStringLiteral("catalogue.category.delete"), categoryDelete);
    r.add(QStringLiteral("catalogue.material.add"), materialAdd);
    r.add(QStringLiteral("catalogue.material.edit"), materialEdit);
    r.add(QStringLiteral("catalogue.material.delete"), materialDelete);
    r.add(QStringLiteral("catalogue.material.find"), materialFind);
    r.add(QStringLiteral("catalogue.class.add"), classAdd);
    r.add(QStringLiteral("catalogue.class.rename"), classRename);
    r.add(QStringLiteral("catalogue.class.delete"), classDelete);
    r.add(QStringLiteral("catalogue.template.list"), templateList);
    r.add(QStringLiteral("catalogue.template.add"), templateAdd);
    r.add(QStringLiteral("catalogue.template.change"), templateChange);
    r.add(QStringLiteral("catalogue.template.delete"), templateDelete);
    r.add(QStringLiteral("catalogue.mixratio.save"), mixRatioSave);
    r.add(QStringLiteral("catalogue.mixratio.delete"), mixRatioDelete);
    r.add(QStringLiteral("catalogue.mixratio.list"), mixRatioList);
}

} // namespace clgl
