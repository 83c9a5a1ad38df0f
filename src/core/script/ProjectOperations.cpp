#include "script/Operations.h"
#include "script/ScriptRunner.h"

namespace clgl {

void registerProjectOperations(OperationRegistry&)
{
}

} // namespace clgl
