// The commands of the operators: the password change, operators and account types.
#include "ui/operators/AccountTypeWindow.h"
#include "ui/operators/AuditLogWindow.h"
#include "ui/operators/OperatorsWindow.h"
#include "ui/operators/PasswordWindow.h"
#include "ui/shell/Application.h"
#include "ui/shell/Commands.h"
#include "ui/shell/MainWindow.h"

using namespace Qt::StringLiterals;

namespace clgl {

// Registers four commands that need a session. The password and operator dialogs are created on
// the stack and run modally over the main window with exec.
void registerOperatorCommands(CommandRegistry& r)
{
    r.add(u"mifgmm"_s, Needs::Session, [](Application& app, Session& s) {
        PasswordWindow w(s, app.mainWindow());
        w.exec();
    });
    r.add(u"mifczy"_s, Needs::Session, [](Application& app, Session& s) {
        OperatorsWindow w(s, app.mainWindow());
        w.exec();
    });
    // These two are registered as windows through addWindow, each with the object name that its
    // factory's window sets on itself.
    r.addWindow(u"mifrz"_s, Needs::Session,
                {u"FrmRZ"_s, [](Application&, Session& s) { return new AuditLogWindow(s); }});
    r.addWindow(u"mifzhlx"_s, Needs::Session,
                {u"Frmzh"_s, [](Application&, Session& s) { return new AccountTypeWindow(s); }});
}

} // namespace clgl
