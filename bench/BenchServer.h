#pragma once

#include "db/Database.h"

#include <QString>

#include <optional>

namespace clgl::bench {

// The PostgreSQL server of CLGL_BENCH_PG ("host=… port=… user=… password=…"), with the server's own
// database named; nothing when the variable is not set.
inline std::optional<ConnectionParams> benchServer()
{
    using namespace Qt::StringLiterals;
    const QString spec = qEnvironmentVariable("CLGL_BENCH_PG");
    if (spec.isEmpty())
        return std::nullopt;
    ConnectionParams p;
    p.engine = Engine::Postgres;
    p.database = u"postgres"_s;
    for (const QString& part : spec.split(u' ', Qt::SkipEmptyParts)) {
        const QString key = part.section(u'=', 0, 0), value = part.section(u'=', 1);
        if (key == u"host"_s)
            p.host = value;
        else if (key == u"port"_s)
            p.port = value.toInt();
        else if (key == u"user"_s)
            p.user = value;
        else if (key == u"password"_s)
            p.password = value;
    }
    return p;
}

} // namespace clgl::bench
