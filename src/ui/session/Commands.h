#pragma once

#include <QHash>
#include <QString>

#include <functional>

namespace clgl {

class Application;

// What a command of the menus and the tool bar does, by its key.
using CommandHandler = std::function<void(Application&)>;

class CommandRegistry {
public:
    void add(const QString& key, CommandHandler h) { m_handlers.insert(key, std::move(h)); }
    const CommandHandler* find(const QString& key) const
    {
        auto it = m_handlers.constFind(key);
        return it == m_handlers.cend() ? nullptr : &it.value();
    }
    bool contains(const QString& key) const { return m_handlers.contains(key); }

private:
    QHash<QString, CommandHandler> m_handlers;
};

// Every subsystem wires the commands of its windows here; a command whose window does not exist yet
// is simply not registered.
void registerAllCommands(CommandRegistry& r);
void registerShellCommands(CommandRegistry& r);     // file, help, operators, account types
void registerProjectCommands(CommandRegistry& r);   // projects, warehouses, parties
void registerCatalogueCommands(CommandRegistry& r); // catalogue, templates, mix ratios
void registerStockCommands(CommandRegistry& r);     // receipts, issues
void registerReportCommands(CommandRegistry& r);    // reports
void registerRentalCommands(CommandRegistry& r);    // leases, returns, the rental query

} // namespace clgl
