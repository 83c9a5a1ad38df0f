#include "util/Version.h"

using namespace Qt::StringLiterals;

// The build passes the project's version to this file alone, so a new version recompiles nothing else.
#if !defined(CLGL_VERSION) || !defined(CLGL_VERSION_MAJOR) || !defined(CLGL_VERSION_MINOR)
#error "the build defines CLGL_VERSION, CLGL_VERSION_MAJOR and CLGL_VERSION_MINOR"
#endif

namespace clgl {

QString versionNumber()
{
    return QStringLiteral(CLGL_VERSION);
}

QString programVersion()
{
    return u"V%1.%2"_s.arg(CLGL_VERSION_MAJOR).arg(CLGL_VERSION_MINOR);
}

} // namespace clgl
