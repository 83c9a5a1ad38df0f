#pragma once

#include <QString>

namespace clgl {

using namespace Qt::StringLiterals;

struct Session;

// The right check of the project and parties services. The system administrator (account type 0)
// holds every right of the administrator's windows; any other account type is asked through checkqx.
bool mayChange(Session& s, const QString& commandKey, const QString& right);

// Whether the signed-in operator may work in a project, and in one of its warehouses when one is
// named (ckid != 0), as opening the project checks it: the project exists, the warehouse is the
// project's, and an operator whose account type is limited to its own projects is assigned to it.
// Empty when allowed, else the reason ("对不起!您没有这个操作权限" is also shown through the prompter).
// Every operation that names a project or a warehouse asks this first.
QString refuseProjectAccess(Session& s, int xmid, int ckid = 0);

// Command keys of the windows of projects, warehouses and parties.
namespace keys {
inline const QString kProjects = u"mifopen"_s;
inline const QString kNewProject = u"mifnew"_s;
inline const QString kProjectDetails = u"mifsave"_s;
inline const QString kWarehouses = u"mifck"_s;
inline const QString kSuppliers = u"mifgys"_s;
inline const QString kStaff = u"mifbm"_s;
inline const QString kDepartments = u"mifdep"_s;
} // namespace keys

} // namespace clgl
