/*
 * Collects every subsystem's operations into one registry by calling each subsystem's register
 * function in turn.
 */
#include "script/Operations.h"

#include "script/ScriptRunner.h"

namespace clgl {

// Subsystems add their operations in this order; what a repeated name does is up to
// OperationRegistry.
void registerAllOperations(OperationRegistry& r)
{
    registerSystemOperations(r);
    registerReportOperations(r);
    registerStockOperations(r);
    registerReturnOperations(r);
    registerCatalogueOperations(r);
    registerProjectOperations(r);
    registerOperatorOperations(r);
    registerServiceOperations(r);
    registerRentalOperations(r);
    registerPlanOperations(r);
    registerAnalysisOperations(r);
    registerDocumentOperations(r);
    registerSiteRecordOperations(r);
    registerImportOperations(r);
}

} // namespace clgl
