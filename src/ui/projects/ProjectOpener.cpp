/*
 * Opens a project inside the running application and shows the project dialog. openProjectInApp
 * first asks the core openProject for the session values and rights. Only when that succeeds does
 * it close the previous project's windows, let Application::projectOpened rebuild the menus, apply
 * the project rights to the file tools and call the caller's hook. It then dispatches the receipt,
 * issue and return commands whose tools are visible at that point. Last come the reminder windows
 * and the overview.
 */
#include "ui/projects/ProjectOpener.h"

#include "projects/ProjectOpening.h"
#include "session/MenuLayout.h"
#include "session/Rights.h"
#include "session/SeatOptions.h"
#include "session/Session.h"
#include "ui/projects/ProjectsWindow.h"
#include "ui/shell/Application.h"
#include "ui/shell/MainWindow.h"
#include "ui/widgets/QueryWindow.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
void applyProjectRights(MainWindow* main, const ProjectRights& r)
{
    // With no rights row, the tools stay as projectOpened left them.
    if (!r.hasRow)
        return;
    main->setToolVisible(u"popfile"_s, u"mifnew"_s, r.xjgc);
    main->setToolVisible(u"popfile"_s, u"mifsave"_s, r.xjgc);
    main->setToolVisible(menuBarBand(), u"mnufile10"_s, r.cwgn);
}

bool toolVisible(MainWindow* main, const QString& key)
{
    // A key with no tool counts as hidden, so its command is not dispatched.
    QAction* a = main->tool(key);
    return a && a->isVisible();
}
} // namespace

bool openProjectInApp(Application& app, int xmid, const std::function<void()>& beforeWindows)
{
    Session* s = app.session();
    if (!s)
        return false;
    const OpenOutcome o = openProject(*s, xmid);
    // Returning before any window work keeps the previous project's windows open when the core
    // refused.
    if (!o.opened)
        return false;
    MainWindow* main = app.mainWindow();
    main->mdiArea()->closeAllSubWindows(); // the windows of the previous project
    app.projectOpened();
    applyProjectRights(main, o.rights);
    if (beforeWindows)
        beforeWindows();

    // The loop runs after the rights are applied, so visibility is read from the tools' current
    // state.
    for (const QString& key : {u"miffkd"_s, u"mifckd"_s, u"mifrkd"_s}) {
        if (toolVisible(main, key))
            app.dispatch(key);
    }
    // The reminders run after the three windows, so their windows are dispatched later.
    const ReminderOutcome r = runReminders(*s);
    if (r.openStockQuery) {
        app.dispatch(u"mifckc"_s);
        // The stock outside its levels is shown at once: the default query runs.
        if (auto* w = dynamic_cast<QueryWindow*>(app.findMdiChild(u"FrmKCCX"_s)))
            w->query();
    }
    if (r.openTransfers)
        app.dispatch(u"mifdb"_s);
    // The overview too when the seat asks for it and the account type may see it.
    if (overviewAtOpening(s->home) && rightValue(*s, u"mifgl"_s, u"xs"_s) != 0)
        app.dispatch(u"mifgl"_s);
    return true;
}

void showProjectWindow(Application& app, QWidget* parent)
{
    if (!app.session())
        return;
    // Without an explicit parent the dialog centres on the main window; exec blocks until it
    // closes.
    ProjectsWindow w(*app.session(), &app, parent ? parent : app.mainWindow());
    w.exec();
}

} // namespace clgl
