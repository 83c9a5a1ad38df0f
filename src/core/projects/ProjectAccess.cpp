/*
 * Holds the two access checks used by project, warehouse and party operations. refuseProjectAccess
 * returns the first reason access is refused, or an empty string; mayChange answers a command
 * right.
 */
#include "projects/ProjectAccess.h"

#include "db/Database.h"
#include "projects/Projects.h"
#include "session/Rights.h"
#include "session/Session.h"

namespace clgl {

QString refuseProjectAccess(Session& s, int xmid, int ckid)
{
    // Checks run in order and stop at the first refusal. Only the scope refusal is also shown
    // through the prompter.
    if (!s.signedIn())
        return kNoRightMessage;
    const auto p = findProject(s.db, xmid);
    if (!p)
        return u"没有这个工程: "_s + QString::number(xmid);
    // The project's own warehouse passes directly; any other must be paired with the project in
    // xmsy.
    if (ckid != 0 && ckid != p->ckid &&
        !s.db.row(u"SELECT ckid FROM xmsy WHERE xmid = :x AND ckid = :k"_s, {{u"x"_s, xmid}, {u"k"_s, ckid}}))
        return u"仓库 %1 不属于工程 %2"_s.arg(ckid).arg(xmid);
    if (!projectInScope(s, xmid)) {
        s.prompt.info(kNoRightMessage);
        return kNoRightMessage;
    }
    return {};
}

bool mayChange(Session& s, const QString& commandKey, const QString& right)
{
    // Account type 0 with a non-empty account id bypasses checkqx.
    if (s.qslb == 0 && !s.zhid.isEmpty())
        return true;
    return checkqx(s, commandKey, right) != 0;
}

} // namespace clgl
