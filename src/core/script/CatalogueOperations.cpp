#include "script/Operations.h"
#include "script/ScriptRunner.h"

namespace clgl {

void registerCatalogueOperations(OperationRegistry&)
{
}

} // namespace clgl
