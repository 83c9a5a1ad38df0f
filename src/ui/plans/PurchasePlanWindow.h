#pragma once

#include "catalogue/CatalogueTypes.h"
#include "plans/PurchasePlan.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace clgl {

class EditorGrid;
class PlanListPanel;
struct PlanChoice;
struct Session;

// "材料采购计划" (frmcgjh): the list of the project's purchase plans on the left, the editor on the right.
class PurchasePlanWindow : public QWidget {
    Q_OBJECT
public:
    explicit PurchasePlanWindow(Session& s, QWidget* parent = nullptr);

    void aftersel(const PickedMaterial& m);
    PurchasePlan plan() const;

    void newPlan();
    void pickMaterials();
    void pickSupplier();
    void setSupplier(const QString& name, const QString& id);
    void importBudget();                         // "导入预算" through the plan picker
    void importBudget(const PlanChoice& choice); // the picker's hand-back
    void addLine();
    void deleteLines();
    bool save();
    void quit();
    void print(); // "生成采购合同"
    void openPlan(const QString& code);
    void voidPlan(const QString& code);
    void deletePlan(const QString& code);
    void runQuery();

    EditorGrid* grid() const { return m_grid; }
    PlanListPanel* list() const { return m_list; }
    QLabel* codeLabel() const { return m_code; }
    QLineEdit* nameEdit() const { return m_name; }
    QLabel* totalLabel() const { return m_total; }
    QCheckBox* reminderBox() const { return m_tx; }
    QDateEdit* arrivalEdit() const { return m_dhdate; }

private:
    void updateTotal();

    Session& m_s;
    QString m_opened;
    PlanListPanel* m_list;
    EditorGrid* m_grid;
    QLabel* m_code;
    QLineEdit* m_name;
    QLineEdit* m_jhr;
    QDateEdit* m_ondate;
    QDateEdit* m_dhdate;
    QLineEdit* m_supp;
    QString m_gysid;
    QCheckBox* m_tx;
    QPlainTextEdit* m_note;
    QLabel* m_total;
};

} // namespace clgl
