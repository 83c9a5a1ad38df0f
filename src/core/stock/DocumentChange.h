#pragma once

#include "db/Database.h"
#include "documents/DocumentSave.h"
#include "documents/DocumentTypes.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace clgl {

struct Session;

// A saved document as the modification opens it: its live lines of the open project and warehouse, in
// the order they were written, each with its id and the kind's columns.
struct StoredDocument {
    DocType type = DocType::Receipt;
    QString code;
    std::vector<Row> lines;
};
std::optional<StoredDocument> readDocument(Session& s, const QString& code);

// One row of the modification grid: a stored line (its id) or a line added now (id 0), with the cell
// texts by column key. Cells of columns a kind never changes are ignored.
struct EditedLine {
    qint64 id = 0;
    QHash<QString, QString> cells;
    QString cell(const QString& key) const { return cells.value(key).trimmed(); }
};

// Saves the changed and added lines of a document as one transaction: the right "edit" on the kind's
// command and the project's "允许修改单据"; every row checked first (the kind's messages); the stock
// rows locked and checked (an issue or a return to supplier may take what the changed line gave back);
// the old quantities taken back from the old materials and the new ones applied to the new materials
// through the stock rules; stored lines rewritten by id, added lines numbered after the largest line
// number; a receipt's totals and owed amount recomputed; a transfer back to unconfirmed, no stock moved.
// Rows without a date and a name are blank and skipped. A refusal writes nothing.
SaveOutcome modifyDocument(Session& s, const QString& code, const std::vector<EditedLine>& lines);

// Deletes one line (right "del"): its stock effect taken back, a receipt's owed amount lowered by its
// amount and the remaining receipt lines renumbered 1, 2, 3 … One transaction.
SaveOutcome deleteDocumentLine(Session& s, const QString& code, qint64 lineId);

// Voids a document (right "zf"): every live line's stock effect taken back, the lines marked void (and
// their quantities 0, transfers excepted). Refused for a confirmed transfer and for a document that is
// already void. One transaction.
SaveOutcome voidDocument(Session& s, const QString& code);

inline const QString kNoModifyRightText = u"没有操作权限,请联系管理员！"_s;
inline const QString kConfirmedTransferText = u"已确认的调拨单不允许修改"_s;
inline const QString kMixInModificationText = u"修改单据中不能对配比主材进行出库操作."_s;
inline const QString kModifiedQuestion = u"单据信息修改成功,是否继续修改?"_s;
inline const QString kVoidQuestion = u"确定作废本单？"_s;
inline const QString kNoDocumentText = u"该单据不存在或已作废"_s;

} // namespace clgl
