// Operations of projects, warehouses, suppliers, staff and departments.
#include "parties/Departments.h"
#include "parties/Payees.h"
#include "projects/ProjectAccess.h"
#include "projects/ProjectDetails.h"
#include "projects/ProjectOpening.h"
#include "projects/Projects.h"
#include "projects/Warehouses.h"
#include "script/Operations.h"
#include "script/ScriptRunner.h"
#include "session/Session.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
const QString kId = u"id"_s;

// Wraps a new record's id as {"id": id}, the answer shape shared by warehouse.add and
// department.add.
QJsonObject idResult(int id)
{
    return {{kId, id}};
}

// ---- warehouses ----
OpOutcome warehouseAdd(Session& s, const QJsonObject& a)
{
    // addWarehouse answers an optional. Success is whether a warehouse came back, and only then
    // does the answer carry its id; otherwise it is an empty object.
    const auto w = addWarehouse(s, argString(a, u"name"_s), argString(a, u"note"_s, false));
    return {w.has_value(), w ? idResult(w->id) : QJsonObject()};
}

OpOutcome warehouseUpdate(Session& s, const QJsonObject& a)
{
    // The bool from updateWarehouse is the success as it stands, and the answer carries no data.
    return {updateWarehouse(s, argInt(a, kId), argString(a, u"name"_s), argString(a, u"note"_s, false)), {}};
}

OpOutcome warehouseDelete(Session& s, const QJsonObject& a)
{
    return {deleteWarehouse(s, argInt(a, kId)), {}};
}

// ---- projects ----
ProjectDetails detailsFrom(const QJsonObject& a)
{
    // Only fields listed by detailFields() and present in the arguments are copied. A step naming
    // two detail keys yields details holding just those two, and unknown keys are ignored.
    ProjectDetails d;
    for (const DetailField& f : detailFields()) {
        if (!a.contains(f.key))
            continue;
        const QJsonValue v = a.value(f.key);
        if (f.kind == DetailKind::Date) {
            const QDate day = QDate::fromString(v.toString(), Qt::ISODate);
            // An empty string passes and stores an invalid QDate. Text that is not yyyy-MM-dd,
            // such as "3/5", stops the step with a ScriptError naming the key.
            if (!day.isValid() && !v.toString().isEmpty())
                throw ScriptError(u"not a date (yyyy-MM-dd): "_s + f.key);
            d.dates.insert(f.key, day);
        } else {
            // JSON numbers become text through QString::number, so 12.5 is stored as "12.5" and 3
            // as "3". Other values go through toString.
            d.text.insert(f.key, v.isDouble() ? QString::number(v.toDouble()) : v.toString());
        }
    }
    return d;
}

OpOutcome projectCreate(Session& s, const QJsonObject& a)
{
    ProjectDetails d = detailsFrom(a);
    // The warehouse name follows from its id.
    if (const auto w = findWarehouse(s.db, d.value(u"ssck"_s).toInt()))
        d.text.insert(u"ckmc"_s, w->name);
    // The template id is read as a number and stored as text. It is left empty when the step names
    // no "mbid".
    TemplateChoice tpl;
    tpl.mbid = a.contains(u"mbid"_s) ? QString::number(argInt(a, u"mbid"_s)) : QString();
    tpl.path = argString(a, u"templateFile"_s, false);
    tpl.mbmc = argString(a, u"templateName"_s, false);
    const DetailsOutcome o = createProject(s, d, tpl);
    // The answer always carries xmid and imported. focus is added only when createProject reports
    // one, and success is o.saved.
    QJsonObject r{{u"xmid"_s, o.xmid}, {u"imported"_s, o.imported}};
    if (!o.focus.isEmpty())
        r.insert(u"focus"_s, o.focus);
    return {o.saved, r};
}

