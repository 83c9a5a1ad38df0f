#pragma once

#include "db/Database.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace clgl {

struct Session;

// The outstanding rental lines of one kind (not fully returned, not voided) in the open project and
// warehouse, narrowed by one of the return window's five options.
struct OutstandingQuery {
    enum class Option { All, ByReturnDate, ByCode, ByPerson, ByMaterial };
    int lb = 1; // 1 lease-in lines, 0 lease-out lines
    Option option = Option::All;
    QDate ghrq;     // ByReturnDate: the agreed return date
    QString code;   // ByCode: compared in upper case
    QString person; // ByPerson: zlr
    QString clid;   // ByMaterial
};

// Rows: code, zldw, zlr, name, zlsl, dw, spec, zlrq, ghrq, zlh, and what a return takes from the line
// (sysl, zts, zlje, clid, jsfc, lb), ordered by number and line.
std::vector<Row> outstandingLines(Session& s, const OutstandingQuery& q);

// A rental line that is not voided, with the columns of outstandingLines.
std::optional<Row> rentalLine(Session& s, const QString& code, int zlh);

// The document lists of the rental query, voided lines left out.
enum class RentalListKind {
    LeaseIn,        // "材料租入单": materio, lb 1
    LeaseInReturn,  // "租入归还单": materle, lb 0
    LeaseOut,       // "材料租出单": materio, lb 0
    LeaseOutReturn, // "租出归还单": materle, lb 1
};
std::vector<Row> rentalDocumentList(Session& s, RentalListKind kind);

// The rental lines of one kind, voided lines left out: every line (zt -1) or those of one state.
std::vector<Row> rentalLinesOfKind(Session& s, int lb, int zt = -1);
// Every rental line of a material, of both kinds, voided lines left out.
std::vector<Row> rentalLinesOfMaterial(Session& s, const QString& clid);
// The distinct materials (clid, name, spec) among the lines of a kind.
std::vector<Row> rentalMaterials(Session& s, int lb);

} // namespace clgl
