/*
 * Lists and maintains departments in stbm for the session's open project (s.project.ssgc). New
 * rows also record the warehouse (ssck), and the warehouse list filters on it. Names are unique
 * within a project. A rename copies the new name into the department-name columns of pay, materout
 * and materre. Every change is gated by mayChange on keys::kDepartments.
 */
#include "parties/Departments.h"

#include "db/Database.h"
#include "projects/ProjectAccess.h"
#include "session/Numbering.h"
#include "session/Session.h"

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
constexpr int kNameLength = 20;

// The caller supplies a WHERE fragment and its binds. Names come back untrimmed, ordered by sortid
// and then id.
std::vector<Department> departments(Session& s, const QString& where, const QVariantMap& binds)
{
    std::vector<Department> out;
    for (const Row& r : s.db.rows(u"SELECT id, mc FROM stbm WHERE "_s + where + u" ORDER BY sortid, id"_s, binds))
        out.push_back({r.value(u"id"_s).toInt(), r.value(u"mc"_s).toString()});
    return out;
}

// The name check is limited to the project. The add passes exceptId 0, and the rename passes its
// own id so a department may keep its name.
bool nameTaken(Session& s, const QString& name, int exceptId)
{
    return s.db
        .row(u"SELECT id FROM stbm WHERE xmid = :x AND mc = :mc AND id <> :id"_s,
             {{u"x"_s, s.project.ssgc}, {u"mc"_s, name}, {u"id"_s, exceptId}})
        .has_value();
}
} // namespace

std::vector<Department> projectDepartments(Session& s)
{
    return departments(s, u"xmid = :x"_s, {{u"x"_s, s.project.ssgc}});
}

std::vector<Department> warehouseDepartments(Session& s)
{
    return departments(s, u"xmid = :x AND ckid = :k"_s, {{u"x"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}});
}

int addDepartment(Session& s, const QString& name)
{
    // The name is trimmed and cut to kNameLength (20) characters before the empty check.
    const QString n = name.trimmed().left(kNameLength);
    if (n.isEmpty()) {
        s.prompt.info(u"请输入部门名称"_s);
        return 0;
    }
    if (!mayChange(s, keys::kDepartments, u"new"_s))
        return 0;
    Transaction tx(s.db);
    if (nameTaken(s, n, 0)) {
        s.prompt.warn(u"该名称已经存在"_s);
        return 0;
    }
    // id and sortid come from separate nextid calls; ico starts at 0.
    const int id = nextid(s.db, u"id"_s, u"stbm"_s).toInt();
    s.db.exec(u"INSERT INTO stbm (id, xmid, ckid, mc, fwid, sortid, ico) VALUES (:id, :x, :k, :mc, 1, :s, 0)"_s,
              {{u"id"_s, id},
               {u"x"_s, s.project.ssgc},
               {u"k"_s, s.project.ssck},
               {u"mc"_s, n},
               {u"s"_s, nextid(s.db, u"sortid"_s, u"stbm"_s).toInt()}});
    tx.commit();
    return id;
}

bool renameDepartment(Session& s, int id, const QString& name)
{
    const QString n = name.trimmed().left(kNameLength);
    if (n.isEmpty()) {
        s.prompt.info(u"请输入部门名称"_s);
        return false;
    }
    if (id <= 0 || !mayChange(s, keys::kDepartments, u"edit"_s))
        return false;
    Transaction tx(s.db);
    if (nameTaken(s, n, id)) {
        s.prompt.warn(u"该名称已经存在"_s);
        return false;
    }
    const QVariantMap b{{u"id"_s, id}, {u"x"_s, s.project.ssgc}, {u"mc"_s, n}};
    s.db.exec(u"UPDATE stbm SET mc = :mc WHERE id = :id AND xmid = :x"_s, b);
    // Only the project's staff rows (type 0) carry the department name in bm.
    s.db.exec(u"UPDATE pay SET bm = :mc WHERE xmid = :x AND type = 0 AND bmid = :id"_s, b);
    s.db.exec(u"UPDATE materout SET llbm = :mc WHERE ssgc = :x AND bmid = :id"_s, b);
    s.db.exec(u"UPDATE materre SET flbm = :mc WHERE ssgc = :x AND bmid = :id"_s, b);
    tx.commit();
    return true;
}

bool deleteDepartment(Session& s, int id)
{
    const auto r =
        s.db.row(u"SELECT mc FROM stbm WHERE id = :id AND xmid = :x"_s, {{u"id"_s, id}, {u"x"_s, s.project.ssgc}});
    if (!r)
        return false;
    if (!mayChange(s, keys::kDepartments, u"del"_s))
        return false;
    // Any pay row with this bmid blocks the delete; this lookup is not limited to the open
    // project.
    if (s.db.row(u"SELECT id FROM pay WHERE bmid = :id"_s, {{u"id"_s, id}})) {
        s.prompt.warn(u"该部门有所属员工,不能删除!"_s);
        return false;
    }
    if (!s.prompt.ask(u"是否删除当前部门["_s + r->value(u"mc"_s).toString() + u']'))
        return false;
    s.db.exec(u"DELETE FROM stbm WHERE id = :id"_s, {{u"id"_s, id}});
    return true;
}

} // namespace clgl
