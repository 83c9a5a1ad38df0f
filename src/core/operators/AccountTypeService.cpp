#include "operators/AccountTypeService.h"

#include "db/Database.h"
#include "session/Numbering.h"
#include "session/Rights.h"
#include "session/Session.h"

#include <QSet>

namespace clgl {

namespace {
const QString kCommand = QStringLiteral("mifzhlx");

const QString kGridSql = QStringLiteral("SELECT id, id1, mc, cd, note, zt, fl FROM stcd WHERE zt <> 0 AND id1 <> -2 "
                                        "AND zt <> -1 AND stlb = 1 ORDER BY sortid");

void setShown(Database& db, int lb, int cdid, bool xs)
{
    db.exec(QStringLiteral("UPDATE stkz SET xs = :xs WHERE cdid = :cd AND qslb = :lb"),
            {{QStringLiteral("xs"), xs ? 1 : 0}, {QStringLiteral("cd"), cdid}, {QStringLiteral("lb"), lb}});
}

// One row's change, inside the caller's transaction.
void writeRights(Database& db, int lb, const RightsGridRow& row, bool parentInGrid, const CommandRights& r)
{
    if (parentInGrid)
        setShown(db, lb, row.id1, r.xs);
    const auto own = db.row(QStringLiteral("SELECT id FROM stkz WHERE qslb = :lb AND cdid = :cd"),
                            {{QStringLiteral("lb"), lb}, {QStringLiteral("cd"), row.id}});
    if (own) {
        setShown(db, lb, row.id, r.xs);
        db.exec(QStringLiteral("UPDATE stkz SET xs = :xs WHERE mc = :mc AND qslb = :lb AND cdid <> :cd"),
                {{QStringLiteral("xs"), r.xs ? 1 : 0},
                 {QStringLiteral("mc"), row.mc},
                 {QStringLiteral("lb"), lb},
                 {QStringLiteral("cd"), row.id}});
    }
    db.exec(QStringLiteral("UPDATE stkz SET new = :n, edit = :e, zf = :z, del = :d WHERE qslb = :lb AND cdid = :cd"),
            {{QStringLiteral("n"), r.add ? 1 : 0},
             {QStringLiteral("e"), r.edit ? 1 : 0},
             {QStringLiteral("z"), r.zf ? 1 : 0},
             {QStringLiteral("d"), r.del ? 1 : 0},
             {QStringLiteral("lb"), lb},
             {QStringLiteral("cd"), row.id}});
}

bool nameTaken(Database& db, const QString& name, int exceptLb)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM stlx WHERE mc = :mc AND lb <> :lb"),
                     {{QStringLiteral("mc"), name}, {QStringLiteral("lb"), exceptLb}})
               .toInt() > 0;
}
} // namespace

std::vector<AccountType> accountTypes(Database& db)
{
    std::vector<AccountType> out;
    for (const Row& r : db.rows(QStringLiteral("SELECT lb, mc, fw FROM stlx WHERE lb <> 0 ORDER BY lb")))
        out.push_back({r.value(QStringLiteral("lb")).toInt(), r.value(QStringLiteral("mc")).toString().trimmed(),
                       r.value(QStringLiteral("fw")).toInt()});
    return out;
}

std::optional<AccountType> accountType(Database& db, int lb)
{
    const auto r = db.row(QStringLiteral("SELECT lb, mc, fw FROM stlx WHERE lb = :lb"), {{QStringLiteral("lb"), lb}});
    if (!r)
        return std::nullopt;
    return AccountType{lb, r->value(QStringLiteral("mc")).toString().trimmed(), r->value(QStringLiteral("fw")).toInt()};
}

std::vector<RightsGridRow> rightsGridRows(Database& db)
{
    std::vector<RightsGridRow> out;
    for (const Row& r : db.rows(kGridSql)) {
        RightsGridRow g;
        g.id = r.value(QStringLiteral("id")).toInt();
        g.id1 = r.value(QStringLiteral("id1")).toInt();
        g.mc = r.value(QStringLiteral("mc")).toString().trimmed();
        g.cd = r.value(QStringLiteral("cd")).toString().trimmed();
        g.note = r.value(QStringLiteral("note")).toString().trimmed();
        g.zt = r.value(QStringLiteral("zt")).toInt();
        g.fl = r.value(QStringLiteral("fl")).toString().trimmed();
        out.push_back(g);
    }
    return out;
}

int ensureRights(Session& s, int lb)
{
    Database& db = s.db;
    const QVariantMap type{{QStringLiteral("lb"), lb}};
    if (lb <= 0 || rightValue(s, kCommand, QStringLiteral("edit")) == 0)
        return 0;
    if (db.row(QStringLiteral("SELECT cd FROM stkz WHERE qslb = :lb AND stlb = 1"), type))
        return 0;
    Transaction tx(db);
    int id = nextid(db, QStringLiteral("id"), QStringLiteral("stkz")).toInt();
    std::vector<QVariantMap> rows;
    for (const Row& c : db.rows(QStringLiteral("SELECT id, cd, mc, fl, zt FROM stcd WHERE stlb = 1 ORDER BY sortid"))) {
        rows.push_back({{QStringLiteral("id"), id++},
                        {QStringLiteral("lb"), lb},
                        {QStringLiteral("cdid"), c.value(QStringLiteral("id"))},
                        {QStringLiteral("cd"), c.value(QStringLiteral("cd")).toString().trimmed()},
                        {QStringLiteral("mc"), c.value(QStringLiteral("mc")).toString().trimmed()},
                        {QStringLiteral("fl"), c.value(QStringLiteral("fl")).toString().trimmed()},
                        {QStringLiteral("xs"), c.value(QStringLiteral("zt")).toInt() == 0 ? 1 : 0}});
    }
    db.execMany(QStringLiteral("INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
                               "VALUES (:id, :lb, :cdid, :cd, :mc, :fl, 1, :xs, 0, 0, 0, 0, 0)"),
                rows);
    tx.commit();
    return int(rows.size());
}

