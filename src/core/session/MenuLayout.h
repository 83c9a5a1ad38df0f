#pragma once

#include <QString>

#include <vector>

namespace clgl {

// One tool of a band of the main window: a menu entry, a tool-bar button, a separator or the
// status tool. The key is the command key the main window dispatches on; a separator carries its
// id and, where it has one, its own key ("p2ig1"), else an empty key.
struct MenuEntry {
    QString key;
    int id = 0;
    QString caption; // menu caption; empty for separators and the status tool
    QString band;    // "popfile", "pop2", …, "tolbar", "Band9"
    bool separator = false;
    QString buttonText; // tool-bar buttons only: the text on the button (may differ from the caption)
};

// One menu of the menu bar "barmenu" and the band it opens.
struct MenuBarItem {
    QString key;
    int id = 0;
    QString caption;
    QString band;
};

// Name of the band that holds the menu-bar tools.
QString menuBarBand();
// Name of the tool-bar band.
QString toolBarBand();
// Prefix of the catalogue key of a tool-bar tool ("tooltolrkd").
QString toolKeyPrefix();
// Name of the status band and the id of its one tool.
QString statusBand();
int statusToolId();
// Band of the report menu; it has no fixed entries, the report catalogue fills it at run time.
QString reportMenuBand();

// The menus of the menu bar, left to right.
const std::vector<MenuBarItem>& menuBarItems();
// Every band's entries in menu-bar order (each band in its own order), then the tool bar's,
// then the status band's.
const std::vector<MenuEntry>& menuEntries();
// The entry with this key (keys are case-sensitive: the print button is "Tolpri");
// nullptr for an unknown or empty key.
const MenuEntry* findMenuEntry(const QString& key);
// The menu-bar menu with this key, nullptr when there is none.
const MenuBarItem* findMenuBarItem(const QString& key);
// The menu-bar menu that opens the given band, nullptr when none does (the tool bar, the status band).
const MenuBarItem* menuBarItemForBand(const QString& band);

} // namespace clgl
