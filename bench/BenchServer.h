#pragma once

#include "db/Database.h"
#include "session/Session.h"

#include <QString>

#include <memory>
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

// Project 1 "一号工程" in warehouse 1, the rights of these commands for the administrator's account type,
// and materials 1..count of template 1 (category 7, unit "吨").
inline void seedProject(Database& db, const QStringList& commands, int count)
{
    using namespace Qt::StringLiterals;
    db.exec(u"INSERT INTO xmb (xmid, xmmc, noid, id1, sortid, fwid) VALUES (1, '一号工程', 0, 0, 1, 1)"_s);
    db.exec(u"INSERT INTO ck (id, name, note) VALUES (1, '一号仓库', '')"_s);
    int right = 0;
    for (const QString& command : commands)
        db.exec(u"INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
                "VALUES (:id, 0, 0, :cd, '', '', 0, 1, 0, 1, 1, 1, 1)"_s,
                {{u"id"_s, ++right}, {u"cd"_s, command}});
    std::vector<QVariantMap> materials;
    for (int i = 1; i <= count; ++i)
        materials.push_back({{u"id"_s, QString::number(i)}, {u"n"_s, u"材料%1"_s.arg(i)}, {u"p"_s, 10.0 + i}});
    db.execMany(u"INSERT INTO materialx (id, pid, name, spec, unit, price, mbid) "
                "VALUES (:id, '7', :n, '', '吨', :p, 1)"_s,
                materials);
}

// The administrator signed in, with project 1 of seedProject() open.
inline std::unique_ptr<Session> adminSession(Database& db, Prompter& prompt, const Clock& clock, const QString& home)
{
    using namespace Qt::StringLiterals;
    auto s = std::make_unique<Session>(db, prompt, clock, home);
    s->zhid = u"1"_s;
    s->zh = u"admin"_s;
    s->qslb = 0;
    s->project.ssgc = 1;
    s->project.ssck = 1;
    s->project.djsb = u"0A01"_s;
    s->project.mbid = 1;
    return s;
}

} // namespace clgl::bench
