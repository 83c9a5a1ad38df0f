/*
 * Supplies the built-in application title used when reg.ini gives none.
 */
#include "session/Session.h"

using namespace Qt::StringLiterals;

namespace clgl {

QString builtInAppTitle()
{
    return u"青杉工程项目材料管理"_s;
}

} // namespace clgl
