#pragma once

#include "plans/BudgetPlan.h"
#include "ui/widgets/PlanWindow.h"

class QLineEdit;

namespace clgl {

// "材料预算计划": the list of the project's budget plans on the left, the editor of one plan on the right.
class BudgetPlanWindow : public PlanWindow {
    Q_OBJECT
public:
    explicit BudgetPlanWindow(Session& s, QWidget* parent = nullptr);

    BudgetPlan plan() const;

protected:
    SaveOutcome savePlan() override;
    bool showStored(const QString& code) override;
    bool voidStored(const QString& code) override;
    bool deleteStored(const QString& code) override;
    std::vector<PlanSummary> storedPlans(const PlanListQuery& q) override;
    QStringList authors() override;
    void clearHeader() override;
    bool pickAllowed(const PickedMaterial& m) override;

private:
    QLineEdit* m_bzr;
    QDateEdit* m_date;
};

} // namespace clgl
