#pragma once

#include <QString>

namespace clgl {

// The program's version number, "major.minor.patch": the one number the about window, both programs'
// --version and the installation package show.
QString versionNumber();

// The program's own version text of the online version check: "V" + major + "." + minor.
QString programVersion();

} // namespace clgl
