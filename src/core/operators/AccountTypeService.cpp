/*
 * Manages account types in stlx and their per-command rows in stkz, which are built from the stcd
 * command catalogue. rightsGridRows supplies the catalogue rows the rights grid offers.
 * ensureRights must run for a type before its rights can be written, because writeRights only
 * updates existing stkz rows and never inserts them. Every changing call first checks a right of
 * the "mifzhlx" command. It then writes inside one Transaction that commits last, and any audit
 * entry is recorded before that commit.
 */
#include "operators/AccountTypeService.h"

#include "audit/AuditTrail.h"
#include "db/Database.h"
#include "session/Numbering.h"
#include "session/Rights.h"
#include "session/Session.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// The command whose new, edit and del rights gate every change made here.
const QString kCommand = u"mifzhlx"_s;

// Grid rows are catalogue rows with stlb 1, zt neither 0 nor -1 and id1 not -2, in sortid order.
// setCommandRights and setAllRights only write rows from this set.
const QString kGridSql = u"SELECT id, id1, mc, cd, note, zt, fl FROM stcd WHERE zt <> 0 AND id1 <> -2 "
                         "AND zt <> -1 AND stlb = 1 ORDER BY sortid"_s;

// Writes xs as 1 or 0 on the type's stkz row for one command. It matches no row when the type has
// none.
void setShown(Database& db, int lb, int cdid, bool xs)
{
    db.exec(u"UPDATE stkz SET xs = :xs WHERE cdid = :cd AND qslb = :lb"_s,
            {{u"xs"_s, xs ? 1 : 0}, {u"cd"_s, cdid}, {u"lb"_s, lb}});
}

// One row's change, inside the caller's transaction.
void writeRights(Database& db, int lb, const RightsGridRow& row, bool parentInGrid, const CommandRights& r)
{
    // The parent menu's xs follows the child's, but only when that menu is itself a grid row. A
    // menu has id1 0, so writing a menu row never reaches a parent.
    if (parentInGrid)
        setShown(db, lb, row.id1, r.xs);
    // Looks for the type's own stkz row for this command. Without it, the xs updates are skipped
    // and the rights update below matches nothing.
    const auto own =
        db.row(u"SELECT id FROM stkz WHERE qslb = :lb AND cdid = :cd"_s, {{u"lb"_s, lb}, {u"cd"_s, row.id}});
    if (own) {
        setShown(db, lb, row.id, r.xs);
        // Every other stkz row of the same type with the same caption (mc) gets the same xs, so
        // duplicated captions stay in step.
        db.exec(u"UPDATE stkz SET xs = :xs WHERE mc = :mc AND qslb = :lb AND cdid <> :cd"_s,
                {{u"xs"_s, r.xs ? 1 : 0}, {u"mc"_s, row.mc}, {u"lb"_s, lb}, {u"cd"_s, row.id}});
    }
    // The four flags are stored as 1 or 0. The add flag goes to the column named new.
    db.exec(u"UPDATE stkz SET new = :n, edit = :e, zf = :z, del = :d WHERE qslb = :lb AND cdid = :cd"_s,
            {{u"n"_s, r.add ? 1 : 0},
             {u"e"_s, r.edit ? 1 : 0},
             {u"z"_s, r.zf ? 1 : 0},
             {u"d"_s, r.del ? 1 : 0},
             {u"lb"_s, lb},
             {u"cd"_s, row.id}});
}

// True when a type with another lb already has this name. The rename passes its own lb so a type
// may keep its name, and the add passes -1.
bool nameTaken(Database& db, const QString& name, int exceptLb)
{
    return db.scalar(u"SELECT count(*) FROM stlx WHERE mc = :mc AND lb <> :lb"_s,
                     {{u"mc"_s, name}, {u"lb"_s, exceptLb}})
               .toInt() > 0;
}
} // namespace

std::vector<AccountType> accountTypes(Database& db)
{
    std::vector<AccountType> out;
    // Type 0 is left out. Names are trimmed.
    for (const Row& r : db.rows(u"SELECT lb, mc, fw FROM stlx WHERE lb <> 0 ORDER BY lb"_s))
        out.push_back({r.value(u"lb"_s).toInt(), r.value(u"mc"_s).toString().trimmed(), r.value(u"fw"_s).toInt()});
    return out;
}

std::optional<AccountType> accountType(Database& db, int lb)
{
    // Unlike accountTypes, this also finds type 0, so callers reject lb <= 0 themselves.
    const auto r = db.row(u"SELECT lb, mc, fw FROM stlx WHERE lb = :lb"_s, {{u"lb"_s, lb}});
    if (!r)
        return std::nullopt;
    return AccountType{lb, r->value(u"mc"_s).toString().trimmed(), r->value(u"fw"_s).toInt()};
}

