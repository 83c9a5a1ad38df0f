// Operations of projects, warehouses, suppliers, staff and departments.
#include "parties/Departments.h"
#include "parties/Payees.h"
#include "projects/ProjectDetails.h"
#include "projects/ProjectOpening.h"
#include "projects/Projects.h"
#include "projects/Warehouses.h"
#include "script/Operations.h"
#include "script/ScriptRunner.h"
#include "session/Session.h"

#include <QJsonArray>

namespace clgl {

namespace {
const QString kId = QStringLiteral("id");

int argInt(const QJsonObject& a, const QString& key, bool required = true)
{
    return int(argNumber(a, key, required));
}

QJsonObject idResult(int id)
{
    return {{kId, id}};
}

// ---- warehouses ----
OpOutcome warehouseAdd(Session& s, const QJsonObject& a)
{
    const auto w = addWarehouse(s, argString(a, QStringLiteral("name")), argString(a, QStringLiteral("note"), false));
    return {w.has_value(), w ? idResult(w->id) : QJsonObject()};
}

OpOutcome warehouseUpdate(Session& s, const QJsonObject& a)
{
    return {updateWarehouse(s, argInt(a, kId), argString(a, QStringLiteral("name")),
                            argString(a, QStringLiteral("note"), false)),
            {}};
}

OpOutcome warehouseDelete(Session& s, const QJsonObject& a)
{
    return {deleteWarehouse(s, argInt(a, kId)), {}};
}

// ---- projects ----
ProjectDetails detailsFrom(const QJsonObject& a)
{
    ProjectDetails d;
    for (const DetailField& f : detailFields()) {
        if (!a.contains(f.key))
            continue;
        const QJsonValue v = a.value(f.key);
        if (f.kind == DetailKind::Date) {
            const QDate day = QDate::fromString(v.toString(), Qt::ISODate);
            if (!day.isValid() && !v.toString().isEmpty())
                throw ScriptError(QStringLiteral("not a date (yyyy-MM-dd): ") + f.key);
            d.dates.insert(f.key, day);
        } else {
            d.text.insert(f.key, v.isDouble() ? QString::number(v.toDouble()) : v.toString());
        }
    }
    return d;
}

OpOutcome projectCreate(Session& s, const QJsonObject& a)
{
    ProjectDetails d = detailsFrom(a);
    // The warehouse name follows from its id.
    if (const auto w = findWarehouse(s.db, d.value(QStringLiteral("ssck")).toInt()))
        d.text.insert(QStringLiteral("ckmc"), w->name);
    TemplateChoice tpl;
    tpl.mbid = a.contains(QStringLiteral("mbid")) ? QString::number(argInt(a, QStringLiteral("mbid"))) : QString();
    tpl.path = argString(a, QStringLiteral("templateFile"), false);
    tpl.mbmc = argString(a, QStringLiteral("templateName"), false);
    const DetailsOutcome o = createProject(s, d, tpl);
    QJsonObject r{{QStringLiteral("xmid"), o.xmid}, {QStringLiteral("imported"), o.imported}};
    if (!o.focus.isEmpty())
        r.insert(QStringLiteral("focus"), o.focus);
    return {o.saved, r};
}

OpOutcome projectUpdate(Session& s, const QJsonObject& a)
{
    const int xmid = argInt(a, QStringLiteral("xmid"));
    ProjectDetails d = loadProjectDetails(s.db, xmid);
    const ProjectDetails given = detailsFrom(a);
    for (auto it = given.text.cbegin(); it != given.text.cend(); ++it)
        d.text.insert(it.key(), it.value());
    for (auto it = given.dates.cbegin(); it != given.dates.cend(); ++it)
        d.dates.insert(it.key(), it.value());
    const DetailsOutcome o = updateProject(s, xmid, d);
    return {o.saved, QJsonObject{{QStringLiteral("xmid"), xmid}}};
}

OpOutcome projectOpen(Session& s, const QJsonObject& a)
{
    const OpenOutcome o = openProject(s, argInt(a, QStringLiteral("xmid")));
    QJsonObject r{{QStringLiteral("opened"), o.opened}};
    if (o.opened) {
        const ReminderOutcome rem = runReminders(s);
        r.insert(QStringLiteral("ssgc"), s.ssgc);
        r.insert(QStringLiteral("ssck"), s.ssck);
        r.insert(QStringLiteral("djsb"), s.djsb);
        r.insert(QStringLiteral("mbid"), s.mbid);
        r.insert(QStringLiteral("xgdj"), s.xgdj);
        r.insert(QStringLiteral("xjgc"), o.rights.xjgc);
        r.insert(QStringLiteral("cwgn"), o.rights.cwgn);
        r.insert(QStringLiteral("reminders"), QJsonArray::fromStringList(rem.texts));
        r.insert(QStringLiteral("openStockQuery"), rem.openStockQuery);
        r.insert(QStringLiteral("openTransfers"), rem.openTransfers);
    }
    return {o.opened, r};
}

OpOutcome projectDelete(Session& s, const QJsonObject& a)
{
    return {deleteProject(s, argInt(a, QStringLiteral("xmid"))), {}};
}

// ---- parties: the open project, or the one named by "xmid" for this step ----
template <typename F> OpOutcome inProject(Session& s, const QJsonObject& a, F work)
{
    const QString oldG = s.ssgc;
    const int oldK = s.ssck;
    if (a.contains(QStringLiteral("xmid"))) {
        const auto p = findProject(s.db, argInt(a, QStringLiteral("xmid")));
        if (!p)
            throw ScriptError(QStringLiteral("no such project"));
        s.ssgc = QString::number(p->xmid);
        s.ssck = p->ckid;
    }
    if (!s.projectOpen())
        throw ScriptError(QStringLiteral("no project open: give \"xmid\""));
    struct Restore {
        Session& s;
        QString g;
        int k;
        ~Restore()
        {
            s.ssgc = g;
            s.ssck = k;
        }
    } restore{s, oldG, oldK};
    return work();
}

Payee payeeFrom(Session& s, const QJsonObject& a, Payee p)
{
    if (a.contains(QStringLiteral("payeeNo")))
        p.payeeNo = argString(a, QStringLiteral("payeeNo"));
    if (a.contains(QStringLiteral("name")))
        p.data.insert(QStringLiteral("payeename"), argString(a, QStringLiteral("name"), false));
    for (const QString& c : payeeDataColumns()) {
        if (a.contains(c))
            p.data.insert(c, c == QStringLiteral("bmid") ? QVariant(argInt(a, c)) : QVariant(a.value(c).toString()));
    }
    // A staff member's department name follows from its id.
    if (a.contains(QStringLiteral("bmid")) && !a.contains(QStringLiteral("bm"))) {
        for (const Department& d : projectDepartments(s)) {
            if (d.id == p.data.value(QStringLiteral("bmid")).toInt())
                p.data.insert(QStringLiteral("bm"), d.name);
        }
    }
    return p;
}

OpOutcome payeeAdd(Session& s, const QJsonObject& a)
{
    return inProject(s, a, [&] {
        Payee p;
        p.type = argInt(a, QStringLiteral("type"));
        p.payeeNo = nextPayeeNo(s, p.type);
        // A number taken over from the directory brings the directory's data.
        if (a.contains(QStringLiteral("payeeNo"))) {
            if (auto e = directoryEntry(s.db, argString(a, QStringLiteral("payeeNo"))))
                p.data = e->data;
        }
        p = payeeFrom(s, a, p);
        const bool ok = savePayee(s, p, PayeeMode::Add);
        return OpOutcome{ok, QJsonObject{{QStringLiteral("payeeNo"), p.payeeNo}}};
    });
}

OpOutcome payeeUpdate(Session& s, const QJsonObject& a)
{
    return inProject(s, a, [&] {
        const auto found = findPayee(s, argInt(a, kId));
        if (!found)
            throw ScriptError(QStringLiteral("no such payee in the project"));
        Payee p = payeeFrom(s, a, *found);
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
        for (const PayeeLine& l : listPayees(s, argInt(a, QStringLiteral("type"))))
            out.append(
                QJsonObject{{kId, l.id}, {QStringLiteral("payeeNo"), l.payeeNo}, {QStringLiteral("name"), l.name}});
        return OpOutcome{true, out};
    });
}

OpOutcome departmentAdd(Session& s, const QJsonObject& a)
{
    return inProject(s, a, [&] {
        const int id = addDepartment(s, argString(a, QStringLiteral("name"), false));
        return OpOutcome{id > 0, idResult(id)};
    });
}

OpOutcome departmentRename(Session& s, const QJsonObject& a)
{
    return inProject(s, a, [&] {
        return OpOutcome{renameDepartment(s, argInt(a, kId), argString(a, QStringLiteral("name"), false)), {}};
    });
}

OpOutcome departmentDelete(Session& s, const QJsonObject& a)
{
    return inProject(s, a, [&] { return OpOutcome{deleteDepartment(s, argInt(a, kId)), {}}; });
}
} // namespace

void registerProjectOperations(OperationRegistry& r)
{
    r.add(QStringLiteral("warehouse.add"), warehouseAdd);
    r.add(QStringLiteral("warehouse.update"), warehouseUpdate);
    r.add(QStringLiteral("warehouse.delete"), warehouseDelete);
    r.add(QStringLiteral("project.create"), projectCreate);
    r.add(QStringLiteral("project.update"), projectUpdate);
    r.add(QStringLiteral("project.open"), projectOpen);
    r.add(QStringLiteral("project.delete"), projectDelete);
    r.add(QStringLiteral("payee.add"), payeeAdd);
    r.add(QStringLiteral("payee.update"), payeeUpdate);
    r.add(QStringLiteral("payee.delete"), payeeDelete);
    r.add(QStringLiteral("payee.list"), payeeList);
    r.add(QStringLiteral("department.add"), departmentAdd);
    r.add(QStringLiteral("department.rename"), departmentRename);
    r.add(QStringLiteral("department.delete"), departmentDelete);
}

} // namespace clgl
