/*
 * Registers the menu commands that open the receipt, issue and document-query windows through
 * addWindow, each needing an open project. The query window's factory also makes the new window
 * the print source for kPrintDocumentQuery, with a callback that reads its printSource at print
 * time.
 */
#include "session/PrintCommand.h"
#include "ui/shell/Application.h"
#include "ui/shell/Commands.h"
#include "ui/stock/DocumentQueryWindow.h"
#include "ui/stock/IssueWindow.h"
#include "ui/stock/ReceiptWindow.h"

using namespace Qt::StringLiterals;

namespace clgl {

void registerStockCommands(CommandRegistry& r)
{
    // Document windows open maximised inside the main window.
    r.addWindow(u"mifrkd"_s, Needs::Project,
                {u"FrmRKD"_s, [](Application&, Session& s) { return new ReceiptWindow(s); }, true}, u"tolrkd"_s);
    r.addWindow(u"mifckd"_s, Needs::Project,
                {u"FrmCKD"_s, [](Application&, Session& s) { return new IssueWindow(s); }, true}, u"tolckd"_s);
    r.addWindow(u"mifcd"_s, Needs::Project,
                {u"FrmDJCX"_s,
                 [](Application& app, Session& s) {
                     auto* w = new DocumentQueryWindow(s);
                     app.setPrintSource(kPrintDocumentQuery, w, [w] { return w->printSource(); });
                     return w;
                 },
                 true},
                u"tolcdj"_s);
}

} // namespace clgl
