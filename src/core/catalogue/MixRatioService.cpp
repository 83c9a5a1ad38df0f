/*
 * Keeps the mix ratios of the open project and warehouse in two tables: clpb holds one header per
 * composite material, and pbmx holds its component lines, linked by pbid. Every query is scoped by
 * the ssgc and ssck binds from here. saveMixRatio validates the lines, checks the "mifpb" right
 * and, in one transaction, reuses or creates the header and writes all the lines anew.
 * deleteMixRatio removes the lines before the header.
 */
#include "catalogue/MixRatioService.h"

#include "db/Database.h"
#include "session/Numbering.h"
#include "session/Rights.h"
#include "session/Session.h"

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
const QString kCommand = u"mifpb"_s;

// Binds :g and :k, shared by every query; callers add their own keys to a copy.
QVariantMap here(Session& s)
{
    return {{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
}
} // namespace

std::vector<MixRatio> mixRatios(Session& s)
{
    std::vector<MixRatio> out;
    // Text ids are sorted as integers, so header "10" follows "9".
    for (const Row& r : s.db.rows(u"SELECT id, clid, clmc, spec, dw, czy FROM clpb WHERE ssgc = :g AND "
                                  "ssck = :k ORDER BY %1"_s.arg(s.db.dialect().textAsInteger(u"id"_s)),
                                  here(s))) {
        out.push_back({r.value(u"id"_s).toString(), r.value(u"clid"_s).toString(), r.value(u"clmc"_s).toString(),
                       r.value(u"spec"_s).toString(), r.value(u"dw"_s).toString(), r.value(u"czy"_s).toString()});
    }
    return out;
}

std::vector<MixComponent> mixComponents(Session& s, const QString& ratioId)
{
    QVariantMap b = here(s);
    b.insert(u"p"_s, ratioId.trimmed());
    std::vector<MixComponent> out;
    for (const Row& r : s.db.rows(u"SELECT clid, clmc, spec, sl, dw FROM pbmx WHERE ssck = :k AND "
                                  "ssgc = :g AND pbid = :p"_s,
                                  b)) {
        const QVariant sl = r.value(u"sl"_s);
        // 15 significant digits print a stored 0.1 as "0.1"; a NULL quantity becomes an empty
        // cell.
        out.push_back({r.value(u"clid"_s).toString(), r.value(u"clmc"_s).toString(), r.value(u"spec"_s).toString(),
                       sl.isNull() ? QString() : QString::number(sl.toDouble(), 'g', 15), r.value(u"dw"_s).toString()});
    }
    return out;
}

bool canBeComposite(Session& s, const QString& clid)
{
    QVariantMap b = here(s);
    b.insert(u"c"_s, clid.trimmed());
    // Any stock row of this project and warehouse refuses, whatever its quantity.
    if (s.db.row(u"SELECT clid FROM kc WHERE clid = :c AND ssgc = :g AND ssck = :k"_s, b)) {
        s.prompt.info(u"该材料有库存记录,不能作为主配材料"_s);
        return false;
    }
    return true;
}

MixSaveResult saveMixRatio(Session& s, const MixComposite& c, const std::vector<MixComponent>& lines)
{
    MixSaveResult out;
    if (c.clid.trimmed().isEmpty()) {
        s.prompt.info(u"请选择要配成材料!"_s);
        return out;
    }
    std::vector<MixComponent> parts;
    // An index loop so that badLine is the position in the caller's lines, counting skipped ones.
    // E.g. a blank first line and a second line with "abc" give badLine 1.
    for (size_t i = 0; i < lines.size(); ++i) {
        const MixComponent& l = lines[i];
        if (l.clmc.trimmed().isEmpty() || l.clid.trimmed().isEmpty())
            continue;
        bool ok = false;
        const double sl = l.sl.trimmed().toDouble(&ok);
        // Written as !(sl > 0) so zero, negatives and NaN are all refused.
        if (!ok || !(sl > 0)) {
            s.prompt.info(u"请正确输入所需数量."_s);
            out.badLine = int(i);
            return out;
        }
        parts.push_back(l);
    }
    // Counted after blank lines are skipped, so one filled line among blanks is refused.
    if (parts.size() < 2) {
        s.prompt.info(u"配比包含材料至少要有两种"_s);
        return out;
    }
    if (!checkqx(s, kCommand, u"new"_s))
        return out;

    Transaction tx(s.db);
    QVariantMap b = here(s);
    b.insert(u"c"_s, c.clid.trimmed());
    // The dialect's forUpdate suffix is appended so the header is read for update while its lines
    // are replaced.
    const auto existing = s.db.row(
        u"SELECT id FROM clpb WHERE clid = :c AND ssgc = :g AND ssck = :k%1"_s.arg(s.db.dialect().forUpdate()), b);
    QString headerId;
    if (existing) {
        const QString label = c.clmc + QLatin1Char('(') + c.spec + QLatin1Char(')');
        // Nothing has been written yet, so declining returns with saved false and no change.
        if (!s.prompt.ask(u"材料:["_s + label + u"]已经设置了配比材料,是否进行更新?"_s))
            return out;
        // The existing header keeps its id; only its lines are deleted here and written anew
        // below.
        headerId = existing->value(u"id"_s).toString();
        QVariantMap d = here(s);
        d.insert(u"p"_s, headerId);
        s.db.exec(u"DELETE FROM pbmx WHERE pbid = :p AND ssgc = :g AND ssck = :k"_s, d);
    } else {
        // nextid over clpb.id gives the new header's id.
        headerId = nextid(s.db, u"id"_s, u"clpb"_s);
        s.db.exec(u"INSERT INTO clpb (id, clid, clmc, spec, dw, ssgc, ssck, czy) "
                  "VALUES (:id, :c, :mc, :sp, :dw, :g, :k, :czy)"_s,
                  {{u"id"_s, headerId},
                   {u"c"_s, c.clid.trimmed()},
                   {u"mc"_s, c.clmc.trimmed()},
                   {u"sp"_s, c.spec.trimmed()},
                   {u"dw"_s, c.dw.trimmed()},
                   {u"g"_s, s.project.ssgc},
                   {u"k"_s, s.project.ssck},
                   {u"czy"_s, s.zh}});
    }
    std::vector<QVariantMap> rows;
    for (const MixComponent& l : parts) {
        rows.push_back({{u"p"_s, headerId},
                        {u"c"_s, l.clid.trimmed()},
                        {u"mc"_s, l.clmc.trimmed()},
                        {u"sp"_s, l.spec.trimmed()},
                        {u"sl"_s, l.sl.trimmed().toDouble()},
                        {u"dw"_s, l.dw.trimmed()},
                        {u"g"_s, s.project.ssgc},
                        {u"k"_s, s.project.ssck}});
    }
    s.db.execMany(u"INSERT INTO pbmx (pbid, clid, clmc, spec, sl, dw, ssgc, ssck) "
                  "VALUES (:p, :c, :mc, :sp, :sl, :dw, :g, :k)"_s,
                  rows);
    tx.commit();
    s.prompt.info(u"保存成功"_s);
    out.saved = true;
    out.headerId = headerId;
    return out;
}

bool deleteMixRatio(Session& s, const QString& ratioId)
{
    const QString id = ratioId.trimmed();
    if (id.isEmpty() || !checkqx(s, kCommand, u"del"_s) || !s.prompt.ask(u"确定要删除该配方吗？"_s))
        return false;
    Transaction tx(s.db);
    QVariantMap b = here(s);
    b.insert(u"p"_s, id);
    // Lines go before the header so none is left pointing at a missing pbid.
    s.db.exec(u"DELETE FROM pbmx WHERE pbid = :p AND ssgc = :g AND ssck = :k"_s, b);
    s.db.exec(u"DELETE FROM clpb WHERE id = :p AND ssgc = :g AND ssck = :k"_s, b);
    tx.commit();
    return true;
}

} // namespace clgl