std::vector<RightsGridRow> rightsGridRows(Database& db)
{
    std::vector<RightsGridRow> out;
    // Text columns are trimmed; id, id1 and zt are read as ints.
    for (const Row& r : db.rows(kGridSql)) {
        RightsGridRow g;
        g.id = r.value(u"id"_s).toInt();
        g.id1 = r.value(u"id1"_s).toInt();
        g.mc = r.value(u"mc"_s).toString().trimmed();
        g.cd = r.value(u"cd"_s).toString().trimmed();
        g.note = r.value(u"note"_s).toString().trimmed();
        g.zt = r.value(u"zt"_s).toInt();
        g.fl = r.value(u"fl"_s).toString().trimmed();
        out.push_back(g);
    }
    return out;
}

int ensureRights(Session& s, int lb)
{
    Database& db = s.db;
    const QVariantMap type{{u"lb"_s, lb}};
    // Returns 0 without creating anything for lb 0 or below, or when rightValue for the edit right
    // is 0.
    if (lb <= 0 || rightValue(s, kCommand, u"edit"_s) == 0)
        return 0;
    // The commands the type has no row for yet: all of them for a new type, the newer ones for an older.
    const std::vector<Row> missing = db.rows(u"SELECT id, cd, mc, fl, zt FROM stcd WHERE stlb = 1 AND id NOT IN "
                                             "(SELECT cdid FROM stkz WHERE qslb = :lb AND stlb = 1) ORDER BY sortid"_s,
                                             type);
    // Nothing is missing, so no transaction is opened.
    if (missing.empty())
        return 0;
    Transaction tx(db);
    // Ids come consecutively from one nextid call. With nextid 500 and three missing commands, the
    // rows get 500, 501 and 502.
    int id = nextid(db, u"id"_s, u"stkz"_s).toInt();
    std::vector<QVariantMap> rows;
    for (const Row& c : missing) {
        // xs starts at 1 only for commands whose catalogue zt is 0. Every right starts at 0.
        rows.push_back({{u"id"_s, id++},
                        {u"lb"_s, lb},
                        {u"cdid"_s, c.value(u"id"_s)},
                        {u"cd"_s, c.value(u"cd"_s).toString().trimmed()},
                        {u"mc"_s, c.value(u"mc"_s).toString().trimmed()},
                        {u"fl"_s, c.value(u"fl"_s).toString().trimmed()},
                        {u"xs"_s, c.value(u"zt"_s).toInt() == 0 ? 1 : 0}});
    }
    // Inserts all prepared rows through execMany, with stlb fixed at 1 and mr, new, edit, zf and
    // del at 0.
    db.execMany(u"INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
                "VALUES (:id, :lb, :cdid, :cd, :mc, :fl, 1, :xs, 0, 0, 0, 0, 0)"_s,
                rows);
    tx.commit();
    // The number of rows created, 3 in the example above.
    return int(rows.size());
}

QHash<int, CommandRights> loadRights(Database& db, int lb)
{
    QHash<int, CommandRights> out;
    // Keyed by cdid; QHash::insert replaces, so a repeated cdid keeps its last row. Any nonzero
    // column reads as true.
    for (const Row& r : db.rows(u"SELECT xs, edit, new, del, zf, cdid FROM stkz WHERE qslb = :lb AND "
                                "stlb = 1"_s,
                                {{u"lb"_s, lb}})) {
        CommandRights c;
        c.xs = r.value(u"xs"_s).toInt() != 0;
        c.add = r.value(u"new"_s).toInt() != 0;
        c.edit = r.value(u"edit"_s).toInt() != 0;
        c.zf = r.value(u"zf"_s).toInt() != 0;
        c.del = r.value(u"del"_s).toInt() != 0;
        out.insert(r.value(u"cdid"_s).toInt(), c);
    }
    return out;
}

bool setCommandRights(Session& s, int lb, int commandId, const CommandRights& rights)
{
    // Refuses without a message for lb 0 or below or an unknown type, and only then checks the
    // edit right.
    if (lb <= 0 || !accountType(s.db, lb))
        return false;
    if (checkqx(s, kCommand, u"edit"_s) == 0)
        return false;
    const auto grid = rightsGridRows(s.db);
    const RightsGridRow* row = nullptr;
    bool parentInGrid = false;
    // The command must be one of the grid rows. A command filtered out by kGridSql is refused.
    for (const RightsGridRow& g : grid) {
        if (g.id == commandId)
            row = &g;
    }
    if (!row)
        return false;
    // The parent counts only when id1 is nonzero and is also the id of a grid row.
    for (const RightsGridRow& g : grid) {
        if (row->id1 != 0 && g.id == row->id1)
            parentInGrid = true;
    }
    Transaction tx(s.db);
    writeRights(s.db, lb, *row, parentInGrid, rights);
    // The audit entry carries the type, the caption and all five flags, inside the same
    // transaction as the change.
    recordAudit(s, {u"修改权限"_s, row->cd,
                    QJsonObject{{u"type"_s, lb},
                                {u"command"_s, row->mc},
                                {u"xs"_s, rights.xs},
                                {u"new"_s, rights.add},
                                {u"edit"_s, rights.edit},
                                {u"zf"_s, rights.zf},
                                {u"del"_s, rights.del}},
                    0, 0});
    tx.commit();
    return true;
}

