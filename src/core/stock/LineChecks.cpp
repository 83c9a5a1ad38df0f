/*
 * Parses dates typed into cells and reads the mix ratios that the line checks use. loadMixRatios
 * reads and groups the ratios the same way as the issue's own loader, but returns MixRatios.
 */
#include "stock/LineChecks.h"

#include "db/Database.h"
#include "documents/StatementCache.h"
#include "session/Session.h"

using namespace Qt::StringLiterals;

namespace clgl {

std::optional<QDate> cellDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // "yyyy-M-d" accepts one- or two-digit months and days; the ISO form is tried only if that
    // fails.
    QDate d = QDate::fromString(t, u"yyyy-M-d"_s);
    if (!d.isValid())
        d = QDate::fromString(t, Qt::ISODate);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

MixRatios loadMixRatios(Session& s, const QStringList& clids)
{
    MixRatios out;
    // Ids are bound in chunks of 100, so the IN list stays bounded however many materials are
    // passed.
    for (int from = 0; from < clids.size(); from += 100) {
        QVariantMap b{{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
        const QString list = bindList(u"c"_s, clids.mid(from, 100), b);
        QString seen;
        for (const Row& r :
             s.db.rows(u"SELECT c.clid AS mix, c.id AS pbid, p.clid, p.clmc, p.sl FROM clpb c LEFT JOIN pbmx p ON "
                       "p.pbid = c.id AND p.ssgc = c.ssgc AND p.ssck = c.ssck WHERE c.ssgc = :g AND "
                       "c.ssck = :k AND c.clid IN (%1) ORDER BY c.clid, c.id, p.clid"_s.arg(list),
                       b)) {
            const QString mix = r.value(u"mix"_s).toString();
            const QString pbid = r.value(u"pbid"_s).toString();
            // Rows come ordered by mix and ratio id. The first ratio id met for a mix is kept and
            // rows of later ratios are skipped.
            auto it = out.find(mix);
            if (it == out.end()) {
                it = out.insert(mix, {});
                seen = pbid;
            } else if (seen != pbid) {
                continue;
            }
            // Because of the LEFT JOIN, a mix whose ratio has no component rows stays in the map
            // with an empty list.
            if (!r.value(u"clid"_s).isNull())
                it->push_back(
                    {r.value(u"clid"_s).toString(), r.value(u"clmc"_s).toString(), r.value(u"sl"_s).toDouble()});
        }
    }
    return out;
}

} // namespace clgl
