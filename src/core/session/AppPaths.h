#pragma once

#include <QString>

namespace clgl {

// The program folder: --home, else CLGL_HOME, else the executable's folder when writable,
// else the user's application-data folder. Created when missing.
QString resolveHome(const QString& homeOption);

} // namespace clgl
