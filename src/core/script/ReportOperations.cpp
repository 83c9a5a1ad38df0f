#include "script/Operations.h"
#include "script/ScriptRunner.h"

namespace clgl {

void registerReportOperations(OperationRegistry&)
{
}

} // namespace clgl
