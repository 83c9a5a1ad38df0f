// The commands of the services: the database backup.
#include "ui/services/BackupWindow.h"
#include "ui/shell/Application.h"
#include "ui/shell/Commands.h"
#include "ui/shell/MainWindow.h"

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
