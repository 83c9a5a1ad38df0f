/*
 * Registers four catalogue commands, all needing a session. "mifcl" and "mifmb" are windows built
 * by a factory from the session. "miffl" and "mifpb" are modal dialogs created on the stack over
 * the main window and run until closed.
 */
#include "ui/catalogue/ClassWindow.h"
#include "ui/catalogue/MaterialWindow.h"
#include "ui/catalogue/MixRatioWindow.h"
#include "ui/catalogue/TemplateWindow.h"
#include "ui/shell/Application.h"
#include "ui/shell/Commands.h"
#include "ui/shell/MainWindow.h"

using namespace Qt::StringLiterals;

namespace clgl {

void registerCatalogueCommands(CommandRegistry& r)
{
    r.addWindow(u"mifcl"_s, Needs::Session,
                {u"MaterialWindow"_s, [](Application&, Session& s) { return new MaterialWindow(s); }});
    r.add(u"miffl"_s, Needs::Session, [](Application& app, Session& s) {
        ClassWindow w(s, app.mainWindow());
        w.exec();
    });
    r.add(u"mifpb"_s, Needs::Session, [](Application& app, Session& s) {
        MixRatioWindow w(s, app.mainWindow());
        w.exec();
    });
    r.addWindow(u"mifmb"_s, Needs::Session,
                {u"TemplateWindow"_s, [](Application&, Session& s) { return new TemplateWindow(s); }, true});
}

} // namespace clgl
