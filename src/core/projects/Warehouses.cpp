/*
 * Lists, finds, adds, renames and deletes the warehouses in ck. Add and update trim the name and
 * check the operator's right through mayChange, then test uniqueness and write inside one
 * transaction. Delete asks three times and then, in one transaction, clears the warehouse's rows
 * from every listed data table, removes the own rows of each of its projects and finally deletes
 * the ck row.
 */
#include "projects/Warehouses.h"

#include "db/Database.h"
#include "projects/ProjectAccess.h"
#include "projects/ProjectPurge.h"
#include "session/Session.h"

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
Warehouse fromRow(const Row& r)
{
    return {r.value(u"id"_s).toInt(), r.value(u"name"_s).toString(), r.value(u"note"_s).toString()};
}

// exceptId lets a rename ignore the warehouse's own row; add passes 0. The names are compared as
// stored, after trimming of the new name.
bool nameTaken(Database& db, const QString& name, int exceptId)
{
    return db.row(u"SELECT id FROM ck WHERE name = :n AND id <> :id"_s, {{u"n"_s, name}, {u"id"_s, exceptId}})
        .has_value();
}
} // namespace

std::vector<Warehouse> listWarehouses(Database& db)
{
    std::vector<Warehouse> out;
    for (const Row& r : db.rows(u"SELECT id, name, note FROM ck ORDER BY id"_s))
        out.push_back(fromRow(r));
    return out;
}

std::optional<Warehouse> findWarehouse(Database& db, int id)
{
    if (auto r = db.row(u"SELECT id, name, note FROM ck WHERE id = :id"_s, {{u"id"_s, id}}))
        return fromRow(*r);
    return std::nullopt;
}

std::optional<Warehouse> addWarehouse(Session& s, const QString& name, const QString& note)
{
    const QString n = name.trimmed();
    if (n.isEmpty()) {
        s.prompt.warn(u"请输入仓库名称!"_s);
        return std::nullopt;
    }
    if (!mayChange(s, keys::kWarehouses, u"new"_s))
        return std::nullopt;
    Transaction tx(s.db);
    // The uniqueness test runs inside the transaction together with the insert. Returning on a
    // taken name leaves the transaction uncommitted.
    if (nameTaken(s.db, n, 0)) {
        s.prompt.error(u"该仓库名称已经存在"_s);
        return std::nullopt;
    }
    s.db.exec(u"INSERT INTO ck (name, note) VALUES (:n, :note)"_s, {{u"n"_s, n}, {u"note"_s, note}});
    // The new id is read back by the now unique name, since the insert does not return it; the row
    // is dereferenced without a check.
    const auto r = s.db.row(u"SELECT id, name, note FROM ck WHERE name = :n"_s, {{u"n"_s, n}});
    tx.commit();
    return fromRow(*r);
}

bool updateWarehouse(Session& s, int id, const QString& name, const QString& note)
{
    const QString n = name.trimmed();
    // A blank name or an id of 0 or less is refused before the right is checked.
    if (n.isEmpty() || id <= 0) {
        s.prompt.warn(u"请选择要修改的仓库!"_s);
        return false;
    }
    if (!mayChange(s, keys::kWarehouses, u"edit"_s))
        return false;
    Transaction tx(s.db);
    if (nameTaken(s.db, n, id)) {
        s.prompt.info(u"该仓库名称已经存在"_s);
        return false;
    }
    s.db.exec(u"UPDATE ck SET name = :n, note = :note WHERE id = :id"_s,
              {{u"n"_s, n}, {u"note"_s, note}, {u"id"_s, id}});
    tx.commit();
    return true;
}

bool deleteWarehouse(Session& s, int id)
{
    const auto w = id > 0 ? findWarehouse(s.db, id) : std::nullopt;
    if (!w) {
        s.prompt.warn(u"请选择要删除的仓库."_s);
        return false;
    }
    if (!mayChange(s, keys::kWarehouses, u"del"_s))
        return false;
    const QString& name = w->name;
    if (!s.prompt.ask(u"您确定要删除["_s + name + u"]这个仓库吗?"_s))
        return false;
    if (!s.prompt.ask(u"真的要删除这个仓库 ["_s + name + u"]?\n\n"_s +
                      u"警告:本仓库删除后不能恢复,所有隶属本仓库的所有材料及单据信息也将被全部删除,请谨慎操作。"_s))
        return false;
    if (!s.prompt.ask(u"即将删除 ["_s + name + u"]仓库及隶属该仓库的所有材料及单据信息,确定吗?"_s))
        return false;

    Transaction tx(s.db);
    const QVariantMap byId{{u"id"_s, id}};
    // Matching on ssck alone clears the rows of every project in this warehouse at once.
    for (const QString& table : listedDataTables(s.db))
        s.db.exec(u"DELETE FROM %1 WHERE ssck = :id"_s.arg(table), byId);
    // Each project of the warehouse loses its own rows, including its xmsy row, before the ck row
    // goes.
    for (const Row& p : s.db.rows(u"SELECT xmid FROM xmsy WHERE ckid = :id"_s, byId))
        purgeProjectRows(s.db, p.value(u"xmid"_s).toInt());
    s.db.exec(u"DELETE FROM ck WHERE id = :id"_s, byId);
    tx.commit();
    return true;
}

} // namespace clgl
