/*
 * Picks the data tables cleared when a project or warehouse is deleted, and removes a project's
 * own rows by xmid. Names listed in scb count only when the schema knows them, they are not work
 * tables, and they carry both ssgc and ssck.
 */
#include "projects/ProjectPurge.h"

#include "db/Database.h"
#include "db/Schema.h"

using namespace Qt::StringLiterals;

namespace clgl {

QStringList listedDataTables(Database& db)
{
    QStringList out;
    for (const Row& r : db.rows(u"SELECT mc FROM scb"_s)) {
        const TableDef* def = findTable(r.value(u"mc"_s).toString());
        if (!def || def->workTable || !def->hasColumn(u"ssgc"_s) || !def->hasColumn(u"ssck"_s))
            continue;
        // A name listed more than once is kept once.
        if (!out.contains(def->name))
            out << def->name; // the schema's own spelling, never the listed text
    }
    return out;
}

void purgeProjectRows(Database& db, int xmid)
{
    static const QStringList own = {u"xmb"_s, u"xmsy"_s, u"xmgcxx"_s, u"xmqx"_s, u"stbm"_s, u"pay"_s};
    for (const QString& t : own)
        db.exec(u"DELETE FROM %1 WHERE xmid = :x"_s.arg(t), {{u"x"_s, xmid}});
}

} // namespace clgl
