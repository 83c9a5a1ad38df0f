#include "stock/ReturnToStore.h"

#include "db/Database.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "stock/LineChecks.h"
#include "stock/StockRules.h"
#include "util/Numbers.h"

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

const QString kTable = u"materre"_s;

struct PreparedLine {
    int index = 0; // position in the document's lines
    ReturnLine cells;
    double sl = 0;
};

} // namespace

QHash<QString, double> issuedTotals(Session& s, int bmid, const QStringList& clids)
{
    QHash<QString, double> out;
    for (int from = 0; from < clids.size(); from += 100) {
        QVariantMap b{{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}, {u"b"_s, bmid}};
        const QString list = bindList(u"c"_s, clids.mid(from, 100), b);
        for (const Row& r : s.db.rows(u"SELECT clid, sl FROM materout WHERE ssgc = :g AND ssck = :k AND bmid = :b "
                                      "AND COALESCE(zf, 0) <> 1 AND clid IN (%1) ORDER BY id"_s.arg(list) +
                                          s.db.dialect().forUpdate(),
                                      b))
            out[r.value(u"clid"_s).toString()] += r.value(u"sl"_s).toDouble();
    }
    return out;
}

double departmentIssued(Session& s, int bmid, const QString& clid)
{
    return s.db
        .scalar(u"SELECT COALESCE(sum(sl), 0) FROM materout WHERE ssgc = :g AND ssck = :k AND bmid = :b AND "
                "clid = :c AND COALESCE(zf, 0) <> 1"_s,
                {{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}, {u"b"_s, bmid}, {u"c"_s, clid}})
        .toDouble();
}

SaveOutcome saveReturnToStore(Session& s, const ReturnToStore& doc)
{
    if (checkqx(s, u"miffkd"_s, u"new"_s) == 0) {
        SaveOutcome o;
        o.status = SaveOutcome::Status::Refused;
        o.message = kNoRightMessage;
        return o;
    }
    const ReturnHeader& h = doc.header;
    if (h.flbm.trimmed().isEmpty())
        return refuseSave(s, u"请选择返料部门!"_s);
    if (h.flr.trimmed().isEmpty())
        return refuseSave(s, u"请选择返料人!"_s);

    std::vector<PreparedLine> lines;
    QStringList clids;
    for (int i = 0; i < int(doc.lines.size()); ++i) {
        const ReturnLine& c = doc.lines[size_t(i)];
        if (c.name.trimmed().isEmpty())
            continue;
        const std::optional<double> q = numberValue(c.sl, kQuantityRule);
        if (!q)
            return refuseSave(s, u"请录入返库数量!"_s, i);
        PreparedLine l{.index = i, .cells = c, .sl = *q};
        l.cells.name = c.name.trimmed();
        l.cells.clid = c.clid.trimmed();
        lines.push_back(l);
        clids << l.cells.clid;
    }
    if (lines.empty())
        return {};

    SaveOutcome out;
    {
        Transaction tx(s.db);
        lockProjectDocuments(s);
        // What the lines return of each material, against what was issued to the department.
        bool ok = false;
        const int bmid = h.bmid.trimmed().toInt(&ok);
        const QHash<QString, double> issued = ok ? issuedTotals(s, bmid, clids) : QHash<QString, double>{};
        QHash<QString, double> returned;
        for (const PreparedLine& l : lines) {
            returned[l.cells.clid] += l.sl;
            if (roundQuantity(issued.value(l.cells.clid) - returned.value(l.cells.clid)) < 0)
                return refuseSave(s, kReturnAboveIssuedText, l.index);
        }

        const DocNumber n = drawDocNumber(s, kTable);
        if (!n.ok()) {
            SaveOutcome o;
            o.status = SaveOutcome::Status::Refused;
            o.message = u"数据溢出!"_s;
            return o;
        }
        const MixRatios mixes = loadMixRatios(s, clids);
        static const QStringList columns = {u"code"_s,   u"flh"_s,    u"xh"_s,   u"ondate"_s, u"name"_s,
                                            u"spec"_s,   u"dw"_s,     u"lqsl"_s, u"sl"_s,     u"clid"_s,
                                            u"note"_s,   u"writer"_s, u"ssgc"_s, u"ssck"_s,   u"zf"_s,
                                            u"djdate"_s, u"flr"_s,    u"flbm"_s, u"ygid"_s,   u"bmid"_s};
        const QVariant ondate = s.db.dialect().dateValue(h.ondate.isValid() ? h.ondate : s.clock.today());
        const QVariant djdate = s.db.dialect().dateValue(s.clock.today());
        std::vector<QVariantList> rows;
        std::vector<StockMove> moves;
        int flh = 0;
        for (const PreparedLine& l : lines) {
            const ReturnLine& c = l.cells;
            const auto mix = mixes.constFind(c.clid);
            if (mix != mixes.cend()) {
                // A mix material comes back as its components; a component without a stock row stays so.
                for (const MixPart& comp : *mix)
                    moves.push_back({.event = StockEvent::MixReturn, .clid = comp.clid, .quantity = l.sl * comp.ratio});
            } else {
                moves.push_back({.event = StockEvent::Return, .clid = c.clid, .quantity = l.sl, .unit = c.dw});
            }
            rows.push_back({n.docNo,
                            ++flh,
                            n.seqNo,
                            ondate,
                            c.name,
                            c.spec,
                            c.dw,
                            issued.value(c.clid),
                            l.sl,
                            c.clid,
                            c.note,
                            s.zh,
                            s.project.ssgc,
                            s.project.ssck,
                            0,
                            djdate,
                            h.flr.trimmed(),
                            h.flbm.trimmed(),
                            intOrNull(h.ygid),
                            intOrNull(h.bmid)});
        }
        StatementCache sql(s.db);
        insertRows(sql, kTable, columns, rows);
        StockRules stock(s.db, s.project.ssgc, s.project.ssck);
        stock.applyAll(moves);
        tx.commit();
        out.status = SaveOutcome::Status::Saved;
        out.code = n.docNo;
        out.lines = flh;
    }
    out.print = s.prompt.ask(u"是否打印本单"_s);
    return out;
}

