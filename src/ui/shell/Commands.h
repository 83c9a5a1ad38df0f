#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

namespace clgl {

class Application;
struct Session;

// What a command of the menus and the tool bar does, by its key.
using CommandHandler = std::function<void(Application&)>;
// A command that runs with the signed-in session.
using SessionHandler = std::function<void(Application&, Session&)>;
// Builds the window of a command; called only when no window of its object name is open.
using WindowFactory = std::function<QWidget*(Application&, Session&)>;

// What a command needs before it may run. The menus already hide what the operator may not reach;
// this also guards a key dispatched any other way (a tool-bar twin, the project opening, a test).
enum class Needs {
    Nothing, // the handler checks for itself
    Session, // a signed-in operator
    Project, // a signed-in operator with an open project
};

// A window shown inside the main window. The open one of the same object name is brought to the
// front; otherwise the factory builds it.
struct MdiWindow {
    QString objectName;
    WindowFactory create;
    bool maximised = false; // document windows open maximised
};

// One command: what it needs and what it does. Window commands keep their window's object name.
struct Command {
    QString key;
    QString toolBarKey; // the tool-bar twin that runs the same command, empty when none
    Needs needs = Needs::Nothing;
    std::function<void(Application&, const QString& rest)> run; // rest: the key after a prefix
    QString windowName;                                         // window commands only
};

class CommandRegistry {
public:
    // A command that checks for itself what it needs; toolBarKey names its tool-bar twin.
    void add(const QString& key, CommandHandler h, const QString& toolBarKey = {});
    // A command that runs only when what it needs is there (never without a session).
    void add(const QString& key, Needs needs, SessionHandler h, const QString& toolBarKey = {});
    // A window inside the main window.
    void addWindow(const QString& key, Needs needs, MdiWindow w, const QString& toolBarKey = {});
    // Every key that starts with prefix ("Report-"); the handler gets the rest of the key.
    void addPrefix(const QString& prefix, Needs needs,
                   std::function<void(Application&, Session&, const QString& rest)> h);

    // The command of a key (a tool-bar twin finds its command); nullptr when none is registered.
    const Command* find(const QString& key) const;
    bool contains(const QString& key) const { return find(key) != nullptr; }
    // Runs the command of a key when it is registered and what it needs is there; true when it ran.
    bool run(const QString& key, Application& app) const;
    // Every registered key and tool-bar twin (prefix commands not included).
    QStringList keys() const;

    // What a subsystem starts once an operator has signed in (the menus are built, the project window is
    // not open yet), in the order registered: the shell knows the subsystems only through this.
    void onSignedIn(CommandHandler h);
    void signedIn(Application& app) const;

private:
    void insert(Command c);

    std::vector<Command> m_commands;
    QHash<QString, size_t> m_byKey; // keys and tool-bar twins
    std::vector<std::pair<QString, size_t>> m_prefixes;
    std::vector<CommandHandler> m_signedIn;
};

// The registry of the program: every subsystem's commands.
const CommandRegistry& programCommands();

// Every subsystem wires the commands of its windows here; a command whose window does not exist yet
// is simply not registered, and the main window hides its menu entry and tool-bar button.
void registerAllCommands(CommandRegistry& r);
void registerShellCommands(CommandRegistry& r);     // file, help, the print preview
void registerOperatorCommands(CommandRegistry& r);  // the password change, operators, account types
void registerPartyCommands(CommandRegistry& r);     // suppliers, staff, departments
void registerProjectCommands(CommandRegistry& r);   // projects, warehouses
void registerCatalogueCommands(CommandRegistry& r); // catalogue, templates, mix ratios
void registerStockCommands(CommandRegistry& r);     // receipts, issues, the document query
void registerReturnCommands(CommandRegistry& r);    // returns to store, transfers, returns to suppliers
void registerReportCommands(CommandRegistry& r);    // reports
void registerServiceCommands(CommandRegistry& r);   // backup; the version check and the relay after sign-in
void registerRentalCommands(CommandRegistry& r);    // leases, returns, the rental query
void registerPlanCommands(CommandRegistry& r);      // budget, purchase and stock-level plans
void registerAnalysisCommands(CommandRegistry& r);  // stock query, stocktaking, usage, supply details, debts
// arrival records, inspections, issue lists, movement detail
void registerSiteRecordCommands(CommandRegistry& r);

} // namespace clgl
