#pragma once

#include "session/Numbering.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace clgl {

struct Session;

// What a document save did.
struct SaveOutcome {
    enum class Status {
        Saved,   // written whole
        Empty,   // no line to save: nothing written, nothing asked
        Refused, // a check, a right or a question stopped it: nothing written
    };
    Status status = Status::Empty;
    QString code;        // the number the document was saved under
    int lines = 0;       // lines written
    int failedLine = -1; // index of the line that stopped the save, -1 for none or the header
    bool print = false;  // the operator wants the document printed
    QString message;     // the refusal shown, if any

    bool saved() const { return status == Status::Saved; }
};

// A save stopped by a check: the message shown (none when the operator declined a question) and the
// line it stopped at (-1 for the header). Nothing has been written.
SaveOutcome refuseSave(Session& s, const QString& message, int line = -1);
// A save the operator has no right to: refused with "对不起!您没有这个操作权限", which checkqx has shown.
SaveOutcome refuseForRight();

// Serialises the saves of the open project for the rest of the transaction (a row lock on the project;
// the SQLite write lock already covers it), for kinds whose checks read what other materials' saves
// write (what a department was issued, a plan's live lines, …). Stock kinds whose checks read only
// their locked stock rows do without it.
void lockProjectDocuments(Session& s);

// The number a document is saved under, drawn inside the save's transaction: the next of today for
// the open project and warehouse, skipping any number another seat has used meanwhile. It takes the
// numbering lock of the project, warehouse, kind and day until the transaction ends, so draw it as
// late as the save allows. Not ok after the overflow warning.
DocNumber drawDocNumber(Session& s, const QString& table);

// A number typed into a cell: trimmed text, empty = nothing.
std::optional<double> cellNumber(const QString& text);
// The value a number column takes from a cell: NULL for an empty or unreadable cell.
QVariant numberOrNull(const QString& text);
QVariant intOrNull(const QString& text);
QVariant textOrNull(const QString& text);

// Money as the windows show it: "0.00".
QString moneyText(double v);
// Money to cents, half away from zero on the decimal value (5.225 → 5.23, −5.225 → −5.23), so a binary
// product such as 5.5 × 0.95 rounds as it reads.
double roundMoney(double v);
// The one amount rule of every priced line: quantity × price, rounded to cents when the line is saved,
// exactly as the window shows it. A document's total is the sum of these.
double lineAmount(double quantity, double price);

} // namespace clgl
