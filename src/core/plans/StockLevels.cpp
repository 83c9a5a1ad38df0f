/*
 * Reads and edits the stock-level plan rows of the open project and warehouse, bound from the
 * session. Each writer first checks its right under kStockLevelKey, then works inside a
 * Transaction that is committed only on success. Adding locks the project row and copies name,
 * spec and unit from the project's template catalogue. Setting writes the one level column chosen
 * through levelColumnName.
 */
#include "plans/StockLevels.h"

#include "db/Database.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "util/Numbers.h"

using namespace Qt::StringLiterals;

namespace clgl {

QString levelColumnName(LevelColumn c)
{
    switch (c) {
    case LevelColumn::Max:
        return u"zdyj"_s;
    case LevelColumn::Min:
        return u"zxyj"_s;
    case LevelColumn::Planned:
        return u"jhyj"_s;
    }
    // Reached only for a value outside the three enumerators, which falls back to the planned
    // column.
    return u"jhyj"_s;
}

std::vector<PlanLevels> stockLevels(Session& s, const QString& nameText)
{
    QVariantMap b{{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
    QString where;
    if (!nameText.trimmed().isEmpty()) {
        QString t = nameText.trimmed();
        // Backslash is escaped first so the escapes added for % and _ are not doubled. For
        // example, 50%_a is bound as %50\%\_a% and matches those characters literally.
        t.replace(u'\\', u"\\\\"_s).replace(u'%', u"\\%"_s).replace(u'_', u"\\_"_s);
        b.insert(u"t"_s, u'%' + t + u'%');
        where = u" AND clmc LIKE :t ESCAPE '\\'"_s;
    }
    std::vector<PlanLevels> out;
    for (const Row& r : s.db.rows(u"SELECT clid, clmc, spec, unit, zdyj, zxyj, jhyj FROM cljh WHERE ssgc = :g AND "
                                  "ssck = :k%1 ORDER BY clmc, clid"_s.arg(where),
                                  b)) {
        out.push_back({r.value(u"clid"_s).toString(), r.value(u"clmc"_s).toString(), r.value(u"spec"_s).toString(),
                       r.value(u"unit"_s).toString(), r.value(u"zdyj"_s), r.value(u"zxyj"_s), r.value(u"jhyj"_s)});
    }
    return out;
}

bool addStockLevel(Session& s, const QString& clid)
{
    if (checkqx(s, kStockLevelKey, u"new"_s) == 0)
        return false;
    const QVariantMap here{{u"c"_s, clid}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
    Transaction tx(s.db);
    // One seat at a time adds rows of this project's plan.
    s.db.exec(u"SELECT xmid FROM xmb WHERE xmid = :g"_s + s.db.dialect().forUpdate(), {{u"g"_s, s.project.ssgc}});
    // A material already planned here is refused before the catalogue lookup. Returning without
    // commit leaves nothing written.
    if (s.db.row(u"SELECT clid FROM cljh WHERE clid = :c AND ssgc = :g AND ssck = :k"_s, here)) {
        s.prompt.info(u"该材料已经设置了预警计划"_s);
        return false;
    }
    // The material must be in the project's template (mbid). Its name, spec and unit are copied
    // into the row, with the three levels left unset.
    const auto m = s.db.row(u"SELECT name, spec, unit FROM materialx WHERE id = :c AND mbid = :mb"_s,
                            {{u"c"_s, clid}, {u"mb"_s, s.project.mbid}});
    if (!m) {
        s.prompt.info(u"该材料不在本项目的材料库中"_s);
        return false;
    }
    s.db.exec(u"INSERT INTO cljh (clid, clmc, spec, unit, ssgc, ssck) VALUES (:c, :n, :sp, :u, :g, :k)"_s,
              {{u"c"_s, clid},
               {u"n"_s, m->value(u"name"_s)},
               {u"sp"_s, m->value(u"spec"_s)},
               {u"u"_s, m->value(u"unit"_s)},
               {u"g"_s, s.project.ssgc},
               {u"k"_s, s.project.ssck}});
    tx.commit();
    return true;
}

bool setStockLevel(Session& s, const QString& clid, LevelColumn column, const QString& text)
{
    if (checkqx(s, kStockLevelKey, u"edit"_s) == 0)
        return false;
    // Starts as a null double, so an empty or blank text writes NULL and clears the level.
    QVariant value(QMetaType::fromType<double>());
    if (!text.trimmed().isEmpty()) {
        // Parsed with numberValue under kAmountRule; text it rejects is refused before any
        // transaction starts.
        const auto v = numberValue(text, kAmountRule);
        if (!v) {
            s.prompt.info(u"请正确输入预警数量"_s);
            return false;
        }
        value = *v;
    }
    Transaction tx(s.db);
    QSqlQuery q =
        s.db.exec(u"UPDATE cljh SET %1 = :v WHERE clid = :c AND ssgc = :g AND ssck = :k"_s.arg(levelColumnName(column)),
                  {{u"v"_s, value}, {u"c"_s, clid}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}});
    // False when the material has no plan row in this project and warehouse.
    const bool done = q.numRowsAffected() > 0;
    tx.commit();
    return done;
}

bool deleteStockLevel(Session& s, const QString& clid)
{
    if (checkqx(s, kStockLevelKey, u"del"_s) == 0)
        return false;
    // The confirmation comes after the right check, so an operator without the right is never
    // asked.
    if (!s.prompt.ask(u"确定要删除该材料的预警计划吗?"_s))
        return false;
    Transaction tx(s.db);
    QSqlQuery q = s.db.exec(u"DELETE FROM cljh WHERE clid = :c AND ssgc = :g AND ssck = :k"_s,
                            {{u"c"_s, clid}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}});
    // True only when a row was actually removed.
    const bool done = q.numRowsAffected() > 0;
    tx.commit();
    return done;
}

} // namespace clgl
