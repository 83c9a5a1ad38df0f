#pragma once

#include <QString>

namespace clgl {

// The values of targets of "打印预览". Each printable window sets Session::printTarget to its value
// when it is shown and offers a PrintSource for its current row.
enum PrintTargets {
    kPrintNone = 0,
    kPrintDocumentQuery = 1, // document query
    kPrintStockQuery = 2,    // stock query
    kPrintTransfer = 3,      // transfer
    kPrintRentalQuery = 4,   // rental query
};

// What a printable window tells the print command about itself.
struct PrintSource {
    bool gridEmpty = true;
    QString documentKind; // document query: the kind chosen in the window ("材料入库单" …)
    QString code;         // the current row's document number column (document query: column 2;
                          // transfer: column 9; rental query: column 1), untrimmed
    QString lastColumn;   // rental query: the current row's last column
};

// What "打印预览" does.
struct PrintDecision {
    enum class Action { Nothing, Message, Preview } action = Action::Nothing;
    QString message; // Message: the text to show
    QString report;  // Preview: the report name
    QString code;    // Preview: the document number, empty when the report has none
};

// The decision table of the print command: printTarget 0 (or a target whose window is gone, source
// null) tells "没有发现可用于打印的单据!"; a window whose condition fails does nothing.
PrintDecision decidePrint(int printTarget, const PrintSource* source);

} // namespace clgl
