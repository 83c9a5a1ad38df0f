#include "script/Operations.h"
#include "script/ScriptRunner.h"

namespace clgl {

void registerStockOperations(OperationRegistry&)
{
}

} // namespace clgl
