/*
 * Gates an analysis query: with no open project or one out of scope it warns and refuses;
 * otherwise it returns whether checkqx grants the command's xs right.
 */
#include "analysis/AnalysisAccess.h"

#include "projects/Projects.h"
#include "session/Rights.h"
#include "session/Session.h"

namespace clgl {

bool mayQuery(Session& s, const QString& commandKey)
{
    if (!s.projectOpen() || !projectInScope(s, s.project.ssgc)) {
        s.prompt.warn(kNoRightMessage);
        return false;
    }
    return checkqx(s, commandKey, u"xs"_s) != 0;
}

} // namespace clgl
