#pragma once

#include "core/stock/StockFixture.h"

#include "db/Schema.h"

#include <QStringList>

#include <algorithm>

namespace clgl::test {

// Every row of every table of the system, as sorted texts: two databases with equal snapshots hold
// the same data.
inline QStringList snapshot(Database& db)
{
    QStringList out;
    for (const TableDef& t : schemaTables()) {
        // The trail of changes is left out: a backup and a restore add their own records to it.
        if (t.workTable || t.name == u"auditlog"_s || t.name == u"audithead"_s)
            continue;
        for (const Row& r : db.rows(u"SELECT * FROM "_s + t.name)) {
            QStringList values;
            for (auto it = r.cbegin(); it != r.cend(); ++it)
                values << it.key() + u'=' + (it.value().isNull() ? u"<null>"_s : it.value().toString());
            out << t.name + u": "_s + values.join(u", "_s);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Drops a restored server database when the test ends.
struct DropRestored {
    ConnectionParams params;
    ~DropRestored()
    {
        if (params.engine != Engine::Postgres || params.database.isEmpty())
            return;
        try {
            ConnectionParams admin = params;
            admin.database = u"postgres"_s;
            Database::open(admin)->exec(u"DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)"_s.arg(params.database));
        } catch (...) {
        }
    }
};

} // namespace clgl::test
