/*
 * Registers the three rental commands. Each one creates its window for the current session and
 * shows it maximised as an MDI child; the query command also registers its window as the rental
 * print source.
 */
#include "ui/rental/LeaseWindow.h"
#include "ui/rental/RentalQueryWindow.h"
#include "ui/rental/RentalReturnWindow.h"
#include "ui/shell/Application.h"
#include "ui/shell/Commands.h"

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// The rental windows open maximised inside the main window.
void showMaximised(Application& app, QWidget* window)
{
    QWidget* w = app.showMdiChild(window);
    // showMdiChild may give null. The widget's parent is the MDI sub-window frame, and that frame
    // is what gets maximised.
    if (w && w->parentWidget())
        w->parentWidget()->showMaximized();
}
} // namespace

void registerRentalCommands(CommandRegistry& r)
{
    r.add(u"mifzld"_s, [](Application& app) { showMaximised(app, new LeaseWindow(*app.session())); });
    r.add(u"mifghd"_s, [](Application& app) { showMaximised(app, new RentalReturnWindow(*app.session())); });
    r.add(u"mifczl"_s, [](Application& app) {
        auto* w = new RentalQueryWindow(*app.session());
        // The print callback reads the query window's current print source each time it is called.
        app.setPrintSource(kPrintRentalQuery, w, [w] { return w->printSource(); });
        showMaximised(app, w);
    });
}

} // namespace clgl
