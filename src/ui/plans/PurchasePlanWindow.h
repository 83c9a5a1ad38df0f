#pragma once

#include "plans/PurchasePlan.h"
#include "ui/widgets/PlanWindow.h"

class QCheckBox;
class QLineEdit;

namespace clgl {

struct PlanChoice;
struct ImportPreview;

// "材料采购计划" (frmcgjh): the list of the project's purchase plans on the left, the editor on the right.
class PurchasePlanWindow : public PlanWindow {
    Q_OBJECT
public:
    explicit PurchasePlanWindow(Session& s, QWidget* parent = nullptr);

    PurchasePlan plan() const;

    void pickSupplier();
    void setSupplier(const QString& name, const QString& id);
    void importBudget();                            // "导入预算" through the plan picker
    void importBudget(const PlanChoice& choice);    // the picker's hand-back
    void print();                                   // "生成采购合同"
    void importSheet();                             // "从表格导入…" through the import window
    void takeImportedLines(const ImportPreview& p); // its valid rows after the lines held

    QCheckBox* reminderBox() const { return m_tx; }
    QDateEdit* arrivalEdit() const { return m_dhdate; }

protected:
    SaveOutcome savePlan() override;
    bool showStored(const QString& code) override;
    bool voidStored(const QString& code) override;
    bool deleteStored(const QString& code) override;
    std::vector<PlanSummary> storedPlans(const PlanListQuery& q) override;
    QStringList authors() override;
    void clearHeader() override;

private:
    QLineEdit* m_jhr;
    QDateEdit* m_ondate;
    QDateEdit* m_dhdate;
    QLineEdit* m_supp;
    QString m_gysid;
    QCheckBox* m_tx;
};

} // namespace clgl
