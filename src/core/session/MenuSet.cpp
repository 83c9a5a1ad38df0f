// The menu build of the main window as data, so that the window and the scripting entry agree.
#include "session/MenuSet.h"

#include "db/Database.h"
#include "session/MenuLayout.h"

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// reportMenu builds keys as this prefix plus the report's bbid ("Report-12"), and reportIdOfKey
// takes the bbid back out.
const QString kReportPrefix = u"Report-"_s;

// stkz stores tool-bar keys with the prefix ("tooltolrkd" becomes "tolrkd"). Keys without the
// prefix pass through unchanged.
QString withoutToolPrefix(const QString& key)
{
    return key.startsWith(toolKeyPrefix()) ? key.mid(toolKeyPrefix().size()) : key;
}
} // namespace

// Scans every band for the first entry with this key. An index past the end of tools, for example
// before setAll, counts as hidden.
bool MenuState::toolVisible(const QString& key) const
{
    const auto& entries = menuEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].key == key)
            return i < tools.size() && tools[i];
    }
    return false;
}

// For the menu-bar band, only keys already in menus change, so setAll must fill menus first. For
// other bands, every entry of that band with this key changes. An empty key matches nothing, so
// unkeyed separators are left alone.
void MenuState::setTool(const QString& band, const QString& key, bool visible)
{
    if (band == menuBarBand()) {
        if (menus.contains(key))
            menus[key] = visible;
        return;
    }
    const auto& entries = menuEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!key.isEmpty() && entries[i].key == key && entries[i].band == band)
            tools[i] = visible;
    }
}

// The only way to reach unkeyed separators. The band check matters because ids repeat across
// bands.
void MenuState::setToolById(const QString& band, int id, bool visible)
{
    const auto& entries = menuEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].id == id && entries[i].band == band)
            tools[i] = visible;
    }
}

// Sizes tools to match menuEntries(). setTool and setToolById index tools directly, so this must
// run before them.
void MenuState::setAll(bool visible)
{
    tools.assign(menuEntries().size(), visible);
    for (const MenuBarItem& m : menuBarItems())
        menus[m.key] = visible;
}

QString mainFormCaption()
{
    return u"青杉工程项目材料管理  当前工程:"_s;
}

MenuState startupMenuState()
{
    MenuState st;
    st.setAll(false);
    st.toolBar = false;
    const QString file = u"popfile"_s;
    st.menus[u"mnufile"_s] = true;
    st.setTool(file, u"mifopen"_s, true);
    st.setTool(file, u"mifexit"_s, true);
    st.windowCaption = mainFormCaption() + u"(当前未打开工程)"_s;
    return st;
}

void menusetForm1(MenuState& st, int qslb, const QString& appTitle)
{
    // Only qslb 0 gets the administrator menus. Any other value leaves the startup state as it
    // was.
    if (qslb != 0)
        return;
    const QString file = u"popfile"_s;
    for (const char* m : {"mnufile", "mnufile5", "mnufile6", "mnufile8"})
        st.menus[QString::fromLatin1(m)] = true;
    // "数据备份" too: the system administrator backs up and restores the database from his own menu.
    for (const char* k : {"mifnew", "mifopen", "mifsaveas", "mifexit"})
        st.setTool(file, QString::fromLatin1(k), true);
    // These ids are the three separators of the file menu, which have no key.
    for (int id : {73, 74, 75})
        st.setToolById(file, id, true);
    st.captions[u"mifopen"_s] = u"工程管理"_s;
    st.setTool(u"pop5"_s, u"mifgmm"_s, true);
    for (const char* k : {"mifck", "mifzhlx", "mifczy", "mifmb", "mifzcx", "mifrz"})
        st.setTool(u"pop6"_s, QString::fromLatin1(k), true);
    const QString help = u"pop8"_s;
    for (const char* k : {"tolsp1", "tolsp2", "tolsp3", "tolsp4", "mifhelp", "mifurl", "mifabo"})
        st.setTool(help, QString::fromLatin1(k), true);
    st.setToolById(help, 107, true);
    st.setToolById(statusBand(), statusToolId(), true);
    st.windowCaption = appTitle + u"--系统管理员操作"_s;
}

