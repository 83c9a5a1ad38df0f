#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace clgl {

class Database;
struct Session;

// Account types (`stlx`) and their command rights (`stkz`) on the command catalogue (`stcd`). Every
// change checks the rights of "mifzhlx" first.

struct AccountType {
    int lb = 0;
    QString mc;
    int fw = 1; // 0 "所有工程", 1 "所辖工程"
};

// One row of the rights grid: an offered command of the catalogue.
struct RightsGridRow {
    int id = 0;  // stcd.id
    int id1 = 0; // the menu it belongs to; 0 for a menu
    QString mc;
    QString cd;
    QString note;
    int zt = 1;
    QString fl;
};

// The rights of one account type on one command.
struct CommandRights {
    bool xs = false;
    bool add = false; // stkz.new
    bool edit = false;
    bool zf = false;
    bool del = false;
    bool operator==(const CommandRights&) const = default;
};

// The account-type tree: every type but the administrator type 0.
std::vector<AccountType> accountTypes(Database& db);
std::optional<AccountType> accountType(Database& db, int lb);
// The offered commands in grid order.
std::vector<RightsGridRow> rightsGridRows(Database& db);

// Selecting a type: creates its rows from the catalogue for every command it has none for (all of them the
// first time, the newer commands for an older type; shown = always-available commands, no rights); returns
// how many rows were created. Nothing for an operator who may not change account types.
int ensureRights(Session& s, int lb);
// The type's rights by command id (stcd.id).
QHash<int, CommandRights> loadRights(Database& db, int lb);

// A changed check box of one grid row: the command's rights, its parent menu's "shown" (when the menu
// is a row of the grid) and the "shown" of every command with the same caption. False when refused.
bool setCommandRights(Session& s, int lb, int commandId, const CommandRights& rights);
// "全部选中" / "全部取消": asks, then writes every grid row. False when refused or not confirmed.
bool setAllRights(Session& s, int lb, bool grant);

// The name dialog: a new type, or a new name and scope of a type (the name only when not empty).
// The new type's id, or 0 when refused.
int addAccountType(Session& s, const QString& name, int fw);
bool renameAccountType(Session& s, int lb, const QString& name, int fw);
// "删除类型": refused while operators have the type; asks; deletes the type and its rights.
bool deleteAccountType(Session& s, int lb);

} // namespace clgl
