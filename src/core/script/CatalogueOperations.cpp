// Operations of the materials catalogue: categories, materials, classes, the template register and
// mix ratios, through the same services the windows use.
#include "catalogue/CategoryService.h"
#include "catalogue/ClassService.h"
#include "catalogue/MaterialPickerQuery.h"
#include "catalogue/MaterialService.h"
#include "catalogue/MixRatioService.h"
#include "catalogue/TemplateService.h"
#include "db/Database.h"
#include "projects/ProjectAccess.h"
#include "script/Operations.h"
#include "script/ScriptRunner.h"
#include "session/Session.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// The project, warehouse and template an operation works in: the open project's unless the
// arguments name them ("ssgc", "ssck", "mbid"); restored afterwards.
class ProjectScope {
public:
    // Copies the open project into m_old before anything changes, so the destructor puts it back
    // whether the operation returns normally or throws a ScriptError later on.
    ProjectScope(Session& s, const QJsonObject& args)
        : m_s(s)
        , m_old(s.project)
    {
        // A project or warehouse named here is checked as opening the project checks it.
        if (args.contains(u"ssgc"_s) || args.contains(u"ssck"_s)) {
            // Either key alone is enough. With only "ssck" the project stays the open one. With
            // only "ssgc" ckid is 0: the access check gets 0 and the warehouse stays as it was.
            // For example, {"ssgc": 7} checks project 7 with warehouse 0 and keeps the current
            // ssck.
            const int xmid = args.contains(u"ssgc"_s) ? argInt(args, u"ssgc"_s) : s.project.ssgc;
            const int ckid = args.contains(u"ssck"_s) ? argInt(args, u"ssck"_s) : 0;
            // The check runs before s.project is written. A refusal therefore throws with the
            // session untouched, and the unfinished constructor leaves nothing for the destructor
            // to restore.
            if (const QString why = refuseProjectAccess(s, xmid, ckid); !why.isEmpty())
                throw ScriptError(why);
            s.project.ssgc = xmid;
            if (ckid != 0)
                s.project.ssck = ckid;
        }
        // The template id is taken as given, with no check here. Only requireTemplate, called
        // later, rejects a value of 0.
        if (args.contains(u"mbid"_s))
            s.project.mbid = argInt(args, u"mbid"_s);
    }
    // Restores the whole OpenProject, so any change the operation itself made to s.project is also
    // undone when the scope ends.
    ~ProjectScope() { m_s.project = m_old; }

private:
    // The session must outlive the scope, which holds only a reference to it.
    Session& m_s;
    OpenProject m_old;
};

