#pragma once

#include "documents/DocumentSave.h"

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

// One row of a plan list ("预算计划列表", "采购计划列表"): one plan.
struct PlanSummary {
    QString code;
    QString name;
    QDate ondate;
    QString note;
    QString author; // bzr of a budget, jhr of a purchase plan
    QString czy;
};

// The query options of a plan list.
struct PlanListQuery {
    enum class Kind { ByCode, ByName, ByAuthor, ByDate, All };
    Kind kind = Kind::All;
    QString text; // ByCode, ByName, ByAuthor: contained in the column
    QDate date;   // ByDate
};

// Amount of a line: quantity × price, non-numbers counting as 0, to the cent.
double planLineAmount(const QString& quantity, const QString& price);
// The editor's total: the sum of the amounts of the lines, to the cent.
double planTotal(const std::vector<PlanLine>& lines);
// Rows of an editor grid holding this many lines: 20 line rows at least, plus the three fixed rows.
int planGridRows(int lines);

namespace plans {

// What a plan's save needs of its table.
struct PlanTable {
    QString table;        // materys or matercg
    QString lineColumn;   // ysh or cgh
    QString qtyColumn;    // jhl or jhsl
    QString authorColumn; // bzr or jhr
    QString qtyMessage;   // refusal of a quantity that is not a number
};
const PlanTable& budgetTable();
const PlanTable& purchaseTable();

// A refused save, after its message was shown.
SaveOutcome refused(Session& s, const QString& text, int line = -1);

// The lines worth saving, checked: a line with a name but no material, an unreadable quantity or price,
// a material twice or one missing from the project's template refuses the save (message shown).
std::optional<std::vector<CheckedPlanLine>> checkLines(Session& s, const PlanTable& t,
                                                       const std::vector<PlanLine>& lines, int& failedLine);

// The sequence number and day of a live plan of the open project and warehouse, or nothing when no
// such plan exists (never saved, voided or deleted).
struct StoredNumber {
    int xh = 0;
    QDate djdate;
};
std::optional<StoredNumber> livePlan(Session& s, const PlanTable& t, const QString& code);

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
