/*
 * Loads one project and its warehouse into the session, and reads two values from the project's
 * detail table.
 */
#include "reports/ReportProject.h"

#include "session/Session.h"

namespace clgl {

using namespace Qt::StringLiterals;

bool setReportProject(Session& s, int xmid)
{
    // The left joins keep a project with no warehouse, whose warehouse id then reads as 0;
    // ordering by warehouse id makes the row picked among several repeatable.
    const auto project = s.db.row(u"SELECT xmb.xmid, xmb.xmmc, xmsy.ckid, ck.name FROM xmb "
                                  u"LEFT JOIN xmsy ON xmsy.xmid = xmb.xmid LEFT JOIN ck ON ck.id = xmsy.ckid "
                                  u"WHERE xmb.xmid = :x ORDER BY xmsy.ckid"_s,
                                  {{u"x"_s, xmid}});
    if (!project)
        return false;
    auto detail = [&](const QString& key) {
        return s.db
            .scalar(u"SELECT nr FROM xmgcxx WHERE xmid = :x AND bl = :k ORDER BY id"_s, {{u"x"_s, xmid}, {u"k"_s, key}})
            .toString();
    };
    s.project.ssgc = xmid;
    s.project.ssck = project->value(u"ckid"_s).toInt();
    s.project.name = project->value(u"xmmc"_s).toString();
    s.project.warehouseName = project->value(u"name"_s).toString();
    s.project.djsb = detail(u"djsb"_s);
    // A blank or non-numeric value gives 0.
    s.project.mbid = detail(u"mbid"_s).trimmed().toInt();
    return true;
}

} // namespace clgl
