#include "operators/OperatorService.h"

#include "db/Database.h"
#include "session/Numbering.h"
#include "session/Passwords.h"
#include "session/Rights.h"
#include "session/Session.h"

namespace clgl {

namespace {
const QString kCommand = QStringLiteral("mifczy");

QVariantMap listBinds(Session& s)
{
    return {{QStringLiteral("me"), s.zhid.toInt()},
            {QStringLiteral("r1"), QStringLiteral("lumcl")},
            {QStringLiteral("r2"), QStringLiteral("xtw")}};
}

std::vector<OperatorNode> nodes(Database& db, const QString& sql, const QVariantMap& binds)
{
    std::vector<OperatorNode> out;
    for (const Row& r : db.rows(sql, binds))
        out.push_back({r.value(QStringLiteral("zhid")).toInt(), r.value(QStringLiteral("zh")).toString().trimmed()});
    return out;
}

// An operator the operators window may show, modify and delete.
bool listed(Session& s, int zhid)
{
    QVariantMap b = listBinds(s);
    b.insert(QStringLiteral("id"), zhid);
    return s.db.scalar(QStringLiteral("SELECT count(*) FROM stqx WHERE zhid = :id AND zhid <> :me AND zh <> :r1 AND "
                                      "zh <> :r2"),
                       b)
               .toInt() > 0;
}

int sqlFlag(bool b)
{
    return b ? -1 : 0;
}
} // namespace

std::vector<OperatorNode> listOperators(Session& s)
{
    return nodes(
        s.db, QStringLiteral("SELECT zhid, zh FROM stqx WHERE zhid <> :me AND zh <> :r1 AND zh <> :r2 ORDER BY zhid"),
        listBinds(s));
}

std::vector<AccountTypeItem> operatorTypeList(Database& db)
{
    std::vector<AccountTypeItem> out;
    for (const Row& r : db.rows(QStringLiteral("SELECT lb, mc FROM stlx ORDER BY lb")))
        out.push_back({r.value(QStringLiteral("lb")).toInt(), r.value(QStringLiteral("mc")).toString().trimmed()});
    return out;
}

std::optional<OperatorRecord> loadOperator(Session& s, int zhid)
{
    if (!listed(s, zhid))
        return std::nullopt;
    const auto r = s.db.row(QStringLiteral("SELECT zhid, zh, qslb, note, sx FROM stqx WHERE zhid = :id"),
                            {{QStringLiteral("id"), zhid}});
    if (!r)
        return std::nullopt;
    OperatorRecord o;
    o.zhid = zhid;
    o.zh = r->value(QStringLiteral("zh")).toString().trimmed();
    o.qslb = r->value(QStringLiteral("qslb")).toInt();
    o.note = r->value(QStringLiteral("note")).toString().trimmed();
    o.sx = r->value(QStringLiteral("sx")).toInt() == 1;
    return o;
}

int saveOperator(Session& s, OperatorMode mode, const OperatorRecord& in)
{
    const QString zh = in.zh.trimmed().left(40);
    const QString password = in.password.trimmed();
    const QString note = in.note.trimmed().left(48);
    if (checkqx(s, kCommand, mode == OperatorMode::New ? QStringLiteral("new") : QStringLiteral("edit")) == 0)
        return 0;
    if (zh.isEmpty()) {
        s.prompt.info(QStringLiteral("请输入登录用户名!"));
        return 0;
    }
    if (password.isEmpty() && mode == OperatorMode::New) {
        s.prompt.info(QStringLiteral("请输入用户登录密码"));
        return 0;
    }
    const QVariant typeName = in.qslb < 0 ? QVariant()
                                          : s.db.scalar(QStringLiteral("SELECT mc FROM stlx WHERE lb = :lb"),
                                                        {{QStringLiteral("lb"), in.qslb}});
    if (!typeName.isValid()) {
        s.prompt.info(QStringLiteral("请选择帐号类型"));
        return 0;
    }

    Transaction tx(s.db);
    QVariantMap v{{QStringLiteral("zh"), zh},
                  {QStringLiteral("lb"), in.qslb},
                  {QStringLiteral("zhlb"), typeName.toString().trimmed()},
                  {QStringLiteral("note"), note},
                  {QStringLiteral("sx"), in.sx ? 1 : 0}};
    int zhid = in.zhid;
    if (mode == OperatorMode::New) {
        if (s.db.row(QStringLiteral("SELECT zhid FROM stqx WHERE zh = :zh"), {{QStringLiteral("zh"), zh}})) {
            s.prompt.info(QStringLiteral("已有相同的用户名存在"));
            return 0;
        }
        zhid = nextid(s.db, QStringLiteral("zhid"), QStringLiteral("stqx")).toInt();
        v.insert(QStringLiteral("id"), zhid);
        v.insert(QStringLiteral("pw"), hashPassword(password));
        s.db.exec(QStringLiteral("INSERT INTO stqx (zhid, zh, zhmm, qslb, zhlb, note, login, sx, fwid, cn) "
                                 "VALUES (:id, :zh, :pw, :lb, :zhlb, :note, 0, :sx, 1, '')"),
                  v);
    } else {
        if (zhid <= 0 || !listed(s, zhid)) {
            s.prompt.info(QStringLiteral("请先选择要修改的操作员"));
            return 0;
        }
        if (s.db.scalar(QStringLiteral("SELECT count(zh) FROM stqx WHERE zh = :zh AND zhid <> :id"),
                        {{QStringLiteral("zh"), zh}, {QStringLiteral("id"), zhid}})
                .toInt() > 0) {
            s.prompt.info(QStringLiteral("已有相同的用户名存在"));
            return 0;
        }
        v.insert(QStringLiteral("id"), zhid);
        s.db.exec(QStringLiteral("UPDATE stqx SET zh = :zh, note = :note, login = 0, sx = :sx, qslb = :lb, "
                                 "zhlb = :zhlb, fwid = 1 WHERE zhid = :id"),
                  v);
        if (!password.isEmpty()) {
            // A new password also ends every remembered sign-in of the account.
            s.db.exec(QStringLiteral("UPDATE stqx SET zhmm = :pw, token = NULL WHERE zhid = :id"),
                      {{QStringLiteral("pw"), hashPassword(password)}, {QStringLiteral("id"), zhid}});
        }
    }
    tx.commit();
    return zhid;
}

bool deleteOperator(Session& s, int zhid)
{
    if (zhid <= 0 || !listed(s, zhid)) {
        s.prompt.warn(QStringLiteral("请选择要删除的操作员."));
        return false;
    }
    if (checkqx(s, kCommand, QStringLiteral("del")) == 0)
        return false;
    const QVariant name =
        s.db.scalar(QStringLiteral("SELECT zh FROM stqx WHERE zhid = :id"), {{QStringLiteral("id"), zhid}});
    if (!s.prompt.ask(QStringLiteral("您确定要删除[") + name.toString().trimmed() + QStringLiteral("]这个操作员吗?")))
        return false;
    Transaction tx(s.db);
    const QVariantMap id{{QStringLiteral("id"), zhid}};
    s.db.exec(QStringLiteral("DELETE FROM stqx WHERE zhid = :id"), id);
    s.db.exec(QStringLiteral("DELETE FROM xmqx WHERE zhid = :id"), id);
    tx.commit();
    return true;
}

PasswordChange changePassword(Session& s, const QString& oldPassword, const QString& newPassword,
                              const QString& confirmation)
{
    const QString oldPw = oldPassword.trimmed(), newPw = newPassword.trimmed(), confirm = confirmation.trimmed();
    if (oldPw.isEmpty()) {
        s.prompt.info(QStringLiteral("请输入原始密码"));
        return PasswordChange::Incomplete;
    }
    if (newPw.isEmpty()) {
        s.prompt.info(QStringLiteral("请输入新密码"));
        return PasswordChange::Incomplete;
    }
    if (confirm.isEmpty()) {
        s.prompt.info(QStringLiteral("请再输入一次新密码"));
        return PasswordChange::Incomplete;
    }
    const QVariantMap me{{QStringLiteral("id"), s.zhid.toInt()}};
    const QString stored =
        s.db.scalar(QStringLiteral("SELECT zhmm FROM stqx WHERE zhid = :id"), me).toString().trimmed();
    if (!s.signedIn() || !verifyPassword(oldPw, stored)) {
        s.prompt.info(QStringLiteral("旧密码输入错误,请重新输入"));
        return PasswordChange::WrongOld;
    }
    if (newPw != confirm) {
        s.prompt.info(QStringLiteral("新密码两次输入不一致,请重新输入"));
        return PasswordChange::Mismatch;
    }
    if (verifyPassword(confirm, stored)) {
        s.prompt.info(QStringLiteral("该用户名不能使用和其他用户相同的密码,请重新设定"));
        return PasswordChange::SameAsCurrent;
    }
    if (!s.prompt.ask(QStringLiteral("密码将被重新修改,确定吗?")))
        return PasswordChange::Cancelled;
    s.db.exec(QStringLiteral("UPDATE stqx SET zhmm = :pw, token = NULL WHERE zhid = :id"),
              {{QStringLiteral("pw"), hashPassword(newPw)}, {QStringLiteral("id"), s.zhid.toInt()}});
    s.prompt.info(QStringLiteral("密码修改成功,下次登录请使用新密码!"));
    return PasswordChange::Changed;
}

std::vector<ProjectOperator> projectOperators(Database& db, int xmid)
{
    std::vector<ProjectOperator> out;
    for (const Row& r : db.rows(QStringLiteral("SELECT zh, xjgc, xgdj, cwgn, zhid, sortid FROM xmqx WHERE xmid = :x "
                                               "ORDER BY sortid"),
                                {{QStringLiteral("x"), xmid}})) {
        ProjectOperator p;
        p.zhid = r.value(QStringLiteral("zhid")).toInt();
        p.zh = r.value(QStringLiteral("zh")).toString().trimmed();
        p.xjgc = r.value(QStringLiteral("xjgc")).toInt() == -1;
        p.xgdj = r.value(QStringLiteral("xgdj")).toInt() == -1;
        p.cwgn = r.value(QStringLiteral("cwgn")).toInt() == -1;
        out.push_back(p);
    }
    return out;
}

bool saveProjectOperators(Session& s, int xmid, const std::vector<ProjectOperator>& rows)
{
    if (checkqx(s, kCommand, QStringLiteral("edit")) == 0)
        return false;
    Transaction tx(s.db);
    s.db.exec(QStringLiteral("DELETE FROM xmqx WHERE xmid = :x"), {{QStringLiteral("x"), xmid}});
    int sortid = 0;
    for (const ProjectOperator& p : rows) {
        if (p.zhid <= 0 || p.zh.trimmed().isEmpty())
            continue;
        const auto op =
            s.db.row(QStringLiteral("SELECT zhid, zh FROM stqx WHERE zhid = :id"), {{QStringLiteral("id"), p.zhid}});
        if (!op)
            continue;
        s.db.exec(QStringLiteral("INSERT INTO xmqx (id, xmid, zhid, zh, xjgc, xgdj, cwgn, sortid, fwid) "
                                 "VALUES (:id, :x, :zhid, :zh, :a, :b, :c, :sort, 1)"),
                  {{QStringLiteral("id"), nextid(s.db, QStringLiteral("id"), QStringLiteral("xmqx")).toInt()},
                   {QStringLiteral("x"), xmid},
                   {QStringLiteral("zhid"), p.zhid},
                   {QStringLiteral("zh"), op->value(QStringLiteral("zh")).toString().trimmed()},
                   {QStringLiteral("a"), sqlFlag(p.xjgc)},
                   {QStringLiteral("b"), sqlFlag(p.xgdj)},
                   {QStringLiteral("c"), sqlFlag(p.cwgn)},
                   {QStringLiteral("sort"), ++sortid}});
    }
    tx.commit();
    s.prompt.info(QStringLiteral("配置成功"));
    return true;
}

std::vector<ProjectOperator> operatorsToAdd(Session& s, const QList<int>& inGrid, const QList<int>& picked)
{
    std::vector<ProjectOperator> out;
    QList<int> have = inGrid;
    for (int id : picked) {
        const auto r =
            s.db.row(QStringLiteral("SELECT zhid, zh FROM stqx WHERE zhid = :id"), {{QStringLiteral("id"), id}});
        if (!r)
            continue;
        if (have.contains(id)) {
            s.prompt.info(QStringLiteral("选择的操作员已经存在,系统将跳过此项选择"));
            continue;
        }
        have << id;
        ProjectOperator p;
        p.zhid = id;
        p.zh = r->value(QStringLiteral("zh")).toString().trimmed();
        out.push_back(p);
    }
    return out;
}

std::vector<OperatorNode> pickableOperators(Session& s)
{
    return nodes(s.db,
                 QStringLiteral("SELECT zhid, zh FROM stqx WHERE sx <> 0 AND zhid <> :me AND zh <> :r1 AND zh <> :r2 "
                                "ORDER BY zhid"),
                 listBinds(s));
}

bool mayPickAnother(Session& s, int alreadyPicked)
{
    if (alreadyPicked < kMaxPickedOperators)
        return true;
    s.prompt.info(QStringLiteral("已达选择最大值"));
    return false;
}

} // namespace clgl
