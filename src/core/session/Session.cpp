#include "session/Session.h"

namespace clgl {

QString builtInAppTitle()
{
    return QStringLiteral("青杉工程项目材料管理");
}

} // namespace clgl
