#pragma once

#include <QString>

namespace clgl {

using namespace Qt::StringLiterals;

struct Session;

// The right check of the project and parties services. The system administrator (account type 0)
// holds every right of the administrator's windows; any other account type is asked through checkqx.
bool mayChange(Session& s, const QString& commandKey, const QString& right);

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