bool setAllRights(Session& s, int lb, bool grant)
{
    if (lb <= 0 || !accountType(s.db, lb))
        return false;
    if (checkqx(s, kCommand, u"edit"_s) == 0)
        return false;
    // The question comes after the rights check and before the grid is read. A declined question
    // writes nothing.
    if (!s.prompt.ask(grant ? u"允许操作所有功能,确定吗?"_s : u"取消所有授权,确定吗?"_s))
        return false;
    const auto grid = rightsGridRows(s.db);
    // Ids of all grid rows, so each row's parent can be looked up while writing.
    QSet<int> ids;
    for (const RightsGridRow& g : grid)
        ids.insert(g.id);
    // All five flags, in member order xs, add, edit, zf, del, take the same value.
    const CommandRights r{grant, grant, grant, grant, grant};
    Transaction tx(s.db);
    // Rows for which this type has no stkz row are left untouched by writeRights.
    for (const RightsGridRow& g : grid)
        writeRights(s.db, lb, g, g.id1 != 0 && ids.contains(g.id1), r);
    recordAudit(s, {u"修改权限"_s, {}, QJsonObject{{u"type"_s, lb}, {u"all"_s, grant}}, 0, 0});
    tx.commit();
    return true;
}

int addAccountType(Session& s, const QString& name, int fw)
{
    if (checkqx(s, kCommand, u"new"_s) == 0)
        return 0;
    // The name is trimmed and cut to 20 characters, so a 25-character name keeps its first 20.
    const QString mc = name.trimmed().left(20);
    if (mc.isEmpty()) {
        s.prompt.info(u"请输入类型名称."_s);
        return 0;
    }
    Transaction tx(s.db);
    // The duplicate check runs inside the transaction, before an id is taken.
    if (nameTaken(s.db, mc, -1)) {
        s.prompt.info(u"该帐号名称已经存在"_s);
        return 0;
    }
    const int lb = nextid(s.db, u"lb"_s, u"stlx"_s).toInt();
    // fw is stored as 0 only when 0 is passed; any other value, such as 5, stores 1.
    s.db.exec(u"INSERT INTO stlx (lb, mc, fw) VALUES (:lb, :mc, :fw)"_s,
              {{u"lb"_s, lb}, {u"mc"_s, mc}, {u"fw"_s, fw == 0 ? 0 : 1}});
    tx.commit();
    return lb;
}

bool renameAccountType(Session& s, int lb, const QString& name, int fw)
{
    if (lb <= 0 || !accountType(s.db, lb))
        return false;
    if (checkqx(s, kCommand, u"edit"_s) == 0)
        return false;
    const QString mc = name.trimmed().left(20);
    Transaction tx(s.db);
    // An empty name after trimming skips the duplicate check and keeps the current name, but fw is
    // still written.
    if (!mc.isEmpty() && nameTaken(s.db, mc, lb)) {
        s.prompt.info(u"该帐号名称已经存在"_s);
        return false;
    }
    const QVariantMap b{{u"lb"_s, lb}, {u"mc"_s, mc}, {u"fw"_s, fw == 0 ? 0 : 1}};
    if (!mc.isEmpty())
        s.db.exec(u"UPDATE stlx SET mc = :mc WHERE lb = :lb"_s, b);
    s.db.exec(u"UPDATE stlx SET fw = :fw WHERE lb = :lb"_s, b);
    tx.commit();
    return true;
}

bool deleteAccountType(Session& s, int lb)
{
    const auto type = lb <= 0 ? std::nullopt : accountType(s.db, lb);
    if (!type)
        return false;
    if (checkqx(s, kCommand, u"del"_s) == 0)
        return false;
    const QVariantMap b{{u"lb"_s, lb}};
    // Any operator in stqx with this qslb blocks the delete, with a message naming the type.
    if (s.db.scalar(u"SELECT count(*) FROM stqx WHERE qslb = :lb"_s, b).toInt() > 0) {
        s.prompt.info(u"有属于["_s + type->mc + u"]该帐号类型的系统操作员用户,不能删除该帐号类型!"_s);
        return false;
    }
    if (!s.prompt.ask(u"确定要删除这个帐号类型吗?"_s))
        return false;
    Transaction tx(s.db);
    // Removes the type and all of its stkz rows in one transaction.
    s.db.exec(u"DELETE FROM stlx WHERE lb = :lb"_s, b);
    s.db.exec(u"DELETE FROM stkz WHERE qslb = :lb"_s, b);
    tx.commit();
    return true;
}

} // namespace clgl
