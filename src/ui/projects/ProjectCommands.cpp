#include "session/Session.h"
#include "ui/parties/DepartmentsWindow.h"
#include "ui/parties/PartiesWindow.h"
#include "ui/projects/FrmCK.h"
#include "ui/projects/Frminf.h"
#include "ui/projects/ProjectOpener.h"
#include "ui/session/Application.h"
#include "ui/session/Commands.h"
#include "ui/session/MainWindow.h"

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
void projectDetails(Application& app, Frminf::Mode mode)
{
    Session* s = app.session();
    if (!s)
        return;
    Frminf w(*s, &app, mode, mode == Frminf::ProjectDetails ? s->project.ssgc : 0, app.mainWindow());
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
    r.add(u"mifopen"_s, [](Application& app) { showProjectWindow(app); });
    r.add(u"tolopen"_s, [](Application& app) { showProjectWindow(app); });
    r.add(u"mifnew"_s, [](Application& app) { projectDetails(app, Frminf::NewProject); });
    r.add(u"mifsave"_s, [](Application& app) {
        if (app.session() && app.session()->projectOpen())
            projectDetails(app, Frminf::ProjectDetails);
    });
    r.add(u"mifck"_s, [](Application& app) {
        if (!app.session())
            return;
        FrmCK w(*app.session(), app.mainWindow());
        w.exec();
    });
    r.add(u"mifgys"_s, [](Application& app) { parties(app, 2); });
    r.add(u"mifbm"_s, [](Application& app) { parties(app, 0); });
    r.add(u"mifdep"_s, [](Application& app) {
        Session* s = app.session();
        if (!s || !s->projectOpen())
            return;
        DepartmentsWindow w(*s, app.mainWindow());
        w.exec();
    });
}

} // namespace clgl
