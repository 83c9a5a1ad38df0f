#pragma once

#include <QString>

namespace clgl {

struct Session;

// The right check of the project and parties services. The system administrator (account type 0)
// holds every right of the administrator's windows; any other account type is asked through checkqx.
bool mayChange(Session& s, const QString& commandKey, const QString& right);

// Command keys of the windows of projects, warehouses and parties.
namespace keys {
inline const QString kProjects = QStringLiteral("mifopen");
inline const QString kNewProject = QStringLiteral("mifnew");
inline const QString kProjectDetails = QStringLiteral("mifsave");
inline const QString kWarehouses = QStringLiteral("mifck");
inline const QString kSuppliers = QStringLiteral("mifgys");
inline const QString kStaff = QStringLiteral("mifbm");
inline const QString kDepartments = QStringLiteral("mifdep");
} // namespace keys

} // namespace clgl
