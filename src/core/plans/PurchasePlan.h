#pragma once

#include "plans/PlanLine.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace clgl {

struct Session;
class Prompter;

inline const QString kPurchaseKey = documentKind(DocumentKind::PurchasePlan).command.toString();

// A purchase plan (材料采购计划) as its editor holds it; saved as lines of `matercg`.
struct PurchasePlan {
    QString code;    // the plan opened for editing; empty for a new plan (the save draws its number)
    QString name;    // 计划名称
    QDate ondate;    // 编制日期
    QDate dhdate;    // 预计到货时间
    bool tx = false; // 到货提醒
    QString jhr;     // 计划人
    QString note;
    QString zygys; // 供应商 (every line carries it)
    QString gysid; // its id
    std::vector<PlanLine> lines;
};

// Saves a purchase plan as one transaction (right `mifcgjh`/"new"), a new plan under a number drawn
// inside it, an opened plan in place of its old lines; the budget lines of every material touched get
// `jhcg` = the sum of the live purchase lines of their material. Shows "保存成功" after commit.
SaveOutcome savePurchasePlan(Session& s, const PurchasePlan& plan);

std::optional<PurchasePlan> openPurchasePlan(Session& s, const QString& code);

// Void (right "zf", "确定要作废单号为{…}的采购计划吗?") and delete (right "del",
// "确定要删除单号为{…}的采购计划吗?"): one transaction each, the budget lines' `jhcg` taken back.
bool voidPurchasePlan(Session& s, const QString& code);
bool deletePurchasePlan(Session& s, const QString& code);

std::vector<PlanSummary> purchasePlans(Session& s, const PlanListQuery& q);
QStringList purchaseAuthors(Session& s);

// The budget lines "导入预算" takes: the whole live plan (ysh 0) or its line ysh, in line order; the
// planned purchase is the budgeted quantity.
std::vector<PlanLine> budgetImportLines(Session& s, const QString& budgetCode, int ysh);

// Puts imported lines into an editor's lines from `currentRow` (0 = first line) on: a material already
// in the lines is skipped after "选择的材料已经存在,系统将跳过此项选择"; the others fill the next free
// line (no name, no material) at or after the current one, never one that holds a line, lines being
// appended when none is free. Returns how many were placed.
int placeImportedLines(Prompter& prompt, std::vector<PlanLine>& grid, int currentRow,
                       const std::vector<PlanLine>& imported);

} // namespace clgl
