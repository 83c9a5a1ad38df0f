// The commands of the shell: exit, help, the about and online-service windows, the print preview,
// the password change, operators and account types.
#include "ui/operators/AccountTypeWindow.h"
#include "ui/operators/OperatorsWindow.h"
#include "ui/operators/PasswordWindow.h"
#include "ui/session/AboutWindow.h"
#include "ui/session/Application.h"
#include "ui/session/Commands.h"
#include "ui/session/MainWindow.h"

namespace clgl {

void registerShellCommands(CommandRegistry& r)
{
    auto exit = [](Application& app) { app.exitCommand(); };
    r.add(QStringLiteral("mifexit"), exit);
    r.add(QStringLiteral("tolexit"), exit);

    for (int n = 1; n <= 4; ++n) {
        r.add(QStringLiteral("tolsp%1").arg(n), [n](Application& app) {
            app.openProgramFile(QStringLiteral("vcd%1.exe").arg(n), QStringLiteral("没有找到教程文件!"));
        });
    }
    r.add(QStringLiteral("mifhelp"), [](Application& app) {
        app.openProgramFile(QStringLiteral("help.chm"), QStringLiteral("没有找到帮助文件!"));
    });
    r.add(QStringLiteral("mifurl"), [](Application& app) { app.openUrl(QUrl(app.site().homePage)); });
    r.add(QStringLiteral("mifabo"), [](Application& app) {
        AboutWindow w(app, app.mainWindow());
        w.exec();
    });
    r.add(QStringLiteral("toltel"), [](Application& app) {
        auto* w = new OnlineServiceWindow(app, app.mainWindow());
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    });
    r.add(QStringLiteral("Tolpri"), [](Application& app) { app.printPreview(); });

    r.add(QStringLiteral("mifgmm"), [](Application& app) {
        if (!app.session())
            return;
        PasswordWindow w(*app.session(), app.mainWindow());
        w.exec();
    });
    r.add(QStringLiteral("mifczy"), [](Application& app) {
        if (!app.session())
            return;
        OperatorsWindow w(*app.session(), app.mainWindow());
        w.exec();
    });
    r.add(QStringLiteral("mifzhlx"), [](Application& app) {
        if (!app.session())
            return;
        app.showMdiChild(new AccountTypeWindow(*app.session()));
    });
}

} // namespace clgl
