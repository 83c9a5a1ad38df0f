#pragma once

#include "documents/DocumentSave.h"
#include "stock/StockQueries.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace clgl {

struct Session;

// The header of a return to store: each field names the `materre` column it fills.
struct ReturnHeader {
    QString code; // the number shown; the save draws the number it uses under lock
    QDate ondate; // 返料日期
    QString flr;  // 返料人
    QString flbm; // 所属部门
    QString ygid; // staff id of the returner
    QString bmid; // department id
};

// One entry line, as cell texts.
struct ReturnLine {
    QString name;
    QString spec;
    QString dw;
    QString lqsl; // 领出数量 as the grid shows it
    QString sl;   // 返库数量
    QString note;
    QString clid;
};

struct ReturnToStore {
    ReturnHeader header;
    std::vector<ReturnLine> lines;
};

// The quantity of a material issued to a department in the open project and warehouse: the valid
// issue lines only.
double departmentIssued(Session& s, int bmid, const QString& clid);
// The department's valid issue lines of these materials, summed per material. The lines are locked, so
// that an issue voided by another seat meanwhile cannot leave a return above what was issued.
QHash<QString, double> issuedTotals(Session& s, int bmid, const QStringList& clids);

// The texts of a return above the department's issues: at save, and when the quantity is entered.
inline const QString kReturnAboveIssuedText = u"返库数量大于领料数量"_s;
inline const QString kReturnAboveIssuedEnterText = u"该部门返库数量大于领料数量,请查实."_s;
inline const QString kNoIssueOfMaterialText = u"没有该部门领取这种材料的记录,请查实。"_s;

// Saves a return to store as one transaction (right "miffkd"/"new"; returner and department; every
// quantity; the materials returned checked against the department's valid issues, read inside the
// transaction; the document number; the lines; the stock rows: an ordinary material back into its own
// row, a mix material into its components by their ratio), then asks "是否打印本单". A refused save
// writes nothing.
SaveOutcome saveReturnToStore(Session& s, const ReturnToStore& doc);

// The side list of the return window: issue documents of the open project and warehouse, one row per
// document (its last valid line), at most 100. ByParty is the department.
struct IssueDocumentRow {
    QDate ondate;
    QString code;
    QString name;
    QString spec;
    QString dw;
};
std::vector<IssueDocumentRow> returnSideList(Session& s, const SideListQuery& q);

// The valid lines of an issue document of the open project and warehouse, as the return window copies
// them: each line's own quantity as 领出数量 and the receiver's fields for the header.
struct IssuedLine {
    QString name, spec, dw, clid;
    double sl = 0;
    QString llr, llbm, ygid, bmid;
};
std::vector<IssuedLine> issueDocumentForReturn(Session& s, const QString& code);

} // namespace clgl
