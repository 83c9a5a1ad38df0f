/*
 * Manages the material classes (stfl rows) of the open project's template. It lists them, formats
 * them for a grid drop-down, and saves or deletes them. The class named kSteelClass is protected
 * from renaming and deletion, by comparing names. Changes check the "miffl" right and run in one
 * transaction.
 */
#include "catalogue/ClassService.h"

#include "db/Database.h"
#include "session/Numbering.h"
#include "session/Rights.h"
#include "session/Session.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
const QString kCommand = u"miffl"_s;

// Gives an empty string when no class has that id in the template.
QString className(Session& s, int id)
{
    return s.db
        .scalar(u"SELECT mc FROM stfl WHERE id = :id AND mbid = :mb"_s, {{u"id"_s, id}, {u"mb"_s, s.project.mbid}})
        .toString();
}
} // namespace

std::vector<MaterialClass> materialClasses(Session& s)
{
    std::vector<MaterialClass> out;
    for (const Row& r :
         s.db.rows(u"SELECT id, mc FROM stfl WHERE mbid = :mb ORDER BY id"_s, {{u"mb"_s, s.project.mbid}}))
        out.push_back({r.value(u"id"_s).toInt(), r.value(u"mc"_s).toString()});
    return out;
}

QStringList classChoices(Session& s)
{
    QStringList out;
    for (const MaterialClass& c : materialClasses(s))
        out << QString::number(c.id) + QLatin1Char(':') + c.mc;
    if (out.isEmpty())
        out << QString();
    return out;
}

bool canRenameClass(Session& s, int id)
{
    // Names are trimmed before comparison, so trailing spaces do not hide the protected class.
    if (className(s, id).trimmed() == kSteelClass) {
        s.prompt.info(u"该类别为系统类别,不能修改!"_s);
        return false;
    }
    return true;
}

std::optional<int> saveClass(Session& s, std::optional<int> id, const QString& name)
{
    const QString mc = name.trimmed();
    if (mc.isEmpty()) {
        s.prompt.info(u"请输入分类名称"_s);
        return std::nullopt;
    }
    // A given id means rename: the protection check and the "edit" right apply, and no
    // duplicate-name check is made.
    if (id) {
        if (!canRenameClass(s, *id) || !checkqx(s, kCommand, u"edit"_s))
            return std::nullopt;
        Transaction tx(s.db);
        s.db.exec(u"UPDATE stfl SET mc = :mc WHERE id = :id AND mbid = :mb"_s,
                  {{u"mc"_s, mc}, {u"id"_s, *id}, {u"mb"_s, s.project.mbid}});
        tx.commit();
        return id;
    }
    if (!checkqx(s, kCommand, u"new"_s))
        return std::nullopt;
    Transaction tx(s.db);
    // For a new class, the duplicate check runs inside the transaction, before nextid allocates
    // the id.
    if (s.db.row(u"SELECT id FROM stfl WHERE mc = :mc"_s, {{u"mc"_s, mc}})) {
        s.prompt.info(u"该分类名称已存在"_s);
        return std::nullopt;
    }
    // The new id comes from nextid over the id column of stfl, converted to int.
    const int newId = nextid(s.db, u"id"_s, u"stfl"_s).toInt();
    s.db.exec(u"INSERT INTO stfl (id, mc, mbid) VALUES (:id, :mc, :mb)"_s,
              {{u"id"_s, newId}, {u"mc"_s, mc}, {u"mb"_s, s.project.mbid}});
    tx.commit();
    return newId;
}

bool deleteClass(Session& s, int id)
{
    const QString mc = className(s, id);
    if (mc.trimmed() == kSteelClass) {
        s.prompt.info(u"该类别为系统类别,不能删除!"_s);
        return false;
    }
    // The question shows the stored name. If the id does not exist, that name is empty, and the
    // delete then affects no rows.
    if (!checkqx(s, kCommand, u"del"_s) || !s.prompt.ask(u"是否删除分类["_s + mc + u"]吗?"_s))
        return false;
    Transaction tx(s.db);
    const QVariantMap b = {{u"id"_s, id}, {u"mb"_s, s.project.mbid}};
    s.db.exec(u"DELETE FROM stfl WHERE id = :id AND mbid = :mb"_s, b);
    // Materials of the template that pointed at the deleted class get a NULL class in the same
    // transaction, so none refers to a missing id.
    s.db.exec(u"UPDATE materialx SET flbh = NULL WHERE flbh = :id AND mbid = :mb"_s, b);
    tx.commit();
    return true;
}

} // namespace clgl
