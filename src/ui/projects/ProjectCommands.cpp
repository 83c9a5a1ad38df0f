#include "session/Session.h"
#include "ui/parties/DepartmentsWindow.h"
#include "ui/parties/PartiesWindow.h"
#include "ui/projects/FrmCK.h"
#include "ui/projects/Frminf.h"
#include "ui/projects/ProjectOpener.h"
#include "ui/session/Application.h"
#include "ui/session/Commands.h"
#include "ui/session/MainWindow.h"

namespace clgl {

namespace {
void projectDetails(Application& app, Frminf::Mode mode)
{
    Session* s = app.session();
    if (!s)
        return;
    s->callMode = mode;
    Frminf w(*s, &app, mode, app.mainWindow());
    w.exec();
}

void parties(Application& app, int group)
{
    Session* s = app.session();
    if (!s || !s->projectOpen())
        return;
    s->callMode = group;
    PartiesWindow w(*s, group, app.mainWindow());
    w.exec();
}
} // namespace

void registerProjectCommands(CommandRegistry& r)
{
    r.add(QStringLiteral("mifopen"), [](Application& app) { showProjectWindow(app); });
    r.add(QStringLiteral("tolopen"), [](Application& app) { showProjectWindow(app); });
    r.add(QStringLiteral("mifnew"), [](Application& app) { projectDetails(app, Frminf::NewProject); });
    r.add(QStringLiteral("mifsave"), [](Application& app) {
        if (app.session() && app.session()->projectOpen())
            projectDetails(app, Frminf::ProjectDetails);
    });
    r.add(QStringLiteral("mifck"), [](Application& app) {
        if (!app.session())
            return;
        FrmCK w(*app.session(), app.mainWindow());
        w.exec();
    });
    r.add(QStringLiteral("mifgys"), [](Application& app) { parties(app, 2); });
    r.add(QStringLiteral("mifbm"), [](Application& app) { parties(app, 0); });
    r.add(QStringLiteral("mifdep"), [](Application& app) {
        Session* s = app.session();
        if (!s || !s->projectOpen())
            return;
        DepartmentsWindow w(*s, app.mainWindow());
        w.exec();
    });
}

} // namespace clgl
