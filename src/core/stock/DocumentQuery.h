#pragma once

#include "db/Database.h"
#include "documents/DocumentTypes.h"

#include <QDate>
#include <QString>

#include <span>
#include <vector>

namespace clgl {

struct Session;

// What the document query asks for: one kind, one way and the way's value.
struct DocQuery {
    DocType type = DocType::Receipt;
    QueryBy by = QueryBy::All;
    QDate date;      // by date
    int partyId = 0; // the supplier (gysid), the department (bmid) or the target project (drgc)
    QString text;    // the material id, the document number or the supplier's document number
    int zt = -1;     // by confirmation: 1 已确认, 0 未确认, 2 拒绝确认
};

struct DocQueryResult {
    bool ran = false; // false: refused, the message shown
    QString message;
    std::span<const DocColumn> columns; // the kind's result columns; each row also holds the line's id
    std::vector<Row> rows;
    double totalQuantity = 0; // receipts: "总数量"
    double totalAmount = 0;   // receipts: "总金额"
    // The unconfirmed or rejected transfers of the confirmation view: their documents may be modified.
    bool modifiableTransfers = false;
};

// The live lines of one kind of document of the open project and warehouse that the query selects, in
// number order (transfers: those sent from here; every way but the confirmation class lists confirmed
// ones only). Refused with its message when the way is not offered for the kind or its value is
// missing, or without the query window's right.
DocQueryResult queryDocuments(Session& s, const DocQuery& q);

// Whether a typed number can be a document of the kind: 18 characters with the kind's letters.
bool numberFitsType(DocType t, const QString& code);
// "请正确输入要查询的入仓单单号" and its siblings.
QString wrongNumberText(DocType t);

// The command key of the document query.
inline const QString kDocumentQueryKey = u"mifcd"_s;

} // namespace clgl
