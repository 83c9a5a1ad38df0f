#include "session/Rights.h"

#include "db/Database.h"
#include "session/Session.h"

using namespace Qt::StringLiterals;

namespace clgl {

int rightValue(Session& s, const QString& commandKey, const QString& right)
{
    static const QStringList rights = {u"new"_s, u"edit"_s, u"zf"_s, u"del"_s, u"xs"_s};
    if (s.qslb < 0 || commandKey.trimmed().isEmpty() || !rights.contains(right))
        return 0;
    // One statement: whether the account type has rows for the command at all, and the right's value.
    const auto r = s.db.row(u"SELECT count(*) AS n, max(CASE WHEN xs = 1 THEN %1 END) AS v FROM stkz "
                            "WHERE cd = :cd AND qslb = :lb"_s.arg(right),
                            {{u"cd"_s, commandKey.trimmed()}, {u"lb"_s, s.qslb}});
    // The built-in system administrator is never given rows in the rights grid: it holds every right on
    // a command for which no row of its own says otherwise.
    if (s.qslb == 0 && r && r->value(u"n"_s).toInt() == 0)
        return 1;
    const QVariant v = r ? r->value(u"v"_s) : QVariant();
    return v.isNull() ? 0 : v.toInt();
}

int checkqx(Session& s, const QString& commandKey, const QString& right)
{
    const int v = rightValue(s, commandKey, right);
    if (v == 0)
        s.prompt.info(kNoRightMessage);
    return v;
}

bool limitedToOwnProjects(Session& s)
{
    if (s.qslb <= 0)
        return false;
    return s.db.scalar(u"SELECT fw FROM stlx WHERE lb = :lb"_s, {{u"lb"_s, s.qslb}}).toInt() == 1;
}

bool projectInScope(Session& s, int xmid)
{
    if (!limitedToOwnProjects(s))
        return true;
    return s.db.row(u"SELECT id FROM xmqx WHERE zhid = :z AND xmid = :x"_s, {{u"z"_s, s.zhid.toInt()}, {u"x"_s, xmid}})
        .has_value();
}

bool mayQuery(Session& s, const QString& commandKey)
{
    if (!s.projectOpen() || !projectInScope(s, s.project.ssgc)) {
        s.prompt.warn(kNoRightMessage);
        return false;
    }
    return checkqx(s, commandKey, u"xs"_s) != 0;
}

} // namespace clgl
