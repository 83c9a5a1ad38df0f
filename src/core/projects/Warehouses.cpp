#include "projects/Warehouses.h"

#include "db/Database.h"
#include "projects/ProjectAccess.h"
#include "projects/ProjectPurge.h"
#include "session/Session.h"

namespace clgl {

namespace {
Warehouse fromRow(const Row& r)
{
    return {r.value(QStringLiteral("id")).toInt(), r.value(QStringLiteral("name")).toString(),
            r.value(QStringLiteral("note")).toString()};
}

bool nameTaken(Database& db, const QString& name, int exceptId)
{
    return db
        .row(QStringLiteral("SELECT id FROM ck WHERE name = :n AND id <> :id"),
             {{QStringLiteral("n"), name}, {QStringLiteral("id"), exceptId}})
        .has_value();
}
} // namespace

std::vector<Warehouse> listWarehouses(Database& db)
{
    std::vector<Warehouse> out;
    for (const Row& r : db.rows(QStringLiteral("SELECT id, name, note FROM ck ORDER BY id")))
        out.push_back(fromRow(r));
    return out;
}

std::optional<Warehouse> findWarehouse(Database& db, int id)
{
    if (auto r = db.row(QStringLiteral("SELECT id, name, note FROM ck WHERE id = :id"), {{QStringLiteral("id"), id}}))
        return fromRow(*r);
    return std::nullopt;
}

std::optional<Warehouse> addWarehouse(Session& s, const QString& name, const QString& note)
{
    const QString n = name.trimmed();
    if (n.isEmpty()) {
        s.prompt.warn(QStringLiteral("请输入仓库名称!"));
        return std::nullopt;
    }
    if (!mayChange(s, keys::kWarehouses, QStringLiteral("new")))
        return std::nullopt;
    Transaction tx(s.db);
    if (nameTaken(s.db, n, 0)) {
        s.prompt.error(QStringLiteral("该仓库名称已经存在"));
        return std::nullopt;
    }
    s.db.exec(QStringLiteral("INSERT INTO ck (name, note) VALUES (:n, :note)"),
              {{QStringLiteral("n"), n}, {QStringLiteral("note"), note}});
    const auto r =
        s.db.row(QStringLiteral("SELECT id, name, note FROM ck WHERE name = :n"), {{QStringLiteral("n"), n}});
    tx.commit();
    return fromRow(*r);
}

bool updateWarehouse(Session& s, int id, const QString& name, const QString& note)
{
    const QString n = name.trimmed();
    if (n.isEmpty() || id <= 0) {
        s.prompt.warn(QStringLiteral("请选择要修改的仓库!"));
        return false;
    }
    if (!mayChange(s, keys::kWarehouses, QStringLiteral("edit")))
        return false;
    Transaction tx(s.db);
    if (nameTaken(s.db, n, id)) {
        s.prompt.info(QStringLiteral("该仓库名称已经存在"));
        return false;
    }
    s.db.exec(QStringLiteral("UPDATE ck SET name = :n, note = :note WHERE id = :id"),
              {{QStringLiteral("n"), n}, {QStringLiteral("note"), note}, {QStringLiteral("id"), id}});
    tx.commit();
    return true;
}

bool deleteWarehouse(Session& s, int id)
{
    const auto w = id > 0 ? findWarehouse(s.db, id) : std::nullopt;
    if (!w) {
        s.prompt.warn(QStringLiteral("请选择要删除的仓库."));
        return false;
    }
    if (!mayChange(s, keys::kWarehouses, QStringLiteral("del")))
        return false;
    const QString& name = w->name;
    if (!s.prompt.ask(QStringLiteral("您确定要删除[") + name + QStringLiteral("]这个仓库吗?")))
        return false;
    if (!s.prompt.ask(
            QStringLiteral("真的要删除这个仓库 [") + name + QStringLiteral("]?\n\n") +
            QStringLiteral("警告:本仓库删除后不能恢复,所有隶属本仓库的所有材料及单据信息也将被全部删除,请谨慎操作。")))
        return false;
    if (!s.prompt.ask(QStringLiteral("即将删除 [") + name +
                          QStringLiteral("]仓库及隶属该仓库的所有材料及单据信息,确定吗?"),
                      {}, true))
        return false;

    Transaction tx(s.db);
    const QVariantMap byId{{QStringLiteral("id"), id}};
    for (const QString& table : listedDataTables(s.db))
        s.db.exec(QStringLiteral("DELETE FROM %1 WHERE ssck = :id").arg(table), byId);
    for (const Row& p : s.db.rows(QStringLiteral("SELECT xmid FROM xmsy WHERE ckid = :id"), byId))
        purgeProjectRows(s.db, p.value(QStringLiteral("xmid")).toInt());
    s.db.exec(QStringLiteral("DELETE FROM ck WHERE id = :id"), byId);
    tx.commit();
    return true;
}

} // namespace clgl
