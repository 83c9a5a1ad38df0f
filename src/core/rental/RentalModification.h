#pragma once

#include "db/Database.h"
#include "rental/Lease.h"
#include "rental/RentalReturn.h"

#include <QString>

#include <vector>

namespace clgl {

struct Session;

enum class RentalDocumentKind { None, Lease, Return };

// The kind of a saved rental or return document of the open project and warehouse: the kind code
// behind the project's prefix, confirmed by a line of the number in its table. None otherwise.
RentalDocumentKind rentalDocumentKind(Session& s, const QString& code);
// "材料租赁单", "租赁归还单", empty for None.
QString rentalDocumentKindText(RentalDocumentKind kind);

// Whether the operator may modify saved documents of the open project; when not, tells
// "没有操作权限,请联系管理员！".
bool mayModifyRentalDocuments(Session& s);

// The lines of a rental document (not voided, by line number).
std::vector<Row> leaseDocumentLines(Session& s, const QString& code);
// The lines of a return document (not voided, by line number), each with the quantity available to it
// ("kysl": what its rental line still has out plus what this line returned and lost).
std::vector<Row> returnDocumentLines(Session& s, const QString& code);

// Modifies a rental document as one transaction: right "mifzld"/"edit"; every named line checked as
// at saving; a line with returns keeps its material and never drops below what came back; a stored
// line missing from `lines` (or without a name) is removed (voided) unless it has returns; stored
// lines are rewritten with their remaining quantity and state, and the remaining quantities of their
// returns form a running balance again; new lines take the largest line number + 1. Lines of
// quantity 0 are left as they are.
SaveOutcome modifyLease(Session& s, const QString& code, const std::vector<LeaseLine>& lines);

// Modifies a return document as one transaction: right "mifghd"/"edit"; every named line checked;
// returned plus lost never above what its rental line has available; the rental lines' quantities and
// states follow and the remaining quantities of their returns form a running balance again.
SaveOutcome modifyReturn(Session& s, const QString& code, const std::vector<RentalReturnLine>& lines);

// Voids a rental or return document after "确定要作废本单吗？": a rental document only while none of its
// lines has a return ("已有归还记录，不能作废本单"); a return document gives its quantities back to
// its rental lines. One transaction.
SaveOutcome voidRentalDocument(Session& s, const QString& code);

} // namespace clgl
