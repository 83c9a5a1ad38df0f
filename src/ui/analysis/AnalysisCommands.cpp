/*
 * Registers the analysis commands. Five window commands each pair an object name with a factory
 * that builds the window on a Session; two further commands run a modal dialog over the main
 * window. All of them declare Needs::Project except mifzcx, the administrator query, which needs
 * only Needs::Session.
 */
#include "session/PrintCommand.h"
#include "ui/analysis/AdminQueryWindow.h"
#include "ui/analysis/DashboardWindow.h"
#include "ui/analysis/DebtPaymentDialog.h"
#include "ui/analysis/StockQueryWindow.h"
#include "ui/analysis/StocktakingWindow.h"
#include "ui/analysis/SupplyDetailsDialog.h"
#include "ui/analysis/UsageWindow.h"
#include "ui/shell/Application.h"
#include "ui/shell/Commands.h"
#include "ui/shell/MainWindow.h"

using namespace Qt::StringLiterals;

namespace clgl {

void registerAnalysisCommands(CommandRegistry& r)
{
    r.addWindow(u"mifckc"_s, Needs::Project,
                {u"FrmKCCX"_s,
                 [](Application& app, Session& s) {
                     auto* w = new StockQueryWindow(s);
                     // The source captures the window pointer, so it reports the grid's emptiness
                     // at the moment printing asks.
                     app.setPrintSource(kPrintStockQuery, w, [w] {
                         PrintSource p;
                         p.gridEmpty = w->gridEmpty();
                         return p;
                     });
                     return w;
                 }},
                u"tolckc"_s);
    r.addWindow(u"mifpd"_s, Needs::Project,
                {u"FrmPD"_s, [](Application&, Session& s) { return new StocktakingWindow(s); }});
    r.addWindow(u"mifclsy"_s, Needs::Project,
                {u"FrmCLSY"_s, [](Application&, Session& s) { return new UsageWindow(s); }});
    r.addWindow(u"mifgl"_s, Needs::Project,
                {u"FrmGCGL"_s, [](Application& app, Session& s) {
                     // The dashboard gets a callback that dispatches a command key through the
                     // application, captured by reference.
                     return new DashboardWindow(s, [&app](const QString& key) { app.dispatch(key); });
                 }});
    r.addWindow(u"mifzcx"_s, Needs::Session,
                {u"FrmZCX"_s, [](Application&, Session& s) { return new AdminQueryWindow(s); }});
    r.add(u"mifdz"_s, Needs::Project, [](Application& app, Session& s) {
        SupplyDetailsDialog d(s, app.mainWindow());
        d.exec();
    });
    r.add(u"mifqk"_s, Needs::Project, [](Application& app, Session& s) {
        DebtPaymentDialog d(s, app.mainWindow());
        d.exec();
    });
}

} // namespace clgl
