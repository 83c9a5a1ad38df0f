/*
 * A registry of commands by key. Each Command holds its key, an optional tool-bar key, the least
 * session state it needs, a runner and a window object name. Exact keys map to indexes in
 * m_commands; prefixes are searched in registration order only when no exact key matches. run
 * checks the needs against the session and then passes a prefixed command the rest of the key.
 * programCommands builds one registry, on first use, from every subsystem's registrations.
 */
#include "ui/shell/Commands.h"

#include "session/Session.h"
#include "ui/shell/Application.h"

#include <QtGlobal>

namespace clgl {

namespace {
bool satisfied(Needs needs, const Session* s)
{
    switch (needs) {
    case Needs::Nothing:
        return true;
    case Needs::Session:
        return s && s->signedIn();
    case Needs::Project:
        return s && s->signedIn() && s->projectOpen();
    }
    // Reached only by a value outside the enum, which is never satisfied.
    return false;
}

// Session handlers and window factories are handed the session: they need one at least.
Needs atLeastSession(Needs needs)
{
    // These handlers dereference app.session(), and satisfied guarantees it is non-null for
    // Session and Project.
    return needs == Needs::Nothing ? Needs::Session : needs;
}
} // namespace

void CommandRegistry::insert(Command c)
{
    // The index is taken before push_back, so it is the new command's position. The key and the
    // tool-bar key both point to it.
    const size_t index = m_commands.size();
    for (const QString& k : {c.key, c.toolBarKey}) {
        if (k.isEmpty())
            continue;
        if (m_byKey.contains(k))
            qWarning("command %s registered twice; the later one is kept", qPrintable(k));
        // On a duplicate, the earlier command stays in m_commands but can no longer be reached by
        // that key.
        m_byKey.insert(k, index);
    }
    m_commands.push_back(std::move(c));
}

void CommandRegistry::add(const QString& key, CommandHandler h, const QString& toolBarKey)
{
    // A plain handler ignores the rest of the key, and Needs::Nothing lets it run without a
    // session.
    insert({key, toolBarKey, Needs::Nothing, [h = std::move(h)](Application& app, const QString&) { h(app); }, {}});
}

void CommandRegistry::add(const QString& key, Needs needs, SessionHandler h, const QString& toolBarKey)
{
    insert({key,
            toolBarKey,
            atLeastSession(needs),
            [h = std::move(h)](Application& app, const QString&) { h(app, *app.session()); },
            {}});
}

void CommandRegistry::addWindow(const QString& key, Needs needs, MdiWindow w, const QString& toolBarKey)
{
    const QString name = w.objectName;
    insert({key, toolBarKey, atLeastSession(needs),
            [w = std::move(w)](Application& app, const QString&) { app.showWindow(w); }, name});
}

void CommandRegistry::addPrefix(const QString& prefix, Needs needs,
                                std::function<void(Application&, Session&, const QString&)> h)
{
    // Prefixes stay out of m_byKey, so keys() does not list them.
    m_prefixes.emplace_back(prefix, m_commands.size());
    m_commands.push_back({prefix,
                          {},
                          atLeastSession(needs),
                          [h = std::move(h)](Application& app, const QString& rest) { h(app, *app.session(), rest); },
                          {}});
}

const Command* CommandRegistry::find(const QString& key) const
{
    if (key.isEmpty())
        return nullptr;
    const auto it = m_byKey.constFind(key);
    if (it != m_byKey.cend())
        return &m_commands[it.value()];
    for (const auto& [prefix, index] : m_prefixes) {
        // The key must be strictly longer than the prefix: with prefix "ab", "ab7" matches with
        // the rest "7", but "ab" alone does not. The first matching prefix registered wins.
        if (key.size() > prefix.size() && key.startsWith(prefix))
            return &m_commands[index];
    }
    return nullptr;
}

bool CommandRegistry::run(const QString& key, Application& app) const
{
    const Command* c = find(key);
    if (!c || !c->run || !satisfied(c->needs, app.session()))
        return false;
    // A key is treated as prefixed when it has no exact entry; its rest is the text after the
    // command's key.
    const bool prefixed = !m_byKey.contains(key);
    c->run(app, prefixed ? key.mid(c->key.size()) : QString());
    return true;
}

QStringList CommandRegistry::keys() const
{
    // Lists key and tool-bar key alike, in QHash order, which is unspecified.
    return m_byKey.keys();
}

void CommandRegistry::onSignedIn(CommandHandler h)
{
    m_signedIn.push_back(std::move(h));
}

void CommandRegistry::signedIn(Application& app) const
{
    // Hooks run in registration order.
    for (const CommandHandler& h : m_signedIn)
        h(app);
}

const CommandRegistry& programCommands()
{
    // Built once, on first use, and shared from then on.
    static const CommandRegistry r = [] {
        CommandRegistry c;
        registerAllCommands(c);
        return c;
    }();
    return r;
}

void registerAllCommands(CommandRegistry& r)
{
    registerShellCommands(r);
    registerOperatorCommands(r);
    registerProjectCommands(r);
    registerPartyCommands(r);
    registerCatalogueCommands(r);
    registerStockCommands(r);
    registerReturnCommands(r);
    registerReportCommands(r);
    registerServiceCommands(r);
    registerRentalCommands(r);
    registerPlanCommands(r);
    registerAnalysisCommands(r);
    registerSiteRecordCommands(r);
}

} // namespace clgl
