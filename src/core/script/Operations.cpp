#include "script/Operations.h"

#include "script/ScriptRunner.h"

namespace clgl {

void registerAllOperations(OperationRegistry& r)
{
    registerSystemOperations(r);
    registerReportOperations(r);
    registerStockOperations(r);
    registerCatalogueOperations(r);
    registerProjectOperations(r);
    registerOperatorOperations(r);
    registerAnalysisOperations(r);
}

} // namespace clgl
