#include "script/Operations.h"

#include "script/ScriptRunner.h"

namespace clgl {

void registerAllOperations(OperationRegistry& r)
{
    registerSystemOperations(r);
}

} // namespace clgl
