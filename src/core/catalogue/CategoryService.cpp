#include "catalogue/CategoryService.h"

#include "db/Database.h"
#include "session/Rights.h"
#include "session/Session.h"

namespace clgl {

namespace {
const QString kCommand = QStringLiteral("mifcl");

bool isRoot(const QString& id)
{
    return id == kRootCategory || id == kSupplementCategory;
}
} // namespace

QString nextCategoryId(Database& db)
{
    // Ids are numbers kept as text: compared as numbers, so "10" follows "9".
    const QVariant max =
        db.scalar(QStringLiteral("SELECT max(%1) FROM material").arg(db.dialect().textAsInteger(QStringLiteral("id"))));
    return max.isNull() ? QStringLiteral("1") : QString::number(max.toLongLong() + 1);
}

int categoryDepth(Session& s, const QString& id)
{
    QString cur = id.trimmed();
    if (cur == kRootCategory)
        return 0;
    if (cur == kSupplementCategory)
        return 9;
    int depth = 0;
    while (cur != kRootCategory) {
        const auto pid = s.db.scalar(QStringLiteral("SELECT pid FROM material WHERE id = :id AND mbid = :mb"),
                                     {{QStringLiteral("id"), cur}, {QStringLiteral("mb"), s.mbid.toInt()}});
        if (!pid.isValid() || ++depth > 64)
            return -1;
        cur = pid.toString().trimmed();
    }
    return depth;
}

bool canAddCategory(Session& s, const QString& parentId)
{
    if (parentId.trimmed().isEmpty()) {
        s.prompt.info(QStringLiteral("请先选择要添加类别的层"));
        return false;
    }
    const int depth = categoryDepth(s, parentId);
    if (depth < 0 || depth >= kMaxCategoryDepth) {
        s.prompt.info(QStringLiteral("已达最大层数限制,不能添加."));
        return false;
    }
    return true;
}

std::optional<QString> addCategory(Session& s, const QString& parentId, const QString& name)
{
    const QString n = name.trimmed();
    const QString parent = parentId.trimmed();
    if (n.isEmpty()) {
        s.prompt.warn(QStringLiteral("请输入材料类别名称"));
        return std::nullopt;
    }
    if (!canAddCategory(s, parent) || !checkqx(s, kCommand, QStringLiteral("new")))
        return std::nullopt;
    Transaction tx(s.db);
    const bool exists =
        s.db.row(QStringLiteral("SELECT id FROM material WHERE mbid = :mb AND pid = :p AND name = :n"),
                 {{QStringLiteral("mb"), s.mbid.toInt()}, {QStringLiteral("p"), parent}, {QStringLiteral("n"), n}})
            .has_value();
    if (exists) {
        s.prompt.warn(QStringLiteral("该类别下已经存在了完全相同的名称"));
        return std::nullopt;
    }
    const QString id = nextCategoryId(s.db);
    s.db.exec(QStringLiteral("INSERT INTO material (id, pid, name, mbid) VALUES (:id, :p, :n, :mb)"),
              {{QStringLiteral("id"), id},
               {QStringLiteral("p"), parent},
               {QStringLiteral("n"), n},
               {QStringLiteral("mb"), s.mbid.toInt()}});
    tx.commit();
    return id;
}

bool canRenameCategory(Session& s, const QString& id)
{
    if (id.trimmed().isEmpty()) {
        s.prompt.info(QStringLiteral("请先选择要修改的类别名称"));
        return false;
    }
    return !isRoot(id.trimmed());
}

bool renameCategory(Session& s, const QString& id, const QString& name)
{
    const QString n = name.trimmed();
    if (n.isEmpty()) {
        s.prompt.warn(QStringLiteral("请输入材料类别名称"));
        return false;
    }
    if (!canRenameCategory(s, id) || !checkqx(s, kCommand, QStringLiteral("edit")))
        return false;
    Transaction tx(s.db);
    const QVariantMap b = {
        {QStringLiteral("mb"), s.mbid.toInt()}, {QStringLiteral("id"), id.trimmed()}, {QStringLiteral("n"), n}};
    if (s.db.row(QStringLiteral("SELECT id FROM material WHERE mbid = :mb AND name = :n AND id <> :id"), b)) {
        s.prompt.warn(QStringLiteral("已经存在了名称完全相同的类别"));
        return false;
    }
    s.db.exec(QStringLiteral("UPDATE material SET name = :n WHERE id = :id AND mbid = :mb"), b);
    tx.commit();
    return true;
}

bool deleteCategory(Session& s, const QString& id)
{
    const QString cid = id.trimmed();
    if (cid.isEmpty()) {
        s.prompt.info(QStringLiteral("请先选择要删除的类别名称"));
        return false;
    }
    if (isRoot(cid))
        return false;
    const QVariantMap b = {{QStringLiteral("mb"), s.mbid.toInt()}, {QStringLiteral("id"), cid}};
    const bool used = s.db.row(QStringLiteral("SELECT id FROM material WHERE mbid = :mb AND pid = :id"), b) ||
                      s.db.row(QStringLiteral("SELECT id FROM materialx WHERE mbid = :mb AND pid = :id"), b);
    if (used) {
        s.prompt.info(QStringLiteral("该类别拥有下级分类或材料,不能删除!"));
        return false;
    }
    if (!checkqx(s, kCommand, QStringLiteral("del")) || !s.prompt.ask(QStringLiteral("确定要删除这个材料类别吗?")))
        return false;
    Transaction tx(s.db);
    s.db.exec(QStringLiteral("DELETE FROM material WHERE id = :id AND mbid = :mb"), b);
    tx.commit();
    return true;
}

} // namespace clgl