// A JSON number becomes text with up to 15 significant digits, so 2.5 gives "2.5". Strings pass
// through unchanged. A missing key, null, bool or array gives an empty string.
QString text(const QJsonObject& args, const QString& key)
{
    const QJsonValue v = args.value(key);
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// Called after ProjectScope, so an "mbid" argument counts. A template id of 0 means none is
// chosen.
void requireTemplate(Session& s)
{
    if (s.project.mbid == 0)
        throw ScriptError(u"no catalogue template: open a project or give \"mbid\""_s);
}

// A refusal carries no result. Bad arguments are reported by throwing ScriptError instead of
// returning this.
OpOutcome refused()
{
    return {false, QJsonValue()};
}

OpOutcome categoryAdd(Session& s, const QJsonObject& a)
{
    ProjectScope scope(s, a);
    requireTemplate(s);
    const QString parent = argString(a, u"parent"_s, false);
    // A missing or empty "parent" means the root category. The same parent is checked by
    // canAddCategory before addCategory writes anything.
    if (!canAddCategory(s, parent.isEmpty() ? kRootCategory : parent))
        return refused();
    const auto id = addCategory(s, parent.isEmpty() ? kRootCategory : parent, argString(a, u"name"_s));
    if (!id)
        return refused();
    return {true, QJsonObject{{u"id"_s, *id}}};
}

OpOutcome categoryRename(Session& s, const QJsonObject& a)
{
    ProjectScope scope(s, a);
    requireTemplate(s);
    return {renameCategory(s, argString(a, u"id"_s), argString(a, u"name"_s)), QJsonValue()};
}

OpOutcome categoryDelete(Session& s, const QJsonObject& a)
{
    ProjectScope scope(s, a);
    requireTemplate(s);
    return {deleteCategory(s, argString(a, u"id"_s)), QJsonValue()};
}

// hsxs and flbh may be null in the record; null values become JSON null, not 0.
QJsonObject materialJson(const MaterialRecord& m)
{
    return {{u"id"_s, m.id},
            {u"pid"_s, m.pid},
            {u"name"_s, m.name},
            {u"spec"_s, m.spec},
            {u"unit"_s, m.unit},
            {u"hsdw"_s, m.hsdw},
            {u"hsxs"_s, m.hsxs.isNull() ? QJsonValue() : QJsonValue(m.hsxs.toDouble())},
            {u"flbh"_s, m.flbh.isNull() ? QJsonValue() : QJsonValue(m.flbh.toInt())},
            {u"note"_s, m.note}};
}

// Writes the given fields one by one as the grid would, all or nothing.
OpOutcome writeMaterial(Session& s, const QJsonObject& a, QString id, const QString& pid)
{
    // For an edit, the stored record supplies the old values. For an add, an empty record makes
    // every old value empty, and id stays empty until the first written cell creates the material.
    MaterialRecord cur = id.isEmpty() ? MaterialRecord{} : materialById(s, id);
    if (!id.isEmpty() && cur.id.isEmpty())
        throw ScriptError(u"no such material: "_s + id);
    // Nothing is committed until every given field has been written. Returning early leaves tx
    // uncommitted, which rolls back the earlier cells.
    Transaction tx(s.db);
    QStringList fields = editableMaterialFields();
    // Fields are visited in the order editableMaterialFields returns, not in the order of the
    // arguments. Keys outside that list are ignored.
    for (const QString& f : fields) {
        if (!a.contains(f))
            continue;
        const QString value = text(a, f);
        // The final branch covers every remaining field, read as flbh.
        const QString old = f == u"name"_s   ? cur.name
                            : f == u"spec"_s ? cur.spec
                            : f == u"unit"_s ? cur.unit
                            : f == u"hsdw"_s ? cur.hsdw
                            : f == u"note"_s ? cur.note
                            : f == u"hsxs"_s ? (cur.hsxs.isNull() ? QString() : cur.hsxs.toString())
                                             : (cur.flbh.isNull() ? QString() : cur.flbh.toString());
        // Each cell carries the name and spec: the new value for the field being written, the
        // stored one otherwise. A check on the pair therefore sees the combination being saved.
        const QString name = f == u"name"_s ? value : cur.name;
        const QString spec = f == u"spec"_s ? value : cur.spec;
        const MaterialCellResult r = editMaterialCell(s, {id, pid, f, old, value, name, spec});
        // An unwritten cell is a refusal only when the text really changed. Sending " 钢筋" for a
        // stored "钢筋" is not written and not refused.
        if (!r.written && value.trimmed() != old.trimmed())
            return refused(); // the guard rolls back what was written before
        // Takes the id the write returns (for an add, the new material's id) and rereads the
        // record, so later cells compare against what is now stored.
        if (r.written) {
            id = r.id;
            cur = materialById(s, id);
        }
    }
    // An add in which no cell was written leaves id empty. It is refused, and the transaction
    // rolls back.
    if (id.isEmpty())
        return refused();
    tx.commit();
    return {true, materialJson(materialById(s, id))};
}

OpOutcome materialAdd(Session& s, const QJsonObject& a)
{
    ProjectScope scope(s, a);
    requireTemplate(s);
    const QString category = argString(a, u"category"_s);
    // The value is discarded; the call is made for argString's own handling of "name", before
    // canAddMaterial runs.
    argString(a, u"name"_s);
    if (!canAddMaterial(s, category))
        return refused();
    return writeMaterial(s, a, {}, category);
}

OpOutcome materialEdit(Session& s, const QJsonObject& a)
{
    ProjectScope scope(s, a);
    requireTemplate(s);
    return writeMaterial(s, a, argString(a, u"id"_s), {});
}

OpOutcome materialDelete(Session& s, const QJsonObject& a)
{
    ProjectScope scope(s, a);
    requireTemplate(s);
    // Looks the material up first, so an unknown id is a ScriptError. A known material that the
    // service does not delete is an ordinary refusal.
    const MaterialRecord m = materialById(s, argString(a, u"id"_s));
    if (m.id.isEmpty())
        throw ScriptError(u"no such material: "_s + argString(a, u"id"_s));
    return {deleteMaterial(s, m.id, m.name) == MaterialDeletion::Deleted, QJsonValue()};
}

// A missing or empty "mode" means the catalogue; any other unlisted text throws.
PickMode pickMode(const QJsonObject& a)
{
    const QString m = argString(a, u"mode"_s, false);
    if (m.isEmpty() || m == u"catalogue"_s)
        return PickMode::Catalogue;
    if (m == u"stock"_s)
        return PickMode::InStock;
    if (m == u"issued"_s)
        return PickMode::Issued;
    throw ScriptError(u"mode must be \"catalogue\", \"stock\" or \"issued\""_s);
}

OpOutcome materialFind(Session& s, const QJsonObject& a)
{
    ProjectScope scope(s, a);
    requireTemplate(s);
    const PickMode mode = pickMode(a);
    const QString category = argString(a, u"category"_s, false);
    const QString name = argString(a, u"name"_s, false);
    // Exactly one of the two must be given. Both ({"category": "01", "name": "钢"}) or neither
    // throws.
    if (category.isEmpty() == name.isEmpty())
        throw ScriptError(u"give either \"category\" or \"name\""_s);
    const auto rows = name.isEmpty() ? pickerMaterials(s, mode, category) : pickerSearch(s, mode, name);
    QJsonArray out;
    for (const PickerRow& r : rows) {
        QJsonObject o{
            {u"id"_s, r.id},     {u"pid"_s, r.pid},
            {u"name"_s, r.name}, {u"spec"_s, r.spec},
            {u"unit"_s, r.unit}, {u"price"_s, r.price.isNull() ? QJsonValue() : QJsonValue(r.price.toDouble())}};
        // Quantities appear only in the stock and issued modes. A mix ratio's main material shows
        // the text "配比主材" in place of a number.
        if (mode != PickMode::Catalogue)
            o.insert(u"quantity"_s, r.mainMaterial ? QJsonValue(u"配比主材"_s) : QJsonValue(r.quantity.toDouble()));
        out.append(o);
    }
    return {true, out};
}

OpOutcome classAdd(Session& s, const QJsonObject& a)
{
    ProjectScope scope(s, a);
    requireTemplate(s);
    // A null id makes saveClass create a class. Rename passes the existing id, and argNumber's
    // value is cut to an int, so 2.9 becomes 2.
    const auto id = saveClass(s, std::nullopt, argString(a, u"name"_s));
    return id ? OpOutcome{true, QJsonObject{{u"id"_s, *id}}} : refused();
}

OpOutcome classRename(Session& s, const QJsonObject& a)
{
    ProjectScope scope(s, a);
    requireTemplate(s);
    return {saveClass(s, int(argNumber(a, u"id"_s)), argString(a, u"name"_s)).has_value(), QJsonValue()};
}

OpOutcome classDelete(Session& s, const QJsonObject& a)
{
    ProjectScope scope(s, a);
    requireTemplate(s);
    return {deleteClass(s, int(argNumber(a, u"id"_s))), QJsonValue()};
}

// Template operations take no ProjectScope and no template check; the register is read from the
// database whatever project is open.
OpOutcome templateList(Session& s, const QJsonObject&)
{
    QJsonArray out;
    for (const TemplateEntry& t : templates(s.db))
        out.append(QJsonObject{{u"mbid"_s, t.mbid}, {u"mbmc"_s, t.mbmc}, {u"path"_s, t.path}});
    return {true, out};
}

OpOutcome templateAdd(Session& s, const QJsonObject& a)
{
    // The file is chosen first. No choice refuses before the register is touched.
    const auto file = templateFileChoice(s, argString(a, u"file"_s));
    if (!file)
        return refused();
    const auto id = addTemplate(s, argString(a, u"name"_s), *file);
    return id ? OpOutcome{true, QJsonObject{{u"mbid"_s, *id}}} : refused();
}

OpOutcome templateChange(Session& s, const QJsonObject& a)
{
    const int mbid = int(argNumber(a, u"mbid"_s));
    // The permission check comes before the file choice, so a change that is not allowed never
    // asks for a file.
    if (!canChangeTemplate(s, mbid))
        return refused();
    const auto file = templateFileChoice(s, argString(a, u"file"_s));
    if (!file)
        return refused();
    return {changeTemplate(s, mbid, argString(a, u"name"_s), *file), QJsonValue()};
}

OpOutcome templateDelete(Session& s, const QJsonObject& a)
{
    return {deleteTemplate(s, int(argNumber(a, u"mbid"_s))), QJsonValue()};
}

OpOutcome mixRatioSave(Session& s, const QJsonObject& a)
{
    ProjectScope scope(s, a);
    requireTemplate(s);
    // Both checks run after the scope, so "ssgc" and "ssck" arguments can supply the project the
    // mix ratio needs.
    if (!s.projectOpen())
        throw ScriptError(u"no open project: give \"ssgc\" and \"ssck\""_s);
    const MaterialRecord main = materialById(s, argString(a, u"clid"_s));
    if (main.id.isEmpty())
        throw ScriptError(u"no such material: "_s + argString(a, u"clid"_s));
    // A material in the supplement category (its pid trimmed) is reported to the user and the save
    // is refused. This applies to the main material and to every line.
    auto supplementary = [&](const MaterialRecord& m) {
        if (m.pid.trimmed() != kSupplementCategory)
            return false;
        s.prompt.info(u"本项材料为补充材料,不能作为主配材料"_s);
        return true;
    };
    if (supplementary(main))
        return refused();
    const auto ratios = mixRatios(s);
    // A main material that already has a ratio skips canBeComposite, so an existing ratio can be
    // saved again.
    const bool exists = std::any_of(ratios.begin(), ratios.end(), [&](const MixRatio& r) { return r.clid == main.id; });
    if (!exists && !canBeComposite(s, main.id))
        return refused();
    std::vector<MixComponent> lines;
    // A missing "lines" key gives an empty array, and the ratio is saved with no components.
    for (const QJsonValue& v : a.value(u"lines"_s).toArray()) {
        const QJsonObject l = v.toObject();
        const MaterialRecord m = materialById(s, text(l, u"clid"_s));
        if (m.id.isEmpty())
            throw ScriptError(u"no such material: "_s + text(l, u"clid"_s));
        if (supplementary(m))
            return refused();
        // For a repeated component the first line wins. Two lines for clid 12 with sl 3 and 5 save
        // sl 3.
        if (std::any_of(lines.begin(), lines.end(), [&](const MixComponent& c) { return c.clid == m.id; }))
            continue; // one line per component
        // The quantity goes to the service as text, so 0.35 arrives as "0.35" and the service's
        // own parsing decides.
        lines.push_back({m.id, m.name, m.spec, text(l, u"sl"_s), m.unit});
    }
    // The header's id is left empty for saveMixRatio to fill; the id it reports is returned.
    const MixSaveResult r = saveMixRatio(s, {{}, main.id, main.name, main.spec, main.unit}, lines);
    return r.saved ? OpOutcome{true, QJsonObject{{u"id"_s, r.headerId}}} : refused();
}

OpOutcome mixRatioDelete(Session& s, const QJsonObject& a)
{
    ProjectScope scope(s, a);
    // Deleting and listing mix ratios need no template check, only the scope.
    return {deleteMixRatio(s, argString(a, u"id"_s)), QJsonValue()};
}

OpOutcome mixRatioList(Session& s, const QJsonObject& a)
{
    ProjectScope scope(s, a);
    QJsonArray out;
    for (const MixRatio& r : mixRatios(s)) {
        QJsonArray lines;
        for (const MixComponent& c : mixComponents(s, r.id))
            lines.append(
                QJsonObject{{u"clid"_s, c.clid}, {u"clmc"_s, c.clmc}, {u"sl"_s, c.sl.toDouble()}, {u"dw"_s, c.dw}});
        out.append(QJsonObject{
            {u"id"_s, r.id}, {u"clid"_s, r.clid}, {u"clmc"_s, r.clmc}, {u"czy"_s, r.czy}, {u"lines"_s, lines}});
    }
    return {true, out};
}
} // namespace

