/*
 * Maintains operators in stqx, their project assignments in xmqx, and the signed-in operator's own
 * password. listBinds supplies the signed-in operator's zhid and two reserved account names.
 * listOperators, pickableOperators and listed all exclude these, so the window can neither show,
 * modify nor delete them. Changes check a right of "mifczy" through checkqx, run inside one
 * Transaction, and record an audit entry before committing. Passwords are written only as
 * hashPassword results and compared through verifyPassword.
 */
#include "operators/OperatorService.h"

#include "audit/AuditTrail.h"
#include "db/Database.h"
#include "session/Numbering.h"
#include "session/Passwords.h"
#include "session/Rights.h"
#include "session/Session.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
const QString kCommand = u"mifczy"_s;

// Bind values shared by every query that hides the signed-in operator (me) and the reserved names
// (r1, r2).
QVariantMap listBinds(Session& s)
{
    return {{u"me"_s, s.zhid.toInt()}, {u"r1"_s, u"lumcl"_s}, {u"r2"_s, u"xtw"_s}};
}

// Turns each row's zhid and trimmed zh into a node, in query order.
std::vector<OperatorNode> nodes(Database& db, const QString& sql, const QVariantMap& binds)
{
    std::vector<OperatorNode> out;
    for (const Row& r : db.rows(sql, binds))
        out.push_back({r.value(u"zhid"_s).toInt(), r.value(u"zh"_s).toString().trimmed()});
    return out;
}

// An operator the operators window may show, modify and delete.
bool listed(Session& s, int zhid)
{
    // Copies the shared binds and adds the id under test. The count is nonzero only for an
    // existing row that is neither the current operator nor a reserved name.
    QVariantMap b = listBinds(s);
    b.insert(u"id"_s, zhid);
    return s.db.scalar(u"SELECT count(*) FROM stqx WHERE zhid = :id AND zhid <> :me AND zh <> :r1 AND "
                       "zh <> :r2"_s,
                       b)
               .toInt() > 0;
}

// Project flags are stored as -1 for true and 0 for false; projectOperators reads only -1 back as
// true.
int sqlFlag(bool b)
{
    return b ? -1 : 0;
}
} // namespace

std::vector<OperatorNode> listOperators(Session& s)
{
    return nodes(s.db, u"SELECT zhid, zh FROM stqx WHERE zhid <> :me AND zh <> :r1 AND zh <> :r2 ORDER BY zhid"_s,
                 listBinds(s));
}

std::vector<AccountTypeItem> operatorTypeList(Database& db)
{
    std::vector<AccountTypeItem> out;
    // Includes type 0, unlike accountTypes.
    for (const Row& r : db.rows(u"SELECT lb, mc FROM stlx ORDER BY lb"_s))
        out.push_back({r.value(u"lb"_s).toInt(), r.value(u"mc"_s).toString().trimmed()});
    return out;
}

std::optional<OperatorRecord> loadOperator(Session& s, int zhid)
{
    // An operator the tree hides, the signed-in one included, yields nothing even though its row
    // exists.
    if (!listed(s, zhid))
        return std::nullopt;
    const auto r = s.db.row(u"SELECT zhid, zh, qslb, note, sx FROM stqx WHERE zhid = :id"_s, {{u"id"_s, zhid}});
    if (!r)
        return std::nullopt;
    OperatorRecord o;
    o.zhid = zhid;
    o.zh = r->value(u"zh"_s).toString().trimmed();
    o.qslb = r->value(u"qslb"_s).toInt();
    o.note = r->value(u"note"_s).toString().trimmed();
    // sx is true only when stored as exactly 1; saveOperator writes 1 or 0.
    o.sx = r->value(u"sx"_s).toInt() == 1;
    return o;
}

