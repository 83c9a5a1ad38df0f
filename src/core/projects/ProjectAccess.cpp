#include "projects/ProjectAccess.h"

#include "session/Rights.h"
#include "session/Session.h"

namespace clgl {

bool mayChange(Session& s, const QString& commandKey, const QString& right)
{
    if (s.qslb == 0 && !s.zhid.isEmpty())
        return true;
    return checkqx(s, commandKey, right) != 0;
}

} // namespace clgl
