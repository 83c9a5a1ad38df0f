#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace clgl {

class Database;
struct Session;

// Operators (`stqx`), the password change and the operators of a project (`xmqx`). Every change
// checks the rights of the command it belongs to ("mifczy") first.

struct OperatorNode {
    int zhid = 0;
    QString zh;
};

struct AccountTypeItem {
    int lb = 0;
    QString mc;
};

// The operator as the operators window shows and saves it. The password is never read back: on a
// modification an empty password keeps the current one.
struct OperatorRecord {
    int zhid = 0;
    QString zh;
    QString password;
    int qslb = -1;
    QString note;
    bool sx = false;
};

enum class OperatorMode { New = 1, Edit = 2 };

// The operators tree: everyone but the signed-in operator and the reserved accounts "lumcl" and "xtw".
std::vector<OperatorNode> listOperators(Session& s);
// The account types of the type list, the administrator type 0 included.
std::vector<AccountTypeItem> operatorTypeList(Database& db);
// One operator of the tree (nothing for an operator the tree does not list).
std::optional<OperatorRecord> loadOperator(Session& s, int zhid);

// "确定": checks in order and saves; the operator's id, or 0 when refused (the reason was told).
int saveOperator(Session& s, OperatorMode mode, const OperatorRecord& record);
// "删除": asks, then deletes the operator and the operator's project rights; true when deleted.
bool deleteOperator(Session& s, int zhid);

// What the password change did, so that the window can clear the right boxes.
enum class PasswordChange { Changed, Incomplete, WrongOld, Mismatch, SameAsCurrent, Cancelled };
// The signed-in operator changes his own password (old, new, confirmation). The remembered sign-in
// token is dropped with the old password.
PasswordChange changePassword(Session& s, const QString& oldPassword, const QString& newPassword,
                              const QString& confirmation);

// One operator of a project, a row of the operators-of-a-project grid.
struct ProjectOperator {
    int zhid = 0;
    QString zh;
    bool xjgc = false; // "允许新建工程"
    bool xgdj = false; // "允许修改单据"
    bool cwgn = false; // "允许财务处理"
};
std::vector<ProjectOperator> projectOperators(Database& db, int xmid);
// "保存": replaces the operators of the project with the rows that name an existing operator, in order;
// tells "配置成功". False when refused.
bool saveProjectOperators(Session& s, int xmid, const std::vector<ProjectOperator>& rows);
// The picked operators to add to a grid already holding `inGrid`, in order; each one already there is
// told ("选择的操作员已经存在,系统将跳过此项选择") and skipped, unknown ids are skipped.
std::vector<ProjectOperator> operatorsToAdd(Session& s, const QList<int>& inGrid, const QList<int>& picked);

// The operator picker: the operators in effect but the signed-in one and the reserved accounts.
std::vector<OperatorNode> pickableOperators(Session& s);
constexpr int kMaxPickedOperators = 99;
// True when one more operator may be checked; otherwise tells "已达选择最大值".
bool mayPickAnother(Session& s, int alreadyPicked);

} // namespace clgl
