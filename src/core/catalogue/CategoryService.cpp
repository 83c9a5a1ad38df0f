/*
 * Manages the category tree of the open project's template, kept as rows of the material table
 * linked by pid. Depth is found by walking pid links up to the root, and canAddCategory uses it to
 * cap nesting. The add, rename and delete functions share one pattern: they validate the input,
 * check the "mifcl" right, then make the change in a transaction. Refusals are shown through
 * s.prompt.
 */
#include "catalogue/CategoryService.h"

#include "db/Database.h"
#include "session/Rights.h"
#include "session/Session.h"

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
const QString kCommand = u"mifcl"_s;

// The two virtual roots exist only as pid values, never as rows, so they cannot be renamed or
// deleted.
bool isRoot(const QString& id)
{
    return id == kRootCategory || id == kSupplementCategory;
}
} // namespace

QString nextCategoryId(Database& db)
{
    // Ids are numbers kept as text: compared as numbers, so "10" follows "9".
    const QVariant max = db.scalar(u"SELECT max(%1) FROM material"_s.arg(db.dialect().textAsInteger(u"id"_s)));
    // Example: with ids "1", "9" and "10", the maximum is 10, so the next id is "11".
    return max.isNull() ? u"1"_s : QString::number(max.toLongLong() + 1);
}

int categoryDepth(Session& s, const QString& id)
{
    QString cur = id.trimmed();
    if (cur == kRootCategory)
        return 0;
    if (cur == kSupplementCategory)
        return 9;
    int depth = 0;
    // Climbs one parent per query; a top-level category (pid -1) gives 1, and its child gives 2.
    while (cur != kRootCategory) {
        const auto pid = s.db.scalar(u"SELECT pid FROM material WHERE id = :id AND mbid = :mb"_s,
                                     {{u"id"_s, cur}, {u"mb"_s, s.project.mbid}});
        // A missing row gives -1. The cap of 64 steps also stops a pid cycle from looping forever.
        if (!pid.isValid() || ++depth > 64)
            return -1;
        cur = pid.toString().trimmed();
    }
    return depth;
}

bool canAddCategory(Session& s, const QString& parentId)
{
    if (parentId.trimmed().isEmpty()) {
        s.prompt.info(u"请先选择要添加类别的层"_s);
        return false;
    }
    const int depth = categoryDepth(s, parentId);
    // A depth of 7 still passes; a parent at depth 8 or more, an unknown id, or the supplement
    // root is refused.
    if (depth < 0 || depth >= kMaxCategoryDepth) {
        s.prompt.info(u"已达最大层数限制,不能添加."_s);
        return false;
    }
    return true;
}

std::optional<QString> addCategory(Session& s, const QString& parentId, const QString& name)
{
    const QString n = name.trimmed();
    const QString parent = parentId.trimmed();
    if (n.isEmpty()) {
        s.prompt.warn(u"请输入材料类别名称"_s);
        return std::nullopt;
    }
    // Structural checks come before the rights check, so a bad selection is reported without
    // asking for rights.
    if (!canAddCategory(s, parent) || !checkqx(s, kCommand, u"new"_s))
        return std::nullopt;
    Transaction tx(s.db);
    // Duplicate names are refused only among siblings with the same parent in this template.
    const bool exists = s.db.row(u"SELECT id FROM material WHERE mbid = :mb AND pid = :p AND name = :n"_s,
                                 {{u"mb"_s, s.project.mbid}, {u"p"_s, parent}, {u"n"_s, n}})
                            .has_value();
    if (exists) {
        s.prompt.warn(u"该类别下已经存在了完全相同的名称"_s);
        return std::nullopt;
    }
    // The id is taken inside the same transaction as the insert that uses it.
    const QString id = nextCategoryId(s.db);
    s.db.exec(u"INSERT INTO material (id, pid, name, mbid) VALUES (:id, :p, :n, :mb)"_s,
              {{u"id"_s, id}, {u"p"_s, parent}, {u"n"_s, n}, {u"mb"_s, s.project.mbid}});
    tx.commit();
    return id;
}

bool canRenameCategory(Session& s, const QString& id)
{
    if (id.trimmed().isEmpty()) {
        s.prompt.info(u"请先选择要修改的类别名称"_s);
        return false;
    }
    // Roots are refused silently, with no message.
    return !isRoot(id.trimmed());
}

bool renameCategory(Session& s, const QString& id, const QString& name)
{
    const QString n = name.trimmed();
    if (n.isEmpty()) {
        s.prompt.warn(u"请输入材料类别名称"_s);
        return false;
    }
    if (!canRenameCategory(s, id) || !checkqx(s, kCommand, u"edit"_s))
        return false;
    Transaction tx(s.db);
    const QVariantMap b = {{u"mb"_s, s.project.mbid}, {u"id"_s, id.trimmed()}, {u"n"_s, n}};
    // For a rename, the duplicate check covers the whole template, not just siblings; the
    // category's own row is excluded, so keeping the same name passes.
    if (s.db.row(u"SELECT id FROM material WHERE mbid = :mb AND name = :n AND id <> :id"_s, b)) {
        s.prompt.warn(u"已经存在了名称完全相同的类别"_s);
        return false;
    }
    s.db.exec(u"UPDATE material SET name = :n WHERE id = :id AND mbid = :mb"_s, b);
    tx.commit();
    return true;
}

bool deleteCategory(Session& s, const QString& id)
{
    const QString cid = id.trimmed();
    if (cid.isEmpty()) {
        s.prompt.info(u"请先选择要删除的类别名称"_s);
        return false;
    }
    if (isRoot(cid))
        return false;
    const QVariantMap b = {{u"mb"_s, s.project.mbid}, {u"id"_s, cid}};
    // A category is in use if it has child categories (material) or materials (materialx) under
    // it; either one blocks deletion.
    const bool used = s.db.row(u"SELECT id FROM material WHERE mbid = :mb AND pid = :id"_s, b) ||
                      s.db.row(u"SELECT id FROM materialx WHERE mbid = :mb AND pid = :id"_s, b);
    if (used) {
        s.prompt.info(u"该类别拥有下级分类或材料,不能删除!"_s);
        return false;
    }
    // The question is asked only after the emptiness and rights checks pass.
    if (!checkqx(s, kCommand, u"del"_s) || !s.prompt.ask(u"确定要删除这个材料类别吗?"_s))
        return false;
    Transaction tx(s.db);
    s.db.exec(u"DELETE FROM material WHERE id = :id AND mbid = :mb"_s, b);
    tx.commit();
    return true;
}

} // namespace clgl
