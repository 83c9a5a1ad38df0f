// The commands of the shell: exit, help, the about and online-service windows, the print preview.
#include "ui/help/HelpWindow.h"
#include "ui/shell/AboutWindow.h"
#include "ui/shell/Application.h"
#include "ui/shell/Commands.h"
#include "ui/shell/MainWindow.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace clgl {

void registerShellCommands(CommandRegistry& r)
{
    r.add(
        u"mifexit"_s, [](Application& app) { app.exitCommand(); }, u"tolexit"_s);

    for (int n = 1; n <= 4; ++n) {
        r.add(u"tolsp%1"_s.arg(n),
              [n](Application& app) { app.openProgramFile(u"vcd%1.exe"_s.arg(n), u"没有找到教程文件!"_s); });
    }
    r.add(u"mifhelp"_s, [](Application& app) {
        // A help file of the site's own in the program folder comes first; else the user guide that
        // travels inside the program.
        if (QFile::exists(QDir(app.home()).filePath(u"help.chm"_s)) || !HelpWindow::guideExists()) {
            app.openProgramFile(u"help.chm"_s, u"没有找到帮助文件!"_s);
            return;
        }
        HelpWindow w(app.mainWindow());
        w.exec();
    });
    r.add(u"mifurl"_s, [](Application& app) { app.openUrl(QUrl(app.site().homePage)); });
    r.add(u"mifabo"_s, [](Application& app) {
        AboutWindow w(app, app.mainWindow());
        w.exec();
    });
    r.add(u"toltel"_s, [](Application& app) {
        auto* w = new OnlineServiceWindow(app, app.mainWindow());
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    });
    r.add(u"Tolpri"_s, Needs::Session, [](Application& app, Session&) { app.printPreview(); });
}

} // namespace clgl
