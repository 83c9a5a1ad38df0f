#include "ui/catalogue/ClassWindow.h"
#include "ui/catalogue/MaterialWindow.h"
#include "ui/catalogue/MixRatioWindow.h"
#include "ui/catalogue/TemplateWindow.h"
#include "ui/session/Application.h"
#include "ui/session/Commands.h"
#include "ui/session/MainWindow.h"

#include <QMdiSubWindow>

namespace clgl {

void registerCatalogueCommands(CommandRegistry& r)
{
    r.add(QStringLiteral("mifcl"), [](Application& app) { app.showMdiChild(new MaterialWindow(*app.session())); });
    r.add(QStringLiteral("miffl"), [](Application& app) {
        ClassWindow w(*app.session(), app.mainWindow());
        w.exec();
    });
    r.add(QStringLiteral("mifpb"), [](Application& app) {
        MixRatioWindow w(*app.session(), app.mainWindow());
        w.exec();
    });
    r.add(QStringLiteral("mifmb"), [](Application& app) {
        QWidget* w = app.showMdiChild(new TemplateWindow(*app.session()));
        if (w && w->parentWidget())
            w->parentWidget()->showMaximized();
    });
}

} // namespace clgl
