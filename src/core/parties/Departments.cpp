#include "parties/Departments.h"

#include "db/Database.h"
#include "projects/ProjectAccess.h"
#include "session/Numbering.h"
#include "session/Session.h"

namespace clgl {

namespace {
constexpr int kNameLength = 20;

std::vector<Department> departments(Session& s, const QString& where, const QVariantMap& binds)
{
    std::vector<Department> out;
    for (const Row& r : s.db.rows(
             QStringLiteral("SELECT id, mc FROM stbm WHERE ") + where + QStringLiteral(" ORDER BY sortid, id"), binds))
        out.push_back({r.value(QStringLiteral("id")).toInt(), r.value(QStringLiteral("mc")).toString()});
    return out;
}

bool nameTaken(Session& s, const QString& name, int exceptId)
{
    return s.db
        .row(QStringLiteral("SELECT id FROM stbm WHERE xmid = :x AND mc = :mc AND id <> :id"),
             {{QStringLiteral("x"), s.ssgc.toInt()}, {QStringLiteral("mc"), name}, {QStringLiteral("id"), exceptId}})
        .has_value();
}
} // namespace

std::vector<Department> projectDepartments(Session& s)
{
    return departments(s, QStringLiteral("xmid = :x"), {{QStringLiteral("x"), s.ssgc.toInt()}});
}

std::vector<Department> warehouseDepartments(Session& s)
{
    return departments(s, QStringLiteral("xmid = :x AND ckid = :k"),
                       {{QStringLiteral("x"), s.ssgc.toInt()}, {QStringLiteral("k"), s.ssck}});
}

int addDepartment(Session& s, const QString& name)
{
    const QString n = name.trimmed().left(kNameLength);
    if (n.isEmpty()) {
        s.prompt.info(QStringLiteral("请输入部门名称"));
        return 0;
    }
    if (!mayChange(s, keys::kDepartments, QStringLiteral("new")))
        return 0;
    Transaction tx(s.db);
    if (nameTaken(s, n, 0)) {
        s.prompt.warn(QStringLiteral("该名称已经存在"));
        return 0;
    }
    const int id = nextid(s.db, QStringLiteral("id"), QStringLiteral("stbm")).toInt();
    s.db.exec(
        QStringLiteral("INSERT INTO stbm (id, xmid, ckid, mc, fwid, sortid, ico) VALUES (:id, :x, :k, :mc, 1, :s, 0)"),
        {{QStringLiteral("id"), id},
         {QStringLiteral("x"), s.ssgc.toInt()},
         {QStringLiteral("k"), s.ssck},
         {QStringLiteral("mc"), n},
         {QStringLiteral("s"), nextid(s.db, QStringLiteral("sortid"), QStringLiteral("stbm")).toInt()}});
    tx.commit();
    return id;
}

bool renameDepartment(Session& s, int id, const QString& name)
{
    const QString n = name.trimmed().left(kNameLength);
    if (n.isEmpty()) {
        s.prompt.info(QStringLiteral("请输入部门名称"));
        return false;
    }
    if (id <= 0 || !mayChange(s, keys::kDepartments, QStringLiteral("edit")))
        return false;
    Transaction tx(s.db);
    if (nameTaken(s, n, id)) {
        s.prompt.warn(QStringLiteral("该名称已经存在"));
        return false;
    }
    const QVariantMap b{{QStringLiteral("id"), id}, {QStringLiteral("x"), s.ssgc.toInt()}, {QStringLiteral("mc"), n}};
    s.db.exec(QStringLiteral("UPDATE stbm SET mc = :mc WHERE id = :id AND xmid = :x"), b);
    s.db.exec(QStringLiteral("UPDATE pay SET bm = :mc WHERE xmid = :x AND type = 0 AND bmid = :id"), b);
    s.db.exec(QStringLiteral("UPDATE materout SET llbm = :mc WHERE ssgc = :x AND bmid = :id"), b);
    s.db.exec(QStringLiteral("UPDATE materre SET flbm = :mc WHERE ssgc = :x AND bmid = :id"), b);
    tx.commit();
    return true;
}

bool deleteDepartment(Session& s, int id)
{
    const auto r = s.db.row(QStringLiteral("SELECT mc FROM stbm WHERE id = :id AND xmid = :x"),
                            {{QStringLiteral("id"), id}, {QStringLiteral("x"), s.ssgc.toInt()}});
    if (!r)
        return false;
    if (!mayChange(s, keys::kDepartments, QStringLiteral("del")))
        return false;
    if (s.db.row(QStringLiteral("SELECT id FROM pay WHERE bmid = :id"), {{QStringLiteral("id"), id}})) {
        s.prompt.warn(QStringLiteral("该部门有所属员工,不能删除!"));
        return false;
    }
    if (!s.prompt.ask(QStringLiteral("是否删除当前部门[") + r->value(QStringLiteral("mc")).toString() + u']'))
        return false;
    s.db.exec(QStringLiteral("DELETE FROM stbm WHERE id = :id"), {{QStringLiteral("id"), id}});
    return true;
}

} // namespace clgl
