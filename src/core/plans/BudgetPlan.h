#pragma once

#include "plans/PlanLine.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace clgl {

struct Session;

// Command keys of the budget windows.
inline const QString kBudgetKey = documentKind(DocumentKind::BudgetPlan).command.toString();
inline const QString kBudgetOverviewKey = u"mifyscx"_s;

// A budget plan (材料预算计划) as its editor holds it; saved as lines of `materys`.
struct BudgetPlan {
    QString code; // the plan opened for editing; empty for a new plan (the save draws its number)
    QString name; // 预算单名称
    QDate ondate; // 编制时间
    QString bzr;  // 编制人
    QString note;
    std::vector<PlanLine> lines;
};

// Saves a budget plan as one transaction (right `mifysjh`/"new"): a new plan under a number drawn
// inside it, an opened plan in place of its old lines. Each line takes its arrived quantity from the
// stock row, and `jhcg` stays the sum of the live purchase lines of its material. A material budgeted
// in another live plan of the project and warehouse refuses the save; so do an empty name, a line
// without a material, an unreadable number and an emptied opened plan. Shows "保存成功" after commit.
SaveOutcome saveBudgetPlan(Session& s, const BudgetPlan& plan);

// Opens a live plan of the open project and warehouse for editing (right "edit"); nothing when refused
// or not found.
std::optional<BudgetPlan> openBudgetPlan(Session& s, const QString& code);

// Voids (right "zf", after "确定要作废单号为{…}的预算计划吗?") or deletes (right "del", after
// "确定要删除单号为{…}的预算计划吗?") a live plan of the open project and warehouse; one transaction.
bool voidBudgetPlan(Session& s, const QString& code);
bool deleteBudgetPlan(Session& s, const QString& code);

// After a material is picked into the editor: false, after "该材料已经设定了预算计划,预算单号为:…", when
// another live plan of the project and warehouse (not `ownCode`) budgets it.
bool budgetPickAllowed(Session& s, const QString& clid, const QString& ownCode);
QString budgetedElsewhereMessage(const QString& code);

std::vector<PlanSummary> budgetPlans(Session& s, const PlanListQuery& q);
QStringList budgetAuthors(Session& s);

// One line of "预算执行情况一览".
struct BudgetExecutionRow {
    QDate ondate;
    QString code;
    QString name;
    QString mc;
    QString spec;
    QString dw;
    double jhl = 0;
    double jhdj = 0;
    double jhje = 0;
    double jhcg = 0;
    double dhsl = 0; // the stock row's cumulative receipts, the stored arrival without a stock row
    double sysl = 0; // jhl − dhsl
    QString note;
    QString bzr;
};

// Every budget line of the open project and warehouse set against what arrived (right `mifyscx`/"xs";
// nothing when refused).
std::optional<std::vector<BudgetExecutionRow>> budgetExecution(Session& s);

} // namespace clgl
