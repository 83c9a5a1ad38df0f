#pragma once

#include <QString>

namespace clgl {

// The program folder: --home, else CLGL_HOME, else the executable's folder when writable and not an
// installed copy, else the user's application-data folder. Created when missing.
QString resolveHome(const QString& homeOption);

// The same rule for an executable in exeDir. An installed copy is a bin folder with the program's
// shared data folder (../share/clgl) beside it: a system folder, even where the user may write to it.
QString resolveHome(const QString& homeOption, const QString& exeDir);

} // namespace clgl
