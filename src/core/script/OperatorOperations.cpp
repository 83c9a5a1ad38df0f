#include "script/Operations.h"
#include "script/ScriptRunner.h"

namespace clgl {

void registerOperatorOperations(OperationRegistry&)
{
}

} // namespace clgl
