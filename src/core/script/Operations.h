#pragma once

namespace clgl {

class OperationRegistry;

// Each subsystem adds its operations here.
void registerAllOperations(OperationRegistry& r);
void registerSystemOperations(OperationRegistry& r);
void registerReportOperations(OperationRegistry& r);    // reports
void registerStockOperations(OperationRegistry& r);     // receipts, issues and stock
void registerReturnOperations(OperationRegistry& r);    // returns to store, transfers, returns to suppliers
void registerCatalogueOperations(OperationRegistry& r); // the materials catalogue, templates, mix ratios
void registerProjectOperations(OperationRegistry& r);   // projects, warehouses, suppliers, staff, departments
void registerOperatorOperations(OperationRegistry& r);  // operators: accounts, passwords, account types, rights, menus
void registerServiceOperations(OperationRegistry& r);   // backup, weekly maintenance, version check
void registerRentalOperations(OperationRegistry& r);    // rental documents, returns and their modification
void registerPlanOperations(OperationRegistry& r);      // budget, purchase and stock-level plans
void registerAnalysisOperations(OperationRegistry& r);
void registerDocumentOperations(OperationRegistry& r); // saved documents: query, read, modify, delete a line, void  //
                                                       // stock query, stocktaking, usage, ledger, supply details, debts
// arrival records, inspections, issue lists, movement detail
void registerSiteRecordOperations(OperationRegistry& r);
void registerImportOperations(OperationRegistry& r); // spreadsheets into the catalogue, opening stock, plans, receipts

} // namespace clgl
