#pragma once

#include "session/MenuLayout.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace clgl {

class Database;

// One row of the command catalogue `stcd`.
struct CommandRow {
    int id = 0;   // the tool id of the command
    int id1 = 0;  // stcd id of the menu-bar menu it belongs to; 0 for a menu-bar menu
    QString mc;   // caption in the rights grid
    QString cd;   // command key; tool-bar tools carry the prefix "tool" ("tooltolrkd")
    QString note; // description in the rights grid
    int zt = 1;   // 0 always available, -1 never offered, 1 offered in the rights grid
    QString fl;   // band that holds the tool ("barmenu" for the menus themselves)
    int stlb = 1;
    int sortid = 0; // order in the rights grid
};

// One row of the report catalogue `stbb` (the templates are written elsewhere).
struct ReportRow {
    int bbid = 0;
    QString bbmc;
    int bbtype = 0; // -3: listed in the report menu; 0: opened by name from a window
    int bbsort = 0;
};

// States of a command in the catalogue.
constexpr int kCommandAlwaysAvailable = 0;
constexpr int kCommandOffered = 1;
constexpr int kCommandNeverOffered = -1;

// The commands of the main window's menu bar, menus and tool bar, in rights-grid order.
std::vector<CommandRow> commandCatalogue();
// Writes the command list into stcd; with onlyMissing, only the commands it does not hold yet.
void insertCommandRows(Database& db, bool onlyMissing);
// Every report a window asks for by name, then the reports of the report menu.
std::vector<ReportRow> reportCatalogue();

// Writes the starter catalogue of template `mbid`: the material classes, the category tree and
// the materials, creating the tables material, materialx and stfl when they are missing. One
// transaction. Does nothing when the template already holds categories, materials or classes.
// Category ids continue after the largest one in use; material ids are 1, 2, 3 … within the
// template; the material classes 1 to 5 are written when no template uses those ids yet.
void writeStarterCatalogue(Database& db, int mbid);
int starterMaterialCount();
QStringList starterTopCategories();

} // namespace clgl
