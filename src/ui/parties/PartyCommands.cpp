// The commands of the parties: suppliers, staff and departments.
#include "session/Session.h"
#include "ui/parties/PartiesWindow.h"
#include "ui/shell/Application.h"
#include "ui/shell/Commands.h"
#include "ui/shell/MainWindow.h"
#include "ui/widgets/DepartmentsWindow.h"

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// Builds a handler for one payee group. It stores the group in s.callMode and then shows
// PartiesWindow modally over the main window.
SessionHandler parties(int group)
{
    return [group](Application& app, Session& s) {
        s.callMode = group;
        PartiesWindow w(s, group, app.mainWindow());
        w.exec();
    };
}
} // namespace

void registerPartyCommands(CommandRegistry& r)
{
    // Group 2 opens the suppliers and group 0 opens the staff; both commands need an open project.
    r.add(u"mifgys"_s, Needs::Project, parties(2));
    r.add(u"mifbm"_s, Needs::Project, parties(0));
    // The departments command needs an open project too and shows DepartmentsWindow modally.
    r.add(u"mifdep"_s, Needs::Project, [](Application& app, Session& s) {
        DepartmentsWindow w(s, app.mainWindow());
        w.exec();
    });
}

} // namespace clgl