OpOutcome projectUpdate(Session& s, const QJsonObject& a)
{
    const int xmid = argInt(a, u"xmid"_s);
    // A refused project answers false with the refusal text before anything is loaded.
    if (const QString why = refuseProjectAccess(s, xmid); !why.isEmpty())
        return {false, why};
    // Stored details are loaded first and the given ones are laid over them key by key. Fields the
    // step leaves out keep their stored values, so naming only one date changes that date alone.
    ProjectDetails d = loadProjectDetails(s.db, xmid);
    const ProjectDetails given = detailsFrom(a);
    for (auto it = given.text.cbegin(); it != given.text.cend(); ++it)
        d.text.insert(it.key(), it.value());
    for (auto it = given.dates.cbegin(); it != given.dates.cend(); ++it)
        d.dates.insert(it.key(), it.value());
    const DetailsOutcome o = updateProject(s, xmid, d);
    return {o.saved, QJsonObject{{u"xmid"_s, xmid}}};
}

OpOutcome projectOpen(Session& s, const QJsonObject& a)
{
    const int xmid = argInt(a, u"xmid"_s);
    // Checking existence first lets a missing project answer opened false with a reason, without
    // ever reaching openProject.
    if (!findProject(s.db, xmid))
        return {false, QJsonObject{{u"opened"_s, false}, {u"reason"_s, u"没有这个工程: "_s + QString::number(xmid)}}};
    const OpenOutcome o = openProject(s, xmid);
    QJsonObject r{{u"opened"_s, o.opened}};
    if (o.opened) {
        // Reminders run, and the project's settings and rights are reported, only after a
        // successful open. A failed open answers just opened false.
        const ReminderOutcome rem = runReminders(s);
        r.insert(u"ssgc"_s, s.project.ssgc);
        r.insert(u"ssck"_s, s.project.ssck);
        r.insert(u"djsb"_s, s.project.djsb);
        r.insert(u"mbid"_s, s.project.mbid);
        r.insert(u"xgdj"_s, s.project.xgdj);
        r.insert(u"xjgc"_s, o.rights.xjgc);
        r.insert(u"cwgn"_s, o.rights.cwgn);
        r.insert(u"reminders"_s, QJsonArray::fromStringList(rem.texts));
        r.insert(u"openStockQuery"_s, rem.openStockQuery);
        r.insert(u"openTransfers"_s, rem.openTransfers);
    }
    return {o.opened, r};
}

OpOutcome projectDelete(Session& s, const QJsonObject& a)
{
    return {deleteProject(s, argInt(a, u"xmid"_s)), {}};
}

// ---- parties: the open project, or the one named by "xmid" for this step ----
template <typename F> OpOutcome inProject(Session& s, const QJsonObject& a, F work)
{
    // The open project is copied before any switch, so the step leaves the session's open project
    // as it found it.
    const OpenProject old = s.project;
    if (a.contains(u"xmid"_s)) {
        const int xmid = argInt(a, u"xmid"_s);
        if (const QString why = refuseProjectAccess(s, xmid); !why.isEmpty())
            throw ScriptError(why);
        const auto p = findProject(s.db, xmid);
        if (!p)
            throw ScriptError(u"no such project"_s);
        // Only ssgc and ssck are replaced. The other fields of the open project stay those of the
        // project that was open before.
        s.project.ssgc = p->xmid;
        s.project.ssck = p->ckid;
    }
    if (!s.projectOpen())
        throw ScriptError(u"no project open: give \"xmid\""_s);
    // Restoring in a destructor puts the old project back both when work returns and when it
    // throws a ScriptError.
    struct Restore {
        Session& s;
        OpenProject old;
        ~Restore() { s.project = old; }
    } restore{s, old};
    return work();
}

Payee payeeFrom(Session& s, const QJsonObject& a, Payee p)
{
    // p comes in by value and the arguments are laid over it. payeeNo is set only when given,
    // "name" is stored under payeename, and each data column present is copied, bmid as an int and
    // the rest as text.
    if (a.contains(u"payeeNo"_s))
        p.payeeNo = argString(a, u"payeeNo"_s);
    if (a.contains(u"name"_s))
        p.data.insert(u"payeename"_s, argString(a, u"name"_s, false));
    for (const QString& c : payeeDataColumns()) {
        if (a.contains(c))
            p.data.insert(c, c == u"bmid"_s ? QVariant(argInt(a, c)) : QVariant(a.value(c).toString()));
    }
    // A staff member's department name follows from its id.
    if (a.contains(u"bmid"_s) && !a.contains(u"bm"_s)) {
        // When a department id comes without its name, bm is filled from the project's department
        // with that id. No match leaves bm as it was.
        for (const Department& d : projectDepartments(s)) {
            if (d.id == p.data.value(u"bmid"_s).toInt())
                p.data.insert(u"bm"_s, d.name);
        }
    }
    return p;
}

