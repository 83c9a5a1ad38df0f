#include "ui/session/Application.h"
#include "ui/session/Commands.h"
#include "ui/stock/IssueWindow.h"
#include "ui/stock/ReceiptWindow.h"

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// Document windows open maximised inside the main window.
void showMaximised(Application& app, QWidget* window)
{
    QWidget* w = app.showMdiChild(window);
    if (w && w->parentWidget())
        w->parentWidget()->showMaximized();
}
} // namespace

void registerStockCommands(CommandRegistry& r)
{
    auto receipt = [](Application& app) { showMaximised(app, new ReceiptWindow(*app.session())); };
    auto issue = [](Application& app) { showMaximised(app, new IssueWindow(*app.session())); };
    r.add(u"mifrkd"_s, receipt);
    r.add(u"tolrkd"_s, receipt);
    r.add(u"mifckd"_s, issue);
    r.add(u"tolckd"_s, issue);
}

} // namespace clgl
