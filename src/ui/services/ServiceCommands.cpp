// The commands of the services: the database backup; after the sign-in, the version check and the relay.
#include "ui/services/BackupWindow.h"
#include "ui/services/RelayConnector.h"
#include "ui/services/UpdateNotifier.h"
#include "ui/shell/Application.h"
#include "ui/shell/Commands.h"
#include "ui/shell/MainWindow.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace clgl {

void registerServiceCommands(CommandRegistry& r)
{
    r.add(u"mifsaveas"_s, [](Application& app) {
        if (!app.session())
            return;
        BackupWindow w(*app.session(), app.mainWindow());
        w.exec();
    });
    r.onSignedIn([](Application& app) {
        // The version check runs once per start, after the sign-in, without asking.
        if (!app.property("updateChecked").toBool()) {
            app.setProperty("updateChecked", true);
            QTimer::singleShot(0, &app, [&app] { UpdateNotifier::run(app); });
        }
        // C/S mode: the query windows read through the relay once it answers.
        RelayConnector::start(app);
    });
}

} // namespace clgl
