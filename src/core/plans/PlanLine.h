#pragma once

#include "documents/DocumentList.h"
#include "documents/DocumentSave.h"
#include "documents/DocumentTypes.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace clgl {

struct Session;
class StatementCache;

// One line of a budget or purchase plan as the editor grid holds it: cell texts. The budget calls the
// quantity 计划用量 (`jhl`), the purchase plan 计划采购量 (`jhsl`).
struct PlanLine {
    QString mc;       // material name
    QString spec;     // 规格
    QString dw;       // unit
    QString quantity; // planned quantity
    QString price;    // planned unit price (`jhdj`), empty = 0
    QString amount;   // planned amount (`jhje`), recomputed on save
    QString clid;     // material id
    bool isEmpty() const { return mc.trimmed().isEmpty() && clid.trimmed().isEmpty(); }
};

// A plan line after the save's checks: values, with name, spec and unit from the catalogue.
struct CheckedPlanLine {
    QString clid;
    QString mc;
    QString spec;
    QString dw;
    double quantity = 0;
    double price = 0;
    double amount = 0;
};

// Amount of a line: quantity × price, non-numbers counting as 0, to the cent.
double planLineAmount(const QString& quantity, const QString& price);
// The editor's total: the sum of the amounts of the lines, to the cent.
double planTotal(const std::vector<PlanLine>& lines);
// Rows of an editor grid holding this many lines: 20 line rows at least, plus the three fixed rows.
int planGridRows(int lines);

namespace plans {

// What a plan kind adds to its type row.
struct PlanTable {
    DocumentKind kind;    // BudgetPlan or PurchasePlan: table, line column, command key, the word "预算计划"
    QString qtyColumn;    // jhl or jhsl
    QString authorColumn; // bzr or jhr
    QString qtyMessage;   // refusal of a quantity that is not a number
    QString dateMissing;  // refusal of a plan without its date
    QString emptied;      // refusal of an opened plan left without lines
    bool purchases;       // its lines count in the budget lines' `jhcg`

    const DocumentKindInfo& info() const { return documentKind(kind); }
    QString table() const { return info().table.toString(); }
    QString lineColumn() const { return info().lineColumn.toString(); }
};
const PlanTable& budgetTable();
const PlanTable& purchaseTable();

// The lines worth saving, checked: a line with a name but no material, an unreadable quantity or price,
// a material twice or one missing from the project's template refuses the save (message shown).
std::optional<std::vector<CheckedPlanLine>> checkLines(Session& s, const PlanTable& t,
                                                       const std::vector<PlanLine>& lines, int& failedLine);

// Sets `jhcg` of the live budget lines of these materials in the open project and warehouse to the sum
// of the live purchase lines of the same material there. Inside the caller's transaction.
void recomputePurchased(Session& s, StatementCache& sql, const QStringList& clids);

// The materials of a live plan of the open project and warehouse.
QStringList planMaterials(Session& s, const PlanTable& t, const QString& code);

// The plan list of the open project and warehouse, one row per plan.
std::vector<PlanSummary> planList(Session& s, const PlanTable& t, const PlanListQuery& q);
// The distinct authors of the open project's plans, for the author drop-down.
QStringList planAuthors(Session& s, const PlanTable& t);

// The number shown in a new plan's editor: the next of today. The save draws its own under lock.
QString previewNumber(Session& s, const QString& table);

} // namespace plans
} // namespace clgl
