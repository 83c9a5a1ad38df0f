/*
 * Registers the menu commands for the return-to-store, transfer and supplier-return windows. The
 * return-to-store window goes through addWindow with its factory. The transfer and supplier-return
 * windows are built directly on the session and shown maximised, and the transfer window also
 * becomes the print source for kPrintTransfer.
 */
#include "session/PrintCommand.h"
#include "ui/shell/Application.h"
#include "ui/shell/Commands.h"
#include "ui/stock/ReturnToStoreWindow.h"
#include "ui/stock/SupplierReturnWindow.h"
#include "ui/stock/TransferWindow.h"

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// Document windows open maximised inside the main window.
void showMaximised(Application& app, QWidget* window)
{
    // The parent of what showMdiChild returns is maximised; a null result, or one with no parent,
    // is left as shown.
    QWidget* w = app.showMdiChild(window);
    if (w && w->parentWidget())
        w->parentWidget()->showMaximized();
}
} // namespace

void registerReturnCommands(CommandRegistry& r)
{
    r.addWindow(u"miffkd"_s, Needs::Project,
                {u"FrmFLHK"_s, [](Application&, Session& s) { return new ReturnToStoreWindow(s); }, true}, u"tolfkd"_s);
    r.add(u"mifdb"_s, [](Application& app) {
        auto* w = new TransferWindow(*app.session());
        app.setPrintSource(kPrintTransfer, w, [w] { return w->printSource(); });
        showMaximised(app, w);
    });
    r.add(u"mifth"_s, [](Application& app) { showMaximised(app, new SupplierReturnWindow(*app.session())); });
}

} // namespace clgl
