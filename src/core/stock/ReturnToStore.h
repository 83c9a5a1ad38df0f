#pragma once

#include "documents/DocumentSave.h"
#include "stock/StockQueries.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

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
// The department's valid issue lines of these materials, summed per material.
QHash<QString, double> issuedTotals(Session& s, int bmid, const QStringList& clids);

// What a department holds of a material in the open project and warehouse: its live issues less its
// live returns. A department never returns more than it holds.
struct Holding {
    double issued = 0;
    double returned = 0;
};
// A change of a department's live issues or returns of a material by a save, change or void.
struct HoldingChange {
    int bmid = 0;
    QString clid;
    QString name;        // the line's material, for the message
    double issued = 0;   // change of the department's live issues
    double returned = 0; // change of its live returns
    int line = -1;
};
// The holdings of these departments and materials, read from the live lines ("bmid|clid" → holding).
// Read under the project's document lock (lockProjectDocuments), which every save, change and void of
// issues and returns takes first, the holdings stay as read until the transaction ends.
QHash<QString, Holding> departmentHoldings(Session& s, const std::vector<HoldingChange>& changes);
QString holdingKey(int bmid, const QString& clid);
// The refusal of the first change after which a department's returns of a material would pass its
// issues: raising returns beyond what it holds, or lowering issues below what it has returned. Nothing
// when all pass.
std::optional<SaveOutcome> refuseHoldings(Session& s, const QHash<QString, Holding>& holdings,
                                          const std::vector<HoldingChange>& changes);
// "返库数量大于领料数量" with what the department holds of the material.
QString returnAboveHeldText(const QString& name, double held);
// An issue that the department's returns of the material lean on.
QString returnsRecordedText(const QString& name, double returned);

// The texts of a return above the department's issues: at save, and when the quantity is entered.
inline const QString kReturnAboveIssuedText = u"返库数量大于领料数量"_s;
inline const QString kReturnAboveIssuedEnterText = u"该部门返库数量大于领料数量,请查实."_s;
inline const QString kNoIssueOfMaterialText = u"没有该部门领取这种材料的记录,请查实。"_s;

// Saves a return to store through the document writer (right "miffkd"/"new"; returner and department;
// every quantity; the materials of the template; under the project's document lock, each material
// returned checked against what the department still holds; the stock rows: an ordinary material back
// into its own row, a mix material into its components by their ratio), then asks "是否打印本单". A
// refused save writes nothing.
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
