#include "session/Rights.h"

#include "db/Database.h"
#include "session/Session.h"

namespace clgl {

int rightValue(Session& s, const QString& commandKey, const QString& right)
{
    static const QStringList rights = {QStringLiteral("new"), QStringLiteral("edit"), QStringLiteral("zf"),
                                       QStringLiteral("del"), QStringLiteral("xs")};
    if (s.qslb < 0 || commandKey.trimmed().isEmpty() || !rights.contains(right))
        return 0;
    const QVariant v = s.db.scalar(
        QStringLiteral("SELECT %1 FROM stkz WHERE xs = 1 AND cd = :cd AND qslb = :lb").arg(right),
        {{QStringLiteral("cd"), commandKey.trimmed()}, {QStringLiteral("lb"), s.qslb}});
    return v.isNull() ? 0 : v.toInt();
}

int checkqx(Session& s, const QString& commandKey, const QString& right)
{
    const int v = rightValue(s, commandKey, right);
    if (v == 0)
        s.prompt.info(kNoRightMessage);
    return v;
}

} // namespace clgl