int saveOperator(Session& s, OperatorMode mode, const OperatorRecord& in)
{
    // Inputs are trimmed, then the user name is cut to 40 characters and the note to 48. The
    // password is trimmed but not shortened.
    const QString zh = in.zh.trimmed().left(40);
    const QString password = in.password.trimmed();
    const QString note = in.note.trimmed().left(48);
    // New needs the new right and Edit the edit right. This is checked before any field is
    // validated.
    if (checkqx(s, kCommand, mode == OperatorMode::New ? u"new"_s : u"edit"_s) == 0)
        return 0;
    if (zh.isEmpty()) {
        s.prompt.info(u"请输入登录用户名!"_s);
        return 0;
    }
    // Only a new operator needs a password. On Edit, an empty one keeps the stored hash.
    if (password.isEmpty() && mode == OperatorMode::New) {
        s.prompt.info(u"请输入用户登录密码"_s);
        return 0;
    }
    // A negative qslb gives an invalid QVariant without querying. The refusal below applies to any
    // invalid result.
    const QVariant typeName =
        in.qslb < 0 ? QVariant() : s.db.scalar(u"SELECT mc FROM stlx WHERE lb = :lb"_s, {{u"lb"_s, in.qslb}});
    if (!typeName.isValid()) {
        s.prompt.info(u"请选择帐号类型"_s);
        return 0;
    }

    Transaction tx(s.db);
    // The type's name is copied into zhlb alongside the qslb id.
    QVariantMap v{{u"zh"_s, zh},
                  {u"lb"_s, in.qslb},
                  {u"zhlb"_s, typeName.toString().trimmed()},
                  {u"note"_s, note},
                  {u"sx"_s, in.sx ? 1 : 0}};
    int zhid = in.zhid;
    if (mode == OperatorMode::New) {
        // On New, any row with the same name refuses the save, including rows of hidden and
        // reserved accounts.
        if (s.db.row(u"SELECT zhid FROM stqx WHERE zh = :zh"_s, {{u"zh"_s, zh}})) {
            s.prompt.info(u"已有相同的用户名存在"_s);
            return 0;
        }
        zhid = nextid(s.db, u"zhid"_s, u"stqx"_s).toInt();
        v.insert(u"id"_s, zhid);
        v.insert(u"pw"_s, hashPassword(password));
        // A new operator starts with login 0, fwid 1 and an empty cn.
        s.db.exec(u"INSERT INTO stqx (zhid, zh, zhmm, qslb, zhlb, note, login, sx, fwid, cn) "
                  "VALUES (:id, :zh, :pw, :lb, :zhlb, :note, 0, :sx, 1, '')"_s,
                  v);
    } else {
        // Edit needs an operator the tree lists, so the signed-in and reserved accounts cannot be
        // changed here.
        if (zhid <= 0 || !listed(s, zhid)) {
            s.prompt.info(u"请先选择要修改的操作员"_s);
            return 0;
        }
        // The duplicate check excludes the operator's own row, so keeping the same name passes.
        if (s.db.scalar(u"SELECT count(zh) FROM stqx WHERE zh = :zh AND zhid <> :id"_s,
                        {{u"zh"_s, zh}, {u"id"_s, zhid}})
                .toInt() > 0) {
            s.prompt.info(u"已有相同的用户名存在"_s);
            return 0;
        }
        v.insert(u"id"_s, zhid);
        // Every edit also resets login to 0 and fwid to 1.
        s.db.exec(u"UPDATE stqx SET zh = :zh, note = :note, login = 0, sx = :sx, qslb = :lb, "
                  "zhlb = :zhlb, fwid = 1 WHERE zhid = :id"_s,
                  v);
        if (!password.isEmpty()) {
            // A new password also ends every remembered sign-in of the account.
            s.db.exec(u"UPDATE stqx SET zhmm = :pw, token = NULL WHERE zhid = :id"_s,
                      {{u"pw"_s, hashPassword(password)}, {u"id"_s, zhid}});
        }
    }
    // What the operator became, never the password: only whether it changed.
    recordAudit(s, {mode == OperatorMode::New ? u"新增操作员"_s : u"修改操作员"_s, zh,
                    QJsonObject{{u"type"_s, typeName.toString().trimmed()},
                                {u"inEffect"_s, in.sx},
                                {u"passwordChanged"_s, !password.isEmpty()}},
                    0, 0});
    tx.commit();
    // The new or edited operator's id. Every refusal above returns 0 instead.
    return zhid;
}

