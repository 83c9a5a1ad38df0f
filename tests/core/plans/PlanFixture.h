#pragma once

#include "core/stock/StockFixture.h"
#include "plans/BudgetPlan.h"
#include "plans/PurchasePlan.h"
#include "session/Rights.h"

namespace clgl::test {

// The stock fixture with plan helpers: plans of the open project built from (material, quantity, price).
class PlanTest : public StockTest {
protected:
    struct L {
        QString clid;
        QString quantity;
        QString price = u"1"_s;
    };
    std::vector<PlanLine> lines(const std::vector<L>& ls);
    BudgetPlan budget(const std::vector<L>& ls, const QString& name = u"基础预算"_s);
    PurchasePlan purchase(const std::vector<L>& ls, const QString& name = u"一期采购"_s);
    // Saves and gives the number, failing the test when it is not saved.
    QString saveBudget(const std::vector<L>& ls);
    QString savePurchase(const std::vector<L>& ls);
    // The live budget line of a material in the open project.
    Row budgetLine(const QString& clid);
};

} // namespace clgl::test
