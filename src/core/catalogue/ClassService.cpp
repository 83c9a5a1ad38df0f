#include "catalogue/ClassService.h"

#include "db/Database.h"
#include "session/Numbering.h"
#include "session/Rights.h"
#include "session/Session.h"

#include <QStringList>

namespace clgl {

namespace {
const QString kCommand = QStringLiteral("miffl");

QString className(Session& s, int id)
{
    return s.db
        .scalar(QStringLiteral("SELECT mc FROM stfl WHERE id = :id AND mbid = :mb"),
                {{QStringLiteral("id"), id}, {QStringLiteral("mb"), s.mbid.toInt()}})
        .toString();
}
} // namespace

std::vector<MaterialClass> materialClasses(Session& s)
{
    std::vector<MaterialClass> out;
    for (const Row& r : s.db.rows(QStringLiteral("SELECT id, mc FROM stfl WHERE mbid = :mb ORDER BY id"),
                                  {{QStringLiteral("mb"), s.mbid.toInt()}}))
        out.push_back({r.value(QStringLiteral("id")).toInt(), r.value(QStringLiteral("mc")).toString()});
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
    if (className(s, id).trimmed() == kSteelClass) {
        s.prompt.info(QStringLiteral("该类别为系统类别,不能修改!"));
        return false;
    }
    return true;
}

std::optional<int> saveClass(Session& s, std::optional<int> id, const QString& name)
{
    const QString mc = name.trimmed();
    if (mc.isEmpty()) {
        s.prompt.info(QStringLiteral("请输入分类名称"));
        return std::nullopt;
    }
    if (id) {
        if (!canRenameClass(s, *id) || !checkqx(s, kCommand, QStringLiteral("edit")))
            return std::nullopt;
        Transaction tx(s.db);
        s.db.exec(QStringLiteral("UPDATE stfl SET mc = :mc WHERE id = :id AND mbid = :mb"),
                  {{QStringLiteral("mc"), mc}, {QStringLiteral("id"), *id}, {QStringLiteral("mb"), s.mbid.toInt()}});
        tx.commit();
        return id;
    }
    if (!checkqx(s, kCommand, QStringLiteral("new")))
        return std::nullopt;
    Transaction tx(s.db);
    if (s.db.row(QStringLiteral("SELECT id FROM stfl WHERE mc = :mc"), {{QStringLiteral("mc"), mc}})) {
        s.prompt.info(QStringLiteral("该分类名称已存在"));
        return std::nullopt;
    }
    const int newId = nextid(s.db, QStringLiteral("id"), QStringLiteral("stfl")).toInt();
    s.db.exec(QStringLiteral("INSERT INTO stfl (id, mc, mbid) VALUES (:id, :mc, :mb)"),
              {{QStringLiteral("id"), newId}, {QStringLiteral("mc"), mc}, {QStringLiteral("mb"), s.mbid.toInt()}});
    tx.commit();
    return newId;
}

bool deleteClass(Session& s, int id)
{
    const QString mc = className(s, id);
    if (mc.trimmed() == kSteelClass) {
        s.prompt.info(QStringLiteral("该类别为系统类别,不能删除!"));
        return false;
    }
    if (!checkqx(s, kCommand, QStringLiteral("del")) ||
        !s.prompt.ask(QStringLiteral("是否删除分类[") + mc + QStringLiteral("]吗?")))
        return false;
    Transaction tx(s.db);
    const QVariantMap b = {{QStringLiteral("id"), id}, {QStringLiteral("mb"), s.mbid.toInt()}};
    s.db.exec(QStringLiteral("DELETE FROM stfl WHERE id = :id AND mbid = :mb"), b);
    s.db.exec(QStringLiteral("UPDATE materialx SET flbh = NULL WHERE flbh = :id AND mbid = :mb"), b);
    tx.commit();
    return true;
}

} // namespace clgl
