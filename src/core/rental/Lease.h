#pragma once

#include "documents/DocumentSave.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace clgl {

struct Session;

// Rental documents: `lb` 1 hires material in from another party, 0 hires the site's material out.
inline constexpr int kLeaseIn = 1;
inline constexpr int kLeaseOut = 0;

// One rental line as cell texts; each field names the `materio` column it fills.
struct LeaseLine {
    QString name;
    QString spec;
    QString zlsl; // quantity hired
    QString dw;
    QString zldw; // the other party as an organisation
    QString zlr;  // the other party as a person
    QString zlrq; // lease date, "yyyy-M-d"
    QString ghrq; // agreed return date
    QString jsfc; // day-counting method
    QString zts;  // rent days (empty = counted by the method)
    QString cldj; // rent per unit and day
    QString zlje; // rent amount (empty = quantity × days × rent)
    QString note;
    QString clid; // empty for a name typed on a lease-in line: matched or added on save
    QString zlh;  // modification: the stored line number; empty for a new line
};

struct Lease {
    int lb = -1;  // kLeaseIn, kLeaseOut; anything else = no lease type chosen
    QString code; // the number shown; the save draws the number it uses under lock
    std::vector<LeaseLine> lines;
};

// A named line with its values read and checked.
struct CheckedLeaseLine {
    LeaseLine cells;
    double zlsl = 0;
    double zts = 0;
    double cldj = 0;
    double zlje = 0;
    QDate zlrq;
    QDate ghrq;
};

// Checks a named line in the window's order and reads its values; the first problem's message, or
// nothing. Days follow the method when empty, the amount follows quantity × days × rent when empty.
std::optional<QString> checkLeaseLine(const LeaseLine& line, CheckedLeaseLine& out);

// A line keeps its material when the open project's template has it; otherwise it takes the template's
// material of its name, or a new supplementary material (category -2, price 0) with the line's unit and
// spec. Call it inside the save's transaction. False when the material numbers have run out.
bool resolveLeaseMaterial(Session& s, CheckedLeaseLine& line);

// Saves a rental document as one transaction (right "mifzld"/"new"; the lease type; every named line
// checked; a lease-out line checked against its stock row, asking before it would hire out the whole
// stock; typed lease-in names linked to the catalogue or added as supplementary materials; the number
// drawn), then asks "是否打印本单". Lines of quantity 0 are left out. Stock rows are never changed.
SaveOutcome saveLease(Session& s, const Lease& lease);

} // namespace clgl