std::vector<IssueDocumentRow> returnSideList(Session& s, const SideListQuery& q)
{
    QVariantMap b{{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
    QString cond;
    switch (q.kind) {
    case SideListQuery::Kind::Recent:
        break;
    case SideListQuery::Kind::ByDate:
        b.insert(u"d"_s, s.db.dialect().dateValue(q.date));
        cond = u" AND d.ondate = :d"_s;
        break;
    case SideListQuery::Kind::ByMaterial:
        b.insert(u"c"_s, q.clid);
        cond = u" AND d.clid = :c"_s;
        break;
    case SideListQuery::Kind::ByParty:
        b.insert(u"p"_s, q.partyId);
        cond = u" AND d.bmid = :p"_s;
        break;
    case SideListQuery::Kind::ByNumber:
        b.insert(u"code"_s, q.code.trimmed());
        cond = u" AND d.code = :code"_s;
        break;
    }
    b.insert(u"n"_s, q.kind == SideListQuery::Kind::Recent && q.count > 0 ? q.count : 100);
    // The last valid line of each document that meets the condition.
    const auto rows =
        s.db.rows(u"SELECT d.ondate, d.code, d.name, d.spec, d.dw FROM materout d WHERE d.id IN (SELECT max(id) FROM "
                  "materout WHERE ssgc = :g AND ssck = :k AND COALESCE(zf, 0) <> 1 GROUP BY code)%1 "
                  "ORDER BY d.ondate DESC, d.code DESC LIMIT :n"_s.arg(cond),
                  b);
    std::vector<IssueDocumentRow> out;
    for (const Row& r : rows)
        out.push_back({.ondate = r.value(u"ondate"_s).toDate(),
                       .code = r.value(u"code"_s).toString(),
                       .name = r.value(u"name"_s).toString(),
                       .spec = r.value(u"spec"_s).toString(),
                       .dw = r.value(u"dw"_s).toString()});
    return out;
}

std::vector<IssuedLine> issueDocumentForReturn(Session& s, const QString& code)
{
    std::vector<IssuedLine> out;
    for (const Row& r : s.db.rows(u"SELECT name, spec, dw, clid, sl, llr, llbm, ygid, bmid FROM materout WHERE "
                                  "code = :c AND ssgc = :g AND ssck = :k AND COALESCE(zf, 0) <> 1 ORDER BY llh, id"_s,
                                  {{u"c"_s, code.trimmed()}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}}))
        out.push_back({.name = r.value(u"name"_s).toString(),
                       .spec = r.value(u"spec"_s).toString(),
                       .dw = r.value(u"dw"_s).toString(),
                       .clid = r.value(u"clid"_s).toString(),
                       .sl = r.value(u"sl"_s).toDouble(),
                       .llr = r.value(u"llr"_s).toString(),
                       .llbm = r.value(u"llbm"_s).toString(),
                       .ygid = r.value(u"ygid"_s).toString(),
                       .bmid = r.value(u"bmid"_s).toString()});
    return out;
}

} // namespace clgl
