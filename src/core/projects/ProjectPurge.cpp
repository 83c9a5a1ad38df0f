#include "projects/ProjectPurge.h"

#include "db/Database.h"
#include "db/Schema.h"

namespace clgl {

QStringList listedDataTables(Database& db)
{
    QStringList out;
    for (const Row& r : db.rows(QStringLiteral("SELECT mc FROM scb"))) {
        const TableDef* def = findTable(r.value(QStringLiteral("mc")).toString());
        if (!def || def->workTable || !def->hasColumn(QStringLiteral("ssgc")) ||
            !def->hasColumn(QStringLiteral("ssck")))
            continue;
        if (!out.contains(def->name))
            out << def->name; // the schema's own spelling, never the listed text
    }
    return out;
}

void purgeProjectRows(Database& db, int xmid)
{
    static const QStringList own = {QStringLiteral("xmb"),  QStringLiteral("xmsy"), QStringLiteral("xmgcxx"),
                                    QStringLiteral("xmqx"), QStringLiteral("stbm"), QStringLiteral("pay")};
    for (const QString& t : own)
        db.exec(QStringLiteral("DELETE FROM %1 WHERE xmid = :x").arg(t), {{QStringLiteral("x"), xmid}});
}

} // namespace clgl
