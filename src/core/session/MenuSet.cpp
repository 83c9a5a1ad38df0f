// The menu build of the main window as data, so that the window and the scripting entry agree.
#include "session/MenuSet.h"

#include "db/Database.h"
#include "db/DeliveredData.h"
#include "session/MenuLayout.h"

namespace clgl {

namespace {
const QString kReportPrefix = QStringLiteral("Report-");

QString withoutToolPrefix(const QString& key)
{
    return key.startsWith(toolKeyPrefix()) ? key.mid(toolKeyPrefix().size()) : key;
}
} // namespace

bool MenuState::toolVisible(const QString& key) const
{
    const auto& entries = menuEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].key == key)
            return i < tools.size() && tools[i];
    }
    return false;
}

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

void MenuState::setToolById(const QString& band, int id, bool visible)
{
    const auto& entries = menuEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].id == id && entries[i].band == band)
            tools[i] = visible;
    }
}

void MenuState::setAll(bool visible)
{
    tools.assign(menuEntries().size(), visible);
    for (const MenuBarItem& m : menuBarItems())
        menus[m.key] = visible;
}

QString mainFormCaption()
{
    return QStringLiteral("青杉工程项目材料管理  当前工程:");
}

MenuState startupMenuState()
{
    MenuState st;
    st.setAll(false);
    st.toolBar = false;
    const QString file = QStringLiteral("popfile");
    st.menus[QStringLiteral("mnufile")] = true;
    st.setTool(file, QStringLiteral("mifopen"), true);
    st.setTool(file, QStringLiteral("mifexit"), true);
    st.windowCaption = mainFormCaption() + QStringLiteral("(当前未打开工程)");
    return st;
}

void menusetForm1(MenuState& st, int qslb, const QString& appTitle)
{
    if (qslb != 0)
        return;
    const QString file = QStringLiteral("popfile");
    for (const char* m : {"mnufile", "mnufile5", "mnufile6", "mnufile8"})
        st.menus[QString::fromLatin1(m)] = true;
    for (const char* k : {"mifnew", "mifopen", "mifexit"})
        st.setTool(file, QString::fromLatin1(k), true);
    for (int id : {73, 74, 75})
        st.setToolById(file, id, true);
    st.captions[QStringLiteral("mifopen")] = QStringLiteral("工程管理");
    st.setTool(QStringLiteral("pop5"), QStringLiteral("mifgmm"), true);
    for (const char* k : {"mifck", "mifzhlx", "mifczy", "mifmb", "mifzcx"})
        st.setTool(QStringLiteral("pop6"), QString::fromLatin1(k), true);
    const QString help = QStringLiteral("pop8");
    for (const char* k : {"tolsp1", "tolsp2", "tolsp3", "tolsp4", "mifhelp", "mifurl", "mifabo"})
        st.setTool(help, QString::fromLatin1(k), true);
    st.setToolById(help, 107, true);
    st.setToolById(statusBand(), statusToolId(), true);
    st.windowCaption = appTitle + QStringLiteral("--系统管理员操作");
}

void menusetForm2(MenuState& st, Database& db, int qslb)
{
    st.setAll(true);
    st.menus[QStringLiteral("mnufile6")] = false;
    const QVariantMap lb{{QStringLiteral("lb"), qslb}, {QStringLiteral("tb"), toolBarBand()}};
    for (const Row& r : db.rows(QStringLiteral("SELECT cd, mc, fl FROM stkz WHERE qslb = :lb AND xs = 0 AND mr = 0 "
                                               "AND fl <> :tb AND stlb = 1"),
                                lb)) {
        st.setTool(r.value(QStringLiteral("fl")).toString().trimmed(),
                   withoutToolPrefix(r.value(QStringLiteral("cd")).toString().trimmed()), false);
    }
    for (const Row& r : db.rows(QStringLiteral("SELECT cd, mc FROM stkz WHERE qslb = :lb AND xs = 0 AND mr = 0 "
                                               "AND fl = :tb AND stlb = 1"),
                                lb)) {
        st.setTool(toolBarBand(), withoutToolPrefix(r.value(QStringLiteral("cd")).toString().trimmed()), false);
    }
    st.toolBar = true;
    st.setToolById(statusBand(), statusToolId(), true);
    const bool hasSiteRecords = db.row(QStringLiteral("SELECT xs FROM stkz WHERE qslb = :lb AND stlb = 1 AND cd = :cd"),
                                       {{QStringLiteral("lb"), qslb}, {QStringLiteral("cd"), QStringLiteral("mifdyd")}})
                                    .has_value();
    if (!hasSiteRecords) {
        for (const char* k : {"mifdyd", "mifflqd", "mifdlgc", "mifdljl", "mifdtmx"})
            st.setTool(QStringLiteral("pop2"), QString::fromLatin1(k), false);
    }
}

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
    for (const Row& r :
         db.rows(QStringLiteral("SELECT bbid, bbmc, bbtype FROM stbb WHERE bbtype = -3 ORDER BY bbsort")))
        out.push_back({kReportPrefix + r.value(QStringLiteral("bbid")).toString().trimmed(),
                       r.value(QStringLiteral("bbmc")).toString().trimmed()});
    return out;
}

QString reportIdOfKey(const QString& key)
{
    const int at = key.indexOf(kReportPrefix);
    return at < 0 ? QString() : key.mid(at + kReportPrefix.size());
}

} // namespace clgl
