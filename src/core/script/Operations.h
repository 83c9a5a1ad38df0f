#pragma once

namespace clgl {

class OperationRegistry;

// Each subsystem adds its operations here.
void registerAllOperations(OperationRegistry& r);
void registerSystemOperations(OperationRegistry& r);
void registerReportOperations(OperationRegistry& r);    // reports
void registerStockOperations(OperationRegistry& r);     // receipts, issues and stock
void registerCatalogueOperations(OperationRegistry& r); // the materials catalogue, templates, mix ratios
void registerProjectOperations(OperationRegistry& r);   // projects, warehouses, suppliers, staff, departments
void registerOperatorOperations(OperationRegistry& r);  // operators: accounts, passwords, account types, rights, menus
void registerAnalysisOperations(OperationRegistry& r);  // stock query, stocktaking, usage, ledger, supply details, debts

} // namespace clgl
