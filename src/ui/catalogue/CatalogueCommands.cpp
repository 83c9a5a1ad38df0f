#include "ui/catalogue/ClassWindow.h"
#include "ui/catalogue/MaterialWindow.h"
#include "ui/catalogue/MixRatioWindow.h"
#include "ui/catalogue/TemplateWindow.h"
#include "ui/session/Application.h"
#include "ui/session/Commands.h"
#include "ui/session/MainWindow.h"

#include <QMdiSubWindow>

using namespace Qt::StringLiterals;

namespace clgl {

void registerCatalogueCommands(CommandRegistry& r)
{
    r.add(u"mifcl"_s, [](Application& app) { app.showMdiChild(new MaterialWindow(*app.session())); });
    r.add(u"miffl"_s, [](Application& app) {
        ClassWindow w(*app.session(), app.mainWindow());
        w.exec();
    });
    r.add(u"mifpb"_s, [](Application& app) {
        MixRatioWindow w(*app.session(), app.mainWindow());
        w.exec();
    });
    r.add(u"mifmb"_s, [](Application& app) {
        QWidget* w = app.showMdiChild(new TemplateWindow(*app.session()));
        if (w && w->parentWidget())
            w->parentWidget()->showMaximized();
    });
}

} // namespace clgl