void menusetForm2(MenuState& st, Database& db, int qslb)
{
    // Starts again from everything visible, which replaces whatever menusetForm1 set in menus and
    // tools.
    st.setAll(true);
    st.menus[u"mnufile6"_s] = false;
    const QVariantMap lb{{u"lb"_s, qslb}, {u"tb"_s, toolBarBand()}};
    // Each row with xs = 0 and mr = 0 hides one tool. Its fl names the band and its cd names the
    // key, trimmed.
    for (const Row& r : db.rows(u"SELECT cd, mc, fl FROM stkz WHERE qslb = :lb AND xs = 0 AND mr = 0 "
                                "AND fl <> :tb AND stlb = 1"_s,
                                lb)) {
        st.setTool(r.value(u"fl"_s).toString().trimmed(), withoutToolPrefix(r.value(u"cd"_s).toString().trimmed()),
                   false);
    }
    for (const Row& r : db.rows(u"SELECT cd, mc FROM stkz WHERE qslb = :lb AND xs = 0 AND mr = 0 "
                                "AND fl = :tb AND stlb = 1"_s,
                                lb)) {
        st.setTool(toolBarBand(), withoutToolPrefix(r.value(u"cd"_s).toString().trimmed()), false);
    }
    st.toolBar = true;
    st.setToolById(statusBand(), statusToolId(), true);
    // Only whether such a row exists counts, not its xs value. If there is none, the five
    // site-record entries of pop2 stay hidden.
    const bool hasSiteRecords = db.row(u"SELECT xs FROM stkz WHERE qslb = :lb AND stlb = 1 AND cd = :cd"_s,
                                       {{u"lb"_s, qslb}, {u"cd"_s, u"mifdyd"_s}})
                                    .has_value();
    if (!hasSiteRecords) {
        for (const char* k : {"mifdyd", "mifflqd", "mifdlgc", "mifdljl", "mifdtmx"})
            st.setTool(u"pop2"_s, QString::fromLatin1(k), false);
    }
}

// Output order is each visible menu's key followed by its visible keyed entries, then, while the
// tool bar shows, its keys as "tolbar:tolrkd".
QStringList visibleKeys(const MenuState& st)
{
    QStringList out;
    const auto& entries = menuEntries();
    for (const MenuBarItem& m : menuBarItems()) {
        if (!st.menuVisible(m.key))
            continue;
        out << m.key;
        for (size_t i = 0; i < entries.size(); ++i) {
            const MenuEntry& e = entries[i];
            if (e.band == m.band && !e.separator && !e.key.isEmpty() && st.tools[i])
                out << e.key;
        }
    }
    if (st.toolBar) {
        for (size_t i = 0; i < entries.size(); ++i) {
            const MenuEntry& e = entries[i];
            if (e.band == toolBarBand() && !e.separator && !e.key.isEmpty() && st.tools[i])
                out << toolBarBand() + QLatin1Char(':') + e.key;
        }
    }
    return out;
}

// For form 2 or above, menusetForm2 resets every tool and menu, so the result does not depend on
// what menusetForm1 set.
QStringList visibleKeysFor(Database& db, int qslb, int form)
{
    MenuState st = startupMenuState();
    menusetForm1(st, qslb, QString());
    if (form >= 2)
        menusetForm2(st, db, qslb);
    return visibleKeys(st);
}

std::vector<ReportMenuItem> reportMenu(Database& db)
{
    std::vector<ReportMenuItem> out;
    // Only reports with bbtype -3 appear, ordered by bbsort. Both fields are trimmed.
    for (const Row& r : db.rows(u"SELECT bbid, bbmc, bbtype FROM stbb WHERE bbtype = -3 ORDER BY bbsort"_s))
        out.push_back(
            {kReportPrefix + r.value(u"bbid"_s).toString().trimmed(), r.value(u"bbmc"_s).toString().trimmed()});
    return out;
}

QString reportIdOfKey(const QString& key)
{
    // indexOf finds the prefix anywhere in the key ("toolReport-7" gives "7"). A key without it
    // gives an empty id.
    const int at = key.indexOf(kReportPrefix);
    return at < 0 ? QString() : key.mid(at + kReportPrefix.size());
}

} // namespace clgl