OpOutcome payeeAdd(Session& s, const QJsonObject& a)
{
    return inProject(s, a, [&] {
        Payee p;
        p.type = argInt(a, u"type"_s);
        // A fresh number for the type is drawn first. If the step names payeeNo, the directory's
        // data for that number is laid down before the step's own fields, which then win, and
        // payeeFrom replaces the drawn number with the given one.
        p.payeeNo = nextPayeeNo(s, p.type);
        // A number taken over from the directory brings the directory's data.
        if (a.contains(u"payeeNo"_s)) {
            if (auto e = directoryEntry(s.db, argString(a, u"payeeNo"_s)))
                p.data = e->data;
        }
        p = payeeFrom(s, a, p);
        const bool ok = savePayee(s, p, PayeeMode::Add);
        // The answer reports the number the payee finally got, whether drawn or given.
        return OpOutcome{ok, QJsonObject{{u"payeeNo"_s, p.payeeNo}}};
    });
}

OpOutcome payeeUpdate(Session& s, const QJsonObject& a)
{
    return inProject(s, a, [&] {
        const auto found = findPayee(s, argInt(a, kId));
        if (!found)
            throw ScriptError(u"no such payee in the project"_s);
        Payee p = payeeFrom(s, a, *found);
        // The stored number is put back after the overlay, so a payeeNo argument never renumbers
        // an existing payee.
        p.payeeNo = found->payeeNo;
        return OpOutcome{savePayee(s, p, PayeeMode::Modify), {}};
    });
}

OpOutcome payeeDelete(Session& s, const QJsonObject& a)
{
    return inProject(s, a, [&] { return OpOutcome{deletePayee(s, argInt(a, kId)), {}}; });
}

OpOutcome payeeList(Session& s, const QJsonObject& a)
{
    return inProject(s, a, [&] {
        QJsonArray out;
        // Each listed payee of the type becomes {id, payeeNo, name}, and the list answer always
        // reports success.
        for (const PayeeLine& l : listPayees(s, argInt(a, u"type"_s)))
            out.append(QJsonObject{{kId, l.id}, {u"payeeNo"_s, l.payeeNo}, {u"name"_s, l.name}});
        return OpOutcome{true, out};
    });
}

OpOutcome departmentAdd(Session& s, const QJsonObject& a)
{
    return inProject(s, a, [&] {
        const int id = addDepartment(s, argString(a, u"name"_s, false));
        // The id from addDepartment counts as success only when it is positive.
        return OpOutcome{id > 0, idResult(id)};
    });
}

OpOutcome departmentRename(Session& s, const QJsonObject& a)
{
    return inProject(s, a, [&] {
        return OpOutcome{renameDepartment(s, argInt(a, kId), argString(a, u"name"_s, false)), {}};
    });
}

OpOutcome departmentDelete(Session& s, const QJsonObject& a)
{
    return inProject(s, a, [&] { return OpOutcome{deleteDepartment(s, argInt(a, kId)), {}}; });
}
} // namespace

void registerProjectOperations(OperationRegistry& r)
{
    r.add(u"warehouse.add"_s, warehouseAdd);
    r.add(u"warehouse.update"_s, warehouseUpdate);
    r.add(u"warehouse.delete"_s, warehouseDelete);
    r.add(u"project.create"_s, projectCreate);
    r.add(u"project.update"_s, projectUpdate);
    r.add(u"project.open"_s, projectOpen);
    r.add(u"project.delete"_s, projectDelete);
    r.add(u"payee.add"_s, payeeAdd);
    r.add(u"payee.update"_s, payeeUpdate);
    r.add(u"payee.delete"_s, payeeDelete);
    r.add(u"payee.list"_s, payeeList);
    r.add(u"department.add"_s, departmentAdd);
    r.add(u"department.rename"_s, departmentRename);
    r.add(u"department.delete"_s, departmentDelete);
}

} // namespace clgl