bool deleteOperator(Session& s, int zhid)
{
    // A hidden or nonexistent operator gets a warning before the right is even checked.
    if (zhid <= 0 || !listed(s, zhid)) {
        s.prompt.warn(u"请选择要删除的操作员."_s);
        return false;
    }
    if (checkqx(s, kCommand, u"del"_s) == 0)
        return false;
    // The name is read once for both the question and the audit entry.
    const QVariant name = s.db.scalar(u"SELECT zh FROM stqx WHERE zhid = :id"_s, {{u"id"_s, zhid}});
    if (!s.prompt.ask(u"您确定要删除["_s + name.toString().trimmed() + u"]这个操作员吗?"_s))
        return false;
    Transaction tx(s.db);
    const QVariantMap id{{u"id"_s, zhid}};
    s.db.exec(u"DELETE FROM stqx WHERE zhid = :id"_s, id);
    // The operator's project assignments are deleted together with the stqx row.
    s.db.exec(u"DELETE FROM xmqx WHERE zhid = :id"_s, id);
    recordAudit(s, {u"删除操作员"_s, name.toString().trimmed(), {}, 0, 0});
    tx.commit();
    return true;
}

PasswordChange changePassword(Session& s, const QString& oldPassword, const QString& newPassword,
                              const QString& confirmation)
{
    // All three inputs are trimmed. Each empty one returns Incomplete with its own message,
    // checked in the order old, new, confirmation.
    const QString oldPw = oldPassword.trimmed(), newPw = newPassword.trimmed(), confirm = confirmation.trimmed();
    if (oldPw.isEmpty()) {
        s.prompt.info(u"请输入原始密码"_s);
        return PasswordChange::Incomplete;
    }
    if (newPw.isEmpty()) {
        s.prompt.info(u"请输入新密码"_s);
        return PasswordChange::Incomplete;
    }
    if (confirm.isEmpty()) {
        s.prompt.info(u"请再输入一次新密码"_s);
        return PasswordChange::Incomplete;
    }
    const QVariantMap me{{u"id"_s, s.zhid.toInt()}};
    // The stored hash of the signed-in operator, found by s.zhid.
    const QString stored = s.db.scalar(u"SELECT zhmm FROM stqx WHERE zhid = :id"_s, me).toString().trimmed();
    // A session that is not signed in is reported the same way as a wrong old password.
    if (!s.signedIn() || !verifyPassword(oldPw, stored)) {
        s.prompt.info(u"旧密码输入错误,请重新输入"_s);
        return PasswordChange::WrongOld;
    }
    // Compared only after the old password has been verified.
    if (newPw != confirm) {
        s.prompt.info(u"新密码两次输入不一致,请重新输入"_s);
        return PasswordChange::Mismatch;
    }
    // At this point the confirmation equals the new password, so reusing the current password
    // returns SameAsCurrent.
    if (verifyPassword(confirm, stored)) {
        s.prompt.info(u"该用户名不能使用和其他用户相同的密码,请重新设定"_s);
        return PasswordChange::SameAsCurrent;
    }
    // Declining leaves the stored hash and token unchanged.
    if (!s.prompt.ask(u"密码将被重新修改,确定吗?"_s))
        return PasswordChange::Cancelled;
    s.db.exec(u"UPDATE stqx SET zhmm = :pw, token = NULL WHERE zhid = :id"_s,
              {{u"pw"_s, hashPassword(newPw)}, {u"id"_s, s.zhid.toInt()}});
    s.prompt.info(u"密码修改成功,下次登录请使用新密码!"_s);
    return PasswordChange::Changed;
}

std::vector<ProjectOperator> projectOperators(Database& db, int xmid)
{
    std::vector<ProjectOperator> out;
    // Rows come in sortid order; each flag is true only when stored as -1.
    for (const Row& r : db.rows(u"SELECT zh, xjgc, xgdj, cwgn, zhid, sortid FROM xmqx WHERE xmid = :x "
                                "ORDER BY sortid"_s,
                                {{u"x"_s, xmid}})) {
        ProjectOperator p;
        p.zhid = r.value(u"zhid"_s).toInt();
        p.zh = r.value(u"zh"_s).toString().trimmed();
        p.xjgc = r.value(u"xjgc"_s).toInt() == -1;
        p.xgdj = r.value(u"xgdj"_s).toInt() == -1;
        p.cwgn = r.value(u"cwgn"_s).toInt() == -1;
        out.push_back(p);
    }
    return out;
}

