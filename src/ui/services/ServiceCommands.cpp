// The commands of the services: the database backup.
#include "ui/services/BackupWindow.h"
#include "ui/session/Application.h"
#include "ui/session/Commands.h"
#include "ui/session/MainWindow.h"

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
}

} // namespace clgl
