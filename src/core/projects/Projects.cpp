#include "projects/Projects.h"

#include "db/Database.h"
#include "projects/ProjectAccess.h"
#include "projects/ProjectPurge.h"
#include "session/Session.h"

namespace clgl {

namespace {
bool limitedToOwnProjects(Session& s)
{
    if (s.qslb <= 0)
        return false;
    return s.db.scalar(QStringLiteral("SELECT fw FROM stlx WHERE lb = :lb"), {{QStringLiteral("lb"), s.qslb}})
               .toInt() == 1;
}

std::vector<WarehouseProjects> tree(Session& s, int exceptXmid, bool ownOnly)
{
    std::vector<WarehouseProjects> out;
    for (const Warehouse& w : listWarehouses(s.db))
        out.push_back({w, {}});
    QString sql =
        QStringLiteral("SELECT xmb.xmmc, xmb.xmid, xmsy.ckid FROM xmsy INNER JOIN xmb ON xmsy.xmid = xmb.xmid "
                       "WHERE xmb.xmid <> :except");
    QVariantMap binds{{QStringLiteral("except"), exceptXmid}};
    if (ownOnly) {
        sql += QStringLiteral(" AND xmb.xmid IN (SELECT xmid FROM xmqx WHERE zhid = :zhid)");
        binds.insert(QStringLiteral("zhid"), s.zhid.toInt());
    }
    sql += QStringLiteral(" ORDER BY xmb.xmid");
    for (const Row& r : s.db.rows(sql, binds)) {
        const int ckid = r.value(QStringLiteral("ckid")).toInt();
        for (auto& w : out) {
            if (w.warehouse.id == ckid)
                w.projects.push_back(
                    {r.value(QStringLiteral("xmid")).toInt(), r.value(QStringLiteral("xmmc")).toString().trimmed()});
        }
    }
    return out;
}
} // namespace

std::vector<WarehouseProjects> projectTree(Session& s)
{
    return tree(s, 0, limitedToOwnProjects(s));
}

std::vector<WarehouseProjects> pickerTree(Session& s)
{
    return tree(s, s.ssgc.toInt(), false);
}

bool projectInScope(Session& s, int xmid)
{
    if (!limitedToOwnProjects(s))
        return true;
    return s.db
        .row(QStringLiteral("SELECT id FROM xmqx WHERE zhid = :z AND xmid = :x"),
             {{QStringLiteral("z"), s.zhid.toInt()}, {QStringLiteral("x"), xmid}})
        .has_value();
}

std::optional<ProjectRef> findProject(Database& db, int xmid)
{
    const auto r =
        db.row(QStringLiteral("SELECT xmsy.xmid, xmb.xmmc, xmsy.ckid, ck.name FROM (xmsy INNER JOIN xmb ON "
                              "xmsy.xmid = xmb.xmid) INNER JOIN ck ON xmsy.ckid = ck.id WHERE xmb.xmid = :x"),
               {{QStringLiteral("x"), xmid}});
    if (!r)
        return std::nullopt;
    return ProjectRef{r->value(QStringLiteral("xmid")).toInt(), r->value(QStringLiteral("xmmc")).toString().trimmed(),
                      r->value(QStringLiteral("ckid")).toInt(), r->value(QStringLiteral("name")).toString()};
}

QString projectDetail(Database& db, int xmid, const QString& key)
{
    return db
        .scalar(QStringLiteral("SELECT nr FROM xmgcxx WHERE xmid = :x AND bl = :k ORDER BY id"),
                {{QStringLiteral("x"), xmid}, {QStringLiteral("k"), key}})
        .toString();
}

bool deleteProject(Session& s, int xmid)
{
    if (s.qslb != 0) {
        s.prompt.warn(QStringLiteral("只有系统管理员才能删除工程,请联系管理员操作."));
        return false;
    }
    const auto p = xmid > 0 ? findProject(s.db, xmid) : std::nullopt;
    const bool bare = !p && xmid > 0 &&
                      s.db.row(QStringLiteral("SELECT xmid FROM xmb WHERE xmid = :x"), {{QStringLiteral("x"), xmid}});
    if (!p && !bare) {
        s.prompt.info(QStringLiteral("请选择要删除的工程项目名称"));
        return false;
    }
    if (s.ssgc == QString::number(xmid)) {
        s.prompt.info(QStringLiteral("该项目工程已打开,不能删除。"));
        return false;
    }
    if (!mayChange(s, keys::kProjects, QStringLiteral("del")))
        return false;
    const QString warning = QStringLiteral("注意:工程删除后不能恢复,所有隶属本工程的信息将被全部删除。\n\n");
    if (!s.prompt.ask(warning + QStringLiteral("确定要删除该项工程吗?")))
        return false;
    if (!s.prompt.ask(warning + QStringLiteral("真的要删除该项工程吗?")))
        return false;

    Transaction tx(s.db);
    if (p) {
        const QVariantMap binds{{QStringLiteral("g"), xmid}, {QStringLiteral("k"), p->ckid}};
        for (const QString& table : listedDataTables(s.db))
            s.db.exec(QStringLiteral("DELETE FROM %1 WHERE ssgc = :g AND ssck = :k").arg(table), binds);
    }
    purgeProjectRows(s.db, xmid);
    tx.commit();
    s.prompt.info(QStringLiteral("该项工程已被删除"));
    return true;
}

} // namespace clgl