bool saveProjectOperators(Session& s, int xmid, const std::vector<ProjectOperator>& rows)
{
    // Only the edit right is checked; the rows themselves are not checked against any right.
    if (checkqx(s, kCommand, u"edit"_s) == 0)
        return false;
    Transaction tx(s.db);
    // All of the project's assignment rows are deleted first and the kept rows reinserted, so the
    // saved list replaces the stored one entirely.
    s.db.exec(u"DELETE FROM xmqx WHERE xmid = :x"_s, {{u"x"_s, xmid}});
    int sortid = 0;
    for (const ProjectOperator& p : rows) {
        // Rows with no id or a blank name, and rows whose operator is no longer in stqx, are
        // dropped without a message.
        if (p.zhid <= 0 || p.zh.trimmed().isEmpty())
            continue;
        const auto op = s.db.row(u"SELECT zhid, zh FROM stqx WHERE zhid = :id"_s, {{u"id"_s, p.zhid}});
        if (!op)
            continue;
        // zh is taken from stqx, not from the grid row. sortid counts only kept rows: if the first
        // and third of three rows are kept, they get 1 and 2. Each row takes its own nextid.
        s.db.exec(u"INSERT INTO xmqx (id, xmid, zhid, zh, xjgc, xgdj, cwgn, sortid, fwid) "
                  "VALUES (:id, :x, :zhid, :zh, :a, :b, :c, :sort, 1)"_s,
                  {{u"id"_s, nextid(s.db, u"id"_s, u"xmqx"_s).toInt()},
                   {u"x"_s, xmid},
                   {u"zhid"_s, p.zhid},
                   {u"zh"_s, op->value(u"zh"_s).toString().trimmed()},
                   {u"a"_s, sqlFlag(p.xjgc)},
                   {u"b"_s, sqlFlag(p.xgdj)},
                   {u"c"_s, sqlFlag(p.cwgn)},
                   {u"sort"_s, ++sortid}});
    }
    // The audit lists every submitted row, including ones skipped above.
    QJsonArray who;
    for (const ProjectOperator& p : rows)
        who.append(QJsonObject{{u"zhid"_s, p.zhid}, {u"xjgc"_s, p.xjgc}, {u"xgdj"_s, p.xgdj}, {u"cwgn"_s, p.cwgn}});
    recordAudit(s, {u"修改权限"_s, u"工程操作员"_s, QJsonObject{{u"operators"_s, who}}, xmid, 0});
    tx.commit();
    s.prompt.info(u"配置成功"_s);
    return true;
}

std::vector<ProjectOperator> operatorsToAdd(Session& s, const QList<int>& inGrid, const QList<int>& picked)
{
    std::vector<ProjectOperator> out;
    // have grows with each accepted id, so an id picked twice is reported and skipped the second
    // time.
    QList<int> have = inGrid;
    for (int id : picked) {
        const auto r = s.db.row(u"SELECT zhid, zh FROM stqx WHERE zhid = :id"_s, {{u"id"_s, id}});
        // Unknown ids are skipped before the duplicate check, with no message.
        if (!r)
            continue;
        if (have.contains(id)) {
            s.prompt.info(u"选择的操作员已经存在,系统将跳过此项选择"_s);
            continue;
        }
        have << id;
        ProjectOperator p;
        p.zhid = id;
        p.zh = r->value(u"zh"_s).toString().trimmed();
        out.push_back(p);
    }
    return out;
}

std::vector<OperatorNode> pickableOperators(Session& s)
{
    // Only operators with nonzero sx, minus the signed-in and reserved accounts.
    return nodes(s.db,
                 u"SELECT zhid, zh FROM stqx WHERE sx <> 0 AND zhid <> :me AND zh <> :r1 AND zh <> :r2 "
                 "ORDER BY zhid"_s,
                 listBinds(s));
}

bool mayPickAnother(Session& s, int alreadyPicked)
{
    // With kMaxPickedOperators at 99, 98 picked allows one more and 99 refuses.
    if (alreadyPicked < kMaxPickedOperators)
        return true;
    s.prompt.info(u"已达选择最大值"_s);
    return false;
}

} // namespace clgl
