#pragma once

#include "catalogue/CatalogueTypes.h"
#include "plans/BudgetPlan.h"

#include <QWidget>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace clgl {

class EditorGrid;
class PlanListPanel;
struct Session;

// "材料预算计划": the list of the project's budget plans on the left, the editor of one plan on the right.
class BudgetPlanWindow : public QWidget {
    Q_OBJECT
public:
    explicit BudgetPlanWindow(Session& s, QWidget* parent = nullptr);

    void aftersel(const PickedMaterial& m);
    BudgetPlan plan() const;

    void newPlan(); // "新建"
    void pickMaterials();
    void addLine();
    void deleteLines();
    bool save();
    void quit();
    void openPlan(const QString& code);
    void voidPlan(const QString& code);
    void deletePlan(const QString& code);
    void runQuery();

    EditorGrid* grid() const { return m_grid; }
    PlanListPanel* list() const { return m_list; }
    QLabel* codeLabel() const { return m_code; }
    QLineEdit* nameEdit() const { return m_name; }
    QLabel* totalLabel() const { return m_total; }

private:
    void updateTotal();

    Session& m_s;
    QString m_opened; // the plan being edited; empty for a new plan
    PlanListPanel* m_list;
    EditorGrid* m_grid;
    QLabel* m_code;
    QLineEdit* m_name;
    QLineEdit* m_bzr;
    QDateEdit* m_date;
    QPlainTextEdit* m_note;
    QLabel* m_total;
};

} // namespace clgl
