#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace clgl {

class Database;

// What the main window shows of its menus and tool bar: the state every step of the menu build works
// on. Tools are numbered as in menuEntries() (separators have no unique key).
struct MenuState {
    std::vector<bool> tools;          // by index into menuEntries()
    QHash<QString, bool> menus;       // menu-bar tools by key
    bool toolBar = false;             // the band "tolbar"
    QHash<QString, QString> captions; // captions changed from the layout's, by key
    QString windowCaption;            // empty: unchanged

    bool toolVisible(const QString& key) const;
    bool menuVisible(const QString& menuKey) const { return menus.value(menuKey, false); }
    // Hides or shows the tool with this key in the band (the menu-bar tool when the band is "barmenu").
    // Unknown keys and keys of another band are ignored.
    void setTool(const QString& band, const QString& key, bool visible);
    void setToolById(const QString& band, int id, bool visible);
    void setAll(bool visible);
};

// The caption of the main window before any project is open.
QString mainFormCaption();

// Start-up: only "打开工程" and "退出系统" of "文件"; no tool bar; the caption says no project is open.
MenuState startupMenuState();
// `menuset` form 1, after the sign-in: the administrator's menus for type 0, else unchanged.
void menusetForm1(MenuState& state, int qslb, const QString& appTitle);
// `menuset` form 2, after a project was opened: everything but "管理员功能", less what the account
// type's rights hide (keys starting with "tool" name the tool after those letters), less the five
// site-record entries when the type has no row for "mifdyd" at all.
void menusetForm2(MenuState& state, Database& db, int qslb);

// The keys a person sees: each visible menu of the menu bar followed by its visible entries, then
// the visible tool-bar buttons as "tolbar:" + key (only while the tool bar is shown).
QStringList visibleKeys(const MenuState& state);
// The visible keys for an account type after form 1 (form 1) or after forms 1 and 2 (form 2).
QStringList visibleKeysFor(Database& db, int qslb, int form);

// `reportmenu`: the reports of the menu "报表输出" in order; empty = keep the menu as it is.
struct ReportMenuItem {
    QString key; // "Report-" + bbid
    QString caption;
};
std::vector<ReportMenuItem> reportMenu(Database& db);
// The report id of a "Report-" key; empty when the key is not one.
QString reportIdOfKey(const QString& key);

} // namespace clgl
