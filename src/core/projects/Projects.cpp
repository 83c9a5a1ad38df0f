/*
 * Builds the project trees, looks up a project and its details, and deletes a project. tree first
 * lists every warehouse, then attaches each project from xmsy and xmb by its ckid. projectTree and
 * pickerTree differ only in the project left out and the xmqx filter. deleteProject makes its
 * checks in order (administrator, project exists, not open, right, two confirmations) before
 * deleting in one transaction.
 */
#include "projects/Projects.h"

#include "db/Database.h"
#include "projects/ProjectAccess.h"
#include "projects/ProjectPurge.h"
#include "session/Rights.h"
#include "session/Session.h"

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// exceptXmid drops that project from the tree; 0 drops none of the positive ids. A project whose
// ckid matches no listed warehouse is left out. Within a warehouse, projects follow xmid order.
std::vector<WarehouseProjects> tree(Session& s, int exceptXmid, bool ownOnly)
{
    std::vector<WarehouseProjects> out;
    for (const Warehouse& w : listWarehouses(s.db))
        out.push_back({w, {}});
    QString sql = u"SELECT xmb.xmmc, xmb.xmid, xmsy.ckid FROM xmsy INNER JOIN xmb ON xmsy.xmid = xmb.xmid "
                  "WHERE xmb.xmid <> :except"_s;
    QVariantMap binds{{u"except"_s, exceptXmid}};
    if (ownOnly) {
        sql += u" AND xmb.xmid IN (SELECT xmid FROM xmqx WHERE zhid = :zhid)"_s;
        binds.insert(u"zhid"_s, s.zhid.toInt());
    }
    sql += u" ORDER BY xmb.xmid"_s;
    for (const Row& r : s.db.rows(sql, binds)) {
        const int ckid = r.value(u"ckid"_s).toInt();
        for (auto& w : out) {
            if (w.warehouse.id == ckid)
                w.projects.push_back({r.value(u"xmid"_s).toInt(), r.value(u"xmmc"_s).toString().trimmed()});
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
    return tree(s, s.project.ssgc, false);
}

std::optional<ProjectRef> findProject(Database& db, int xmid)
{
    const auto r = db.row(u"SELECT xmsy.xmid, xmb.xmmc, xmsy.ckid, ck.name FROM (xmsy INNER JOIN xmb ON "
                          "xmsy.xmid = xmb.xmid) INNER JOIN ck ON xmsy.ckid = ck.id WHERE xmb.xmid = :x"_s,
                          {{u"x"_s, xmid}});
    if (!r)
        return std::nullopt;
    return ProjectRef{r->value(u"xmid"_s).toInt(), r->value(u"xmmc"_s).toString().trimmed(),
                      r->value(u"ckid"_s).toInt(), r->value(u"name"_s).toString()};
}

// When a key has several rows, the one with the lowest id gives the value; a missing row gives an
// empty string.
QString projectDetail(Database& db, int xmid, const QString& key)
{
    return db
        .scalar(u"SELECT nr FROM xmgcxx WHERE xmid = :x AND bl = :k ORDER BY id"_s, {{u"x"_s, xmid}, {u"k"_s, key}})
        .toString();
}

bool deleteProject(Session& s, int xmid)
{
    // Only an operator whose qslb is 0 may delete.
    if (s.qslb != 0) {
        s.prompt.warn(u"只有系统管理员才能删除工程,请联系管理员操作."_s);
        return false;
    }
    const auto p = xmid > 0 ? findProject(s.db, xmid) : std::nullopt;
    // A project with an xmb row that findProject cannot join to xmsy and ck still counts; it is
    // then found only by its xmid.
    const bool bare = !p && xmid > 0 && s.db.row(u"SELECT xmid FROM xmb WHERE xmid = :x"_s, {{u"x"_s, xmid}});
    if (!p && !bare) {
        s.prompt.info(u"请选择要删除的工程项目名称"_s);
        return false;
    }
    if (s.project.ssgc == xmid) {
        s.prompt.info(u"该项目工程已打开,不能删除。"_s);
        return false;
    }
    if (!mayChange(s, keys::kProjects, u"del"_s))
        return false;
    const QString warning = u"注意:工程删除后不能恢复,所有隶属本工程的信息将被全部删除。\n\n"_s;
    if (!s.prompt.ask(warning + u"确定要删除该项工程吗?"_s))
        return false;
    if (!s.prompt.ask(warning + u"真的要删除该项工程吗?"_s))
        return false;

    Transaction tx(s.db);
    // The data tables are matched by project and warehouse, so they are cleared only when the
    // warehouse is known; a bare project loses only its own rows.
    if (p) {
        const QVariantMap binds{{u"g"_s, xmid}, {u"k"_s, p->ckid}};
        for (const QString& table : listedDataTables(s.db))
            s.db.exec(u"DELETE FROM %1 WHERE ssgc = :g AND ssck = :k"_s.arg(table), binds);
    }
    purgeProjectRows(s.db, xmid);
    tx.commit();
    s.prompt.info(u"该项工程已被删除"_s);
    return true;
}

} // namespace clgl
