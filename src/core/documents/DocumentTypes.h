#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace clgl {

// Every kind of document the program saves; the five stock kinds first, in the order of DocType.
enum class DocumentKind {
    Receipt,
    Issue,
    ReturnToStore,
    Transfer,
    SupplierReturn,
    Lease,
    RentalReturn,
    ArrivalRecord,
    SteelRecord,
    Inspection,
    IssueList,
    BudgetPlan,
    PurchasePlan,
};

// What a document kind is, written once: where it is kept, how it is numbered, which command's rights a
// save needs, the form it prints on and the columns a save fills.
//
// A document is kept in one table: one row per line, the header's values on each, so the table is also
// the line table. The writer fills the number (`code`, `xh`), the line number, the day it was saved
// (`djdate`), the project and warehouse and the operator; the save gives the values of `columns`, in
// their order.
struct DocumentKindInfo {
    DocumentKind kind;
    QStringView prefix;                   // the kind's letters in the number: characters 5 and 6
    QStringView caption;                  // "材料入库单"
    QStringView table;                    // the rows of the kind's documents
    QStringView lineColumn;               // the line number
    QStringView command;                  // the window's command key: the rights "new", "edit", "del", "zf"
    QStringView report;                   // the printed form; empty for a kind that prints none
    std::span<const QStringView> columns; // what a save gives for each row
    QStringView author = u"writer";       // the column of the operator who saved
    bool ownIds = false;                  // rows take ids from the save: one above the table's largest
    bool serialised = false;              // the saves of the open project wait for each other (lockProjectDocuments)
};

// The kinds, in the order of DocumentKind.
std::span<const DocumentKindInfo> documentKinds();
const DocumentKindInfo& documentKind(DocumentKind k);

// The five kinds of stock document.
enum class DocType { Receipt, Issue, ReturnToStore, Transfer, SupplierReturn };

// How a column of a document's lines is shown and changed when a saved document is modified.
enum class CellRole {
    Fixed,    // shown, never typed: set by a picker, copied from the document or computed
    Date,     // the line's date
    Quantity, // the quantity: a number
    Price,    // a price or a paid amount: a number
    Amount,   // money computed from other cells
    Material, // the material's name: the material picker fills it
    Party,    // the supplier (receipts) or the department (issues, returns): its picker fills it
    Text,     // free text
    Hidden,   // carried along, not shown
};

struct DocColumn {
    QStringView key;     // the column of the kind's line table
    QStringView caption; // empty for a hidden column
    CellRole role = CellRole::Fixed;
};

// The ways of the document query, in the order of its options.
enum class QueryBy { Date, Supplier, Material, Number, All, Department, TargetProject, Confirmation, SupplierNumber };

// A stock kind's row: what every kind is, and how the document query and the modification show it.
// Its `columns` start with the columns of CommonLine (DocumentWriter::addLine).
struct DocTypeInfo : DocumentKindInfo {
    DocType type;
    QStringView numberName; // the name in "请正确输入要查询的…单号"
    std::span<const DocColumn> queryColumns;
    std::span<const DocColumn> editColumns;
    unsigned options; // bit n: the query way n is offered

    bool offers(QueryBy q) const { return (options >> unsigned(q)) & 1u; }
    bool outgoing() const { return type == DocType::Issue || type == DocType::SupplierReturn; }
};

// The five kinds, in the order the document query lists them.
std::span<const DocTypeInfo> docTypes();
const DocTypeInfo& docType(DocType t);
inline DocumentKind documentKindOf(DocType t)
{
    return DocumentKind(int(t));
}
// The stock kind a document number names (characters 5 and 6); nothing for any other text.
std::optional<DocType> docTypeOfNumber(const QString& code);

} // namespace clgl
