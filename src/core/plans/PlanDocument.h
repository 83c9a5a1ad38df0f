#pragma once

#include "db/Database.h"
#include "plans/PlanLine.h"

#include <QDate>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

namespace clgl {

class DocumentWriter;

namespace plans {

// What the budget and the purchase plan have in their headers.
struct PlanHeader {
    QString code; // the plan opened for editing; empty for a new plan
    QString name;
    QDate ondate;
    QString author; // bzr or jhr
    QString note;
};

// The kind's part of a plan save, inside its transaction: adds a row per checked line (planValues, then
// the kind's own columns) and the kind's work; a refusal stops the save (DocumentWriter::refuse).
using PlanRows =
    std::function<std::optional<SaveOutcome>(DocumentWriter& w, const std::vector<CheckedPlanLine>& lines)>;

// Saves a plan through the document writer (right "new" on the kind's command): the name, the date and
// the lines checked, then `check` (a refusal text, or empty) before the transaction; a new plan under a
// number drawn inside it, an opened one in place of its old lines, or refused when it was voided or
// deleted meanwhile. Shows "保存成功" after commit.
SaveOutcome savePlan(Session& s, const PlanTable& t, const PlanHeader& h, const std::vector<PlanLine>& lines,
                     const std::function<QString()>& check, const PlanRows& rows);
// The values of the columns both plans have, for one line.
QVariantList planValues(Session& s, const PlanHeader& h, const CheckedPlanLine& l);

// The rows of a live plan of the open project and warehouse, in line order, for its editor (right
// "edit"); empty when refused or not found. `lines` gets its lines.
std::vector<Row> openPlan(Session& s, const PlanTable& t, const QString& code, PlanHeader& h,
                          std::vector<PlanLine>& lines);
// A stored number as the editor shows it: empty for NULL.
QString numberText(const QVariant& v);

// Voids (right "zf", after "确定要作废单号为{…}的<plan>吗?") or deletes (right "del", after
// "确定要删除单号为{…}的<plan>吗?") a live plan of the open project and warehouse, in one transaction that
// also takes a purchase plan's quantities back from the budget lines.
bool retirePlan(Session& s, const PlanTable& t, bool voiding, const QString& code);

} // namespace plans
} // namespace clgl
