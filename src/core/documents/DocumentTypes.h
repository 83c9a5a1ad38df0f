#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace clgl {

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

struct DocTypeInfo {
    DocType type;
    QStringView prefix;     // the kind's letters in the number: characters 5 and 6
    QStringView caption;    // "材料入库单"
    QStringView table;      // the line table
    QStringView lineColumn; // the line number
    QStringView command;    // the window's command key: the rights "edit", "del" and "zf" of a modification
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
// The kind a document number names (characters 5 and 6); nothing for any other text.
std::optional<DocType> docTypeOfNumber(const QString& code);

} // namespace clgl
