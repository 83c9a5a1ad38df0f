/*
 * Registers the plan commands, each of which needs an open project. Two commands open the budget
 * and purchase plan windows through factories, keyed by form name. The stock-level window and the
 * budget-execution dialog run modally over the main window.
 */
#include "ui/plans/BudgetExecutionDialog.h"
#include "ui/plans/BudgetPlanWindow.h"
#include "ui/plans/PurchasePlanWindow.h"
#include "ui/plans/StockLevelWindow.h"
#include "ui/shell/Application.h"
#include "ui/shell/Commands.h"
#include "ui/shell/MainWindow.h"

using namespace Qt::StringLiterals;

namespace clgl {

void registerPlanCommands(CommandRegistry& r)
{
    r.addWindow(u"mifysjh"_s, Needs::Project,
                {u"frmysjh"_s, [](Application&, Session& s) { return new BudgetPlanWindow(s); }, true});
    r.addWindow(u"mifcgjh"_s, Needs::Project,
                {u"frmcgjh"_s, [](Application&, Session& s) { return new PurchasePlanWindow(s); }, true});
    r.add(u"mifjh"_s, Needs::Project, [](Application& app, Session& s) {
        StockLevelWindow w(s, app.mainWindow());
        w.exec();
    });
    r.add(u"mifyscx"_s, Needs::Project, [](Application& app, Session& s) {
        BudgetExecutionDialog d(s, app.mainWindow());
        // The dialog is shown only when its query reports success; otherwise nothing is displayed.
        if (d.runQuery())
            d.exec();
    });
}

} // namespace clgl
