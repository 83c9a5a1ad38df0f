// The commands of the shell: exit, help, the about and online-service windows, the print preview,
// the password change, operators and account types.
#include "ui/operators/AccountTypeWindow.h"
#include "ui/operators/OperatorsWindow.h"
#include "ui/operators/PasswordWindow.h"
#include "ui/session/AboutWindow.h"
#include "ui/session/Application.h"
#include "ui/session/Commands.h"
#include "ui/session/MainWindow.h"

using namespace Qt::StringLiterals;

namespace clgl {

void registerShellCommands(CommandRegistry& r)
{
    // The menu key and the tool-bar key share one exit handler.
    auto exit = [](Application& app) { app.exitCommand(); };
    r.add(u"mifexit"_s, exit);
    r.add(u"tolexit"_s, exit);

    // Registers tolsp1 to tolsp4; for example, tolsp3 opens vcd3.exe from the program folder.
    for (int n = 1; n <= 4; ++n) {
        r.add(u"tolsp%1"_s.arg(n),
              [n](Application& app) { app.openProgramFile(u"vcd%1.exe"_s.arg(n), u"没有找到教程文件!"_s); });
    }
    r.add(u"mifhelp"_s, [](Application& app) { app.openProgramFile(u"help.chm"_s, u"没有找到帮助文件!"_s); });
    r.add(u"mifurl"_s, [](Application& app) { app.openUrl(QUrl(app.site().homePage)); });
    r.add(u"mifabo"_s, [](Application& app) {
        // Modal, and lives on the stack until it is closed.
        AboutWindow w(app, app.mainWindow());
        w.exec();
    });
    r.add(u"toltel"_s, [](Application& app) {
        // Modeless, so it lives on the heap and deletes itself when closed.
        auto* w = new OnlineServiceWindow(app, app.mainWindow());
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    });
    r.add(u"Tolpri"_s, [](Application& app) { app.printPreview(); });

    r.add(u"mifgmm"_s, [](Application& app) {
        // Commands that need the session do nothing while there is none.
        if (!app.session())
            return;
        PasswordWindow w(*app.session(), app.mainWindow());
        w.exec();
    });
    r.add(u"mifczy"_s, [](Application& app) {
        if (!app.session())
            return;
        OperatorsWindow w(*app.session(), app.mainWindow());
        w.exec();
    });
    r.add(u"mifzhlx"_s, [](Application& app) {
        if (!app.session())
            return;
        // An open account-type window is reused, and the new one is deleted.
        app.showMdiChild(new AccountTypeWindow(*app.session()));
    });
}

} // namespace clgl
