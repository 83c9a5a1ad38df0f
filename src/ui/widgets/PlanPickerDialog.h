#pragma once

#include "plans/PlanPicker.h"

#include <QDialog>

class QTableWidget;

namespace clgl {

struct Session;

// The plan picker: "材料预算列表" (budget lines) or "材料计划列表" (purchase lines) of the open project.
// Double-click hands back the row's plan and line; "确定" the current row's whole plan; "取消" nothing.
class PlanPickerDialog : public QDialog {
    Q_OBJECT
public:
    PlanPickerDialog(Session& s, PlanPickerMode mode, QWidget* parent = nullptr);

    static PlanChoice pick(Session& s, PlanPickerMode mode, QWidget* parent = nullptr);

    PlanChoice choice() const { return m_choice; }
    QTableWidget* table() const { return m_table; }
    void chooseLine(int row); // double-click
    void chooseWholePlan();   // "确定"

private:
    std::vector<PlanPickerRow> m_rows;
    QTableWidget* m_table;
    PlanChoice m_choice;
};

} // namespace clgl
