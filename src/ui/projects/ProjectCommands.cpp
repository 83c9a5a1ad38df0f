/*
 * Registers the project menu commands: opening a project, creating one, editing the open project's
 * details and managing warehouses. Each runs a modal dialog over the main window.
 */
#include "session/Session.h"
#include "ui/projects/ProjectDetailsWindow.h"
#include "ui/projects/ProjectOpener.h"
#include "ui/projects/WarehousesWindow.h"
#include "ui/shell/Application.h"
#include "ui/shell/Commands.h"
#include "ui/shell/MainWindow.h"

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
void projectDetails(Application& app, Session& s, ProjectDetailsWindow::Mode mode)
{
    // Details mode edits the session's open project; new mode passes 0 as no project exists yet.
    ProjectDetailsWindow w(s, &app, mode, mode == ProjectDetailsWindow::ProjectDetails ? s.project.ssgc : 0,
                           app.mainWindow());
    w.exec();
}
} // namespace

void registerProjectCommands(CommandRegistry& r)
{
    r.add(
        u"mifopen"_s, Needs::Session, [](Application& app, Session&) { showProjectWindow(app); }, u"tolopen"_s);
    r.add(u"mifnew"_s, Needs::Session,
          [](Application& app, Session& s) { projectDetails(app, s, ProjectDetailsWindow::NewProject); });
    // Registered with Needs::Project since it reads the open project's ssgc.
    r.add(u"mifsave"_s, Needs::Project,
          [](Application& app, Session& s) { projectDetails(app, s, ProjectDetailsWindow::ProjectDetails); });
    r.add(u"mifck"_s, Needs::Session, [](Application& app, Session& s) {
        WarehousesWindow w(s, app.mainWindow());
        w.exec();
    });
}

} // namespace clgl
