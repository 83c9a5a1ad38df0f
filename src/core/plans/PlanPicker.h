#pragma once

#include "stock/Receipt.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace clgl {

struct Session;

// The plan picker: "材料预算列表" over the budget lines, "材料计划列表" over the purchase lines of the
// open project and warehouse.
enum class PlanPickerMode { Budget, Purchase };
QString planPickerCaption(PlanPickerMode mode);

// One line of the picker. Budget mode: quantity = 计划量 (`jhl`), price = 计划价, amount = 金额.
// Purchase mode: supplier = 主要供应商, quantity = 计划数量 (`jhsl`), arrived = 到货数量.
struct PlanPickerRow {
    QString code;
    QString name;
    QDate ondate;
    QString mc;
    QString spec;
    QString dw;
    QString supplier;
    QVariant quantity;
    QVariant price;
    QVariant amount;
    QVariant arrived;
    QString note;
    QString author;
    QString czy;
    int line = 0; // ysh or cgh
};
std::vector<PlanPickerRow> planPickerRows(Session& s, PlanPickerMode mode);

// What the picker hands back: a plan and one of its lines, 0 for the whole plan; an empty code when
// nothing was chosen.
struct PlanChoice {
    QString code;
    int line = 0;
    bool chosen() const { return !code.isEmpty(); }
};

// The receipt's "导入计划": the lines of a live purchase plan of the open project and warehouse (one
// line when choice.line is not 0), as the receipt's entry grid takes them: name, spec, unit, material id,
// category, conversion unit and factor from the catalogue, quantity = the planned purchase,
// unit price = the plan's (the catalogue's when the plan has none). A mix-ratio
// main material is skipped after "计划中含有配比主材料,系统将自动跳过本项", a material already in the
// grid (gridClids) after "选择的材料已经存在,系统将跳过此项选择". The supplier is the plan's.
struct ReceiptPlanImport {
    std::vector<ReceiptLine> lines;
    QString supp;  // 供应商 for the header; empty when no line was taken
    QString gysid; // its id
};
ReceiptPlanImport receiptPlanImport(Session& s, const PlanChoice& choice, const QStringList& gridClids);

} // namespace clgl
