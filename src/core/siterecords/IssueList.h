#pragma once

#include "documents/DocumentFields.h"
#include "documents/DocumentSave.h"
#include "plans/PlanLine.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace clgl {

struct Session;

// One line of an issue list (发料清单, `materfl`) as its grid holds it: material handed out against one
// inspection line, named by its inspection number (`dydh`) and line number (`dyid`).
struct IssueListLine {
    QString clmc;
    QString spec;
    QString dw;
    QString jcdate; // receipt date of the inspected material
    QString supp;
    QString sl; // 发料数量: the only cell the operator types
    QString dj;
    QString je; // round(dj × sl, 2)
    QString dydh;
    QString gysid;
    QString dyid;
    QString clid;
    bool isEmpty() const { return clmc.trimmed().isEmpty() && clid.trimmed().isEmpty() && dydh.trimmed().isEmpty(); }
};

// The line fields in the order of the grid; the keys name the `materfl` columns and a script's line members.
LineFields<IssueListLine> issueListFields();

struct IssueList {
    QString code; // the list opened for editing; empty for a new one
    QDate ondate; // 编制日期
    QString llr;  // 领料人
    QString llbm; // 领料部门
    QString ygid;
    QString bmid;
    QString note;
    std::vector<IssueListLine> lines;
};

// One line of the picker "导入点验单".
struct InspectionPickerRow {
    QString code;
    QString flmc;
    int dyh = 0;
    QString clmc;
    QString spec;
    QString dw;
    QString supp;
    QVariant sl;
    QVariant dj;
    QVariant je;
    QDate jcdate;
    QDate ondate;
    QString note;
};

// The live inspection lines of the open project and warehouse, all of them or those of one inspection
// day, by number and line (right "xs" on the issue list window; nothing when refused).
std::optional<std::vector<InspectionPickerRow>> inspectionPickerRows(Session& s, const std::optional<QDate>& day = {});

// "导入点验单": the lines of a live inspection of the open project and warehouse as the grid takes them,
// the quantity being the inspected one. Nothing when refused; empty when there is no such inspection.
std::optional<std::vector<IssueListLine>> importInspection(Session& s, const QString& code);

// How much more may be issued from an inspection line: its quantity less what the live issue lists of
// the project (other than `ownCode`) have issued from it and less `alsoHere` (other lines of this list
// against the same inspection line); never below 0. A voided inspection line offers nothing.
double issuableQuantity(Session& s, const QString& dydh, const QString& dyid, const QString& ownCode,
                        double alsoHere = 0);

// The text shown when a quantity is above the maximum.
QString maximumText(double max);

// The check of a typed quantity, after an edit: "请正确输入发料数量" for a value that is not a number (the
// cell stays); above the maximum, the maximum's text, and the cell becomes the maximum. Fills the line's
// amount (round(dj × sl, 2)). False when refused.
bool checkIssueQuantity(Session& s, const QString& ownCode, IssueListLine& line, double alsoHere = 0);

// Saves an issue list as one transaction (right "new" on `mifflqd`): without a recipient "请选择领料部门";
// every line's quantity is checked again against its locked inspection line, the list's own stored lines
// not counted, its other lines counted; at the first line above its maximum the save stops, the message
// is shown and the line's quantity becomes the maximum. Lines of quantity 0 are not stored. Each stored
// line takes its material, price and supplier from its inspection line. "保存成功" after commit.
SaveOutcome saveIssueList(Session& s, IssueList& list);

std::optional<IssueList> openIssueList(Session& s, const QString& code);
bool voidIssueList(Session& s, const QString& code);
bool deleteIssueList(Session& s, const QString& code);

// The list of issue lists: `name` the department, `author` the recipient.
std::vector<PlanSummary> issueLists(Session& s, const PlanListQuery& q, int limit = 0);
// The departments "按操作员查询" offers.
QStringList issueListDepartments(Session& s);

} // namespace clgl
