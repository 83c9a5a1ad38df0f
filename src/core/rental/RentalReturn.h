#pragma once

#include "documents/DocumentSave.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace clgl {

struct Session;

// One return line as cell texts; each field names the `materle` column it fills.
struct RentalReturnLine {
    QString name;
    QString spec;
    QString dw;
    QString ghsl;   // quantity returned
    QString shsl;   // quantity lost (empty = 0)
    QString ghdw;   // returning organisation
    QString ghr;    // returning person
    QString ondate; // actual return date, "yyyy-M-d"
    QString zjts;   // actual rent days
    QString ghje;   // actual rent amount
    QString clid;
    QString zldh; // the rental document returned against
    QString zlh;  // its line
    QString ghh;  // modification: the stored line number
};

struct RentalReturn {
    QString code; // the number shown; the save draws the number it uses under lock
    std::vector<RentalReturnLine> lines;
};

// A rental line as a return reads it under lock.
struct LeasedLine {
    bool exists = false; // found in the open project and warehouse and not voided
    int lb = 0;
    double zlsl = 0;
    double yhsl = 0;
    double sysl = 0;
};

// Saves a return document as one transaction (right "mifghd"/"new"; every named line checked; returned
// plus lost never more than the rental line still has out, read under lock; the number drawn; the
// rental lines' returned and remaining quantities and states), then asks "是否打印本单". A line without
// an actual amount is told ("请录入实际归还金额") and left out. Quantities are kept to six decimals.
SaveOutcome saveReturn(Session& s, const RentalReturn& ret);

// The rental line (`code`, `zlh`) of the open project and warehouse; with lock, its row stays locked
// until the transaction ends.
LeasedLine leasedLine(Session& s, const QString& code, int zlh, bool lock);

// Gives the return rows of a rental line (not voided, in the order they were saved) the quantity still
// out after each of them: a running balance from the line's quantity.
void rebalanceReturns(Session& s, const QString& code, int zlh, double zlsl);

} // namespace clgl