// These names are how scripts call the operations; each handler is stored under its name.
void registerCatalogueOperations(OperationRegistry& r)
{
    r.add(u"catalogue.category.add"_s, categoryAdd);
    r.add(u"catalogue.category.rename"_s, categoryRename);
    r.add(u"catalogue.category.delete"_s, categoryDelete);
    r.add(u"catalogue.material.add"_s, materialAdd);
    r.add(u"catalogue.material.edit"_s, materialEdit);
    r.add(u"catalogue.material.delete"_s, materialDelete);
    r.add(u"catalogue.material.find"_s, materialFind);
    r.add(u"catalogue.class.add"_s, classAdd);
    r.add(u"catalogue.class.rename"_s, classRename);
    r.add(u"catalogue.class.delete"_s, classDelete);
    r.add(u"catalogue.template.list"_s, templateList);
    r.add(u"catalogue.template.add"_s, templateAdd);
    r.add(u"catalogue.template.change"_s, templateChange);
    r.add(u"catalogue.template.delete"_s, templateDelete);
    r.add(u"catalogue.mixratio.save"_s, mixRatioSave);
    r.add(u"catalogue.mixratio.delete"_s, mixRatioDelete);
    r.add(u"catalogue.mixratio.list"_s, mixRatioList);
}

} // namespace clgl