QHash<int, CommandRights> loadRights(Database& db, int lb)
{
    QHash<int, CommandRights> out;
    for (const Row& r : db.rows(QStringLiteral("SELECT xs, edit, new, del, zf, cdid FROM stkz WHERE qslb = :lb AND "
                                               "stlb = 1"),
                                {{QStringLiteral("lb"), lb}})) {
        CommandRights c;
        c.xs = r.value(QStringLiteral("xs")).toInt() != 0;
        c.add = r.value(QStringLiteral("new")).toInt() != 0;
        c.edit = r.value(QStringLiteral("edit")).toInt() != 0;
        c.zf = r.value(QStringLiteral("zf")).toInt() != 0;
        c.del = r.value(QStringLiteral("del")).toInt() != 0;
        out.insert(r.value(QStringLiteral("cdid")).toInt(), c);
    }
    return out;
}

bool setCommandRights(Session& s, int lb, int commandId, const CommandRights& rights)
{
    if (lb <= 0 || !accountType(s.db, lb))
        return false;
    if (checkqx(s, kCommand, QStringLiteral("edit")) == 0)
        return false;
    const auto grid = rightsGridRows(s.db);
    const RightsGridRow* row = nullptr;
    bool parentInGrid = false;
    for (const RightsGridRow& g : grid) {
        if (g.id == commandId)
            row = &g;
    }
    if (!row)
        return false;
    for (const RightsGridRow& g : grid) {
        if (row->id1 != 0 && g.id == row->id1)
            parentInGrid = true;
    }
    Transaction tx(s.db);
    writeRights(s.db, lb, *row, parentInGrid, rights);
    tx.commit();
    return true;
}

bool setAllRights(Session& s, int lb, bool grant)
{
    if (lb <= 0 || !accountType(s.db, lb))
        return false;
    if (checkqx(s, kCommand, QStringLiteral("edit")) == 0)
        return false;
    if (!s.prompt.ask(grant ? QStringLiteral("允许操作所有功能,确定吗?") : QStringLiteral("取消所有授权,确定吗?")))
        return false;
    const auto grid = rightsGridRows(s.db);
    QSet<int> ids;
    for (const RightsGridRow& g : grid)
        ids.insert(g.id);
    const CommandRights r{grant, grant, grant, grant, grant};
    Transaction tx(s.db);
    for (const RightsGridRow& g : grid)
        writeRights(s.db, lb, g, g.id1 != 0 && ids.contains(g.id1), r);
    tx.commit();
    return true;
}

int addAccountType(Session& s, const QString& name, int fw)
{
    if (checkqx(s, kCommand, QStringLiteral("new")) == 0)
        return 0;
    const QString mc = name.trimmed().left(20);
    if (mc.isEmpty()) {
        s.prompt.info(QStringLiteral("请输入类型名称."));
        return 0;
    }
    Transaction tx(s.db);
    if (nameTaken(s.db, mc, -1)) {
        s.prompt.info(QStringLiteral("该帐号名称已经存在"));
        return 0;
    }
    const int lb = nextid(s.db, QStringLiteral("lb"), QStringLiteral("stlx")).toInt();
    s.db.exec(QStringLiteral("INSERT INTO stlx (lb, mc, fw) VALUES (:lb, :mc, :fw)"),
              {{QStringLiteral("lb"), lb}, {QStringLiteral("mc"), mc}, {QStringLiteral("fw"), fw == 0 ? 0 : 1}});
    tx.commit();
    return lb;
}

bool renameAccountType(Session& s, int lb, const QString& name, int fw)
{
    if (lb <= 0 || !accountType(s.db, lb))
        return false;
    if (checkqx(s, kCommand, QStringLiteral("edit")) == 0)
        return false;
    const QString mc = name.trimmed().left(20);
    Transaction tx(s.db);
    if (!mc.isEmpty() && nameTaken(s.db, mc, lb)) {
        s.prompt.info(QStringLiteral("该帐号名称已经存在"));
        return false;
    }
    const QVariantMap b{
        {QStringLiteral("lb"), lb}, {QStringLiteral("mc"), mc}, {QStringLiteral("fw"), fw == 0 ? 0 : 1}};
    if (!mc.isEmpty())
        s.db.exec(QStringLiteral("UPDATE stlx SET mc = :mc WHERE lb = :lb"), b);
    s.db.exec(QStringLiteral("UPDATE stlx SET fw = :fw WHERE lb = :lb"), b);
    tx.commit();
    return true;
}

bool deleteAccountType(Session& s, int lb)
{
    const auto type = lb <= 0 ? std::nullopt : accountType(s.db, lb);
    if (!type)
        return false;
    if (checkqx(s, kCommand, QStringLiteral("del")) == 0)
        return false;
    const QVariantMap b{{QStringLiteral("lb"), lb}};
    if (s.db.scalar(QStringLiteral("SELECT count(*) FROM stqx WHERE qslb = :lb"), b).toInt() > 0) {
        s.prompt.info(QStringLiteral("有属于[") + type->mc +
                      QStringLiteral("]该帐号类型的系统操作员用户,不能删除该帐号类型!"));
        return false;
    }
    if (!s.prompt.ask(QStringLiteral("确定要删除这个帐号类型吗?")))
        return false;
    Transaction tx(s.db);
    s.db.exec(QStringLiteral("DELETE FROM stlx WHERE lb = :lb"), b);
    s.db.exec(QStringLiteral("DELETE FROM stkz WHERE qslb = :lb"), b);
    tx.commit();
    return true;
}

} // namespace clgl
