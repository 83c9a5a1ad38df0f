/*
 * Saves returns of materials from a department to the store and serves the return window's
 * lookups. A save checks the header and lines, takes the project's document lock, reads the
 * department's holdings from live issue (materout) and return (materre) lines, and lets
 * refuseHoldings reject any return beyond what is held before the writer moves stock and adds
 * lines. HoldingChange can carry a change of issues as well as of returns, so departmentHoldings
 * and refuseHoldings work for any change of either. The side list and the issue-document reader
 * fetch valid issue lines for the window to copy into a return.
 */
#include "stock/ReturnToStore.h"

#include "db/Database.h"
#include "documents/DocumentWriter.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "stock/LineChecks.h"
#include "stock/StockRules.h"
#include "util/Numbers.h"

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

const QString kTable = u"materre"_s;

// A kept entry line with its parsed quantity; index keeps the grid position so a refusal can point
// at the right row even after blank lines were skipped.
struct PreparedLine {
    int index = 0; // position in the document's lines
    ReturnLine cells;
    double sl = 0;
};

} // namespace

QHash<QString, double> issuedTotals(Session& s, int bmid, const QStringList& clids)
{
    QHash<QString, double> out;
    // Asks for at most 100 materials per statement; a fresh bind map each chunk holds only that
    // chunk's placeholders, so a short last chunk carries no leftover names.
    for (int from = 0; from < clids.size(); from += 100) {
        QVariantMap b{{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}, {u"b"_s, bmid}};
        const QString list = bindList(u"c"_s, clids.mid(from, 100), b);
        for (const Row& r : s.db.rows(u"SELECT clid, SUM(sl) AS sl FROM materout WHERE ssgc = :g AND ssck = :k AND "
                                      "bmid = :b AND COALESCE(zf, 0) <> 1 AND clid IN (%1) GROUP BY clid"_s.arg(list),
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

// Map key for one department and material, e.g. bmid 7 and clid "A1" give "7|A1"; used by both
// departmentHoldings and refuseHoldings, so both must build it the same way.
QString holdingKey(int bmid, const QString& clid)
{
    return QString::number(bmid) + u'|' + clid;
}

QHash<QString, Holding> departmentHoldings(Session& s, const std::vector<HoldingChange>& changes)
{
    QHash<QString, Holding> out;
    QStringList bmids, clids;
    for (const HoldingChange& c : changes) {
        // Seeds every wanted pair with a zero holding, so a pair with no live lines still comes
        // back and the lookup below can skip pairs not asked for.
        out.insert(holdingKey(c.bmid, c.clid), {});
        if (!bmids.contains(QString::number(c.bmid)))
            bmids << QString::number(c.bmid);
        if (!clids.contains(c.clid))
            clids << c.clid;
    }
    // With no changes the IN lists would be empty, so nothing is queried.
    if (out.isEmpty())
        return out;
    QVariantMap b{{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
    const QString inB = bindList(u"b"_s, bmids, b);
    const QString inC = bindList(u"c"_s, clids, b);
    // The same grouped query runs on issues then returns; the flag picks which field of the
    // holding the sums go to.
    for (const auto& [table, issued] : {std::pair{u"materout"_s, true}, std::pair{u"materre"_s, false}}) {
        for (const Row& r : s.db.rows(
                 u"SELECT bmid, clid, SUM(sl) AS sl FROM %1 WHERE ssgc = :g AND ssck = :k AND "
                 "COALESCE(zf, 0) <> 1 AND bmid IN (%2) AND clid IN (%3) GROUP BY bmid, clid"_s.arg(table, inB, inC),
                 b)) {
            // The two IN lists also match pairs no change named: bmids {1,2} and clids {a,b} for
            // changes (1,a) and (2,b) also return (1,b), which this lookup drops.
            const auto it = out.find(holdingKey(r.value(u"bmid"_s).toInt(), r.value(u"clid"_s).toString()));
            if (it == out.end())
                continue;
            (issued ? it->issued : it->returned) += r.value(u"sl"_s).toDouble();
        }
    }
    return out;
}

std::optional<SaveOutcome> refuseHoldings(Session& s, const QHash<QString, Holding>& holdings,
                                          const std::vector<HoldingChange>& changes)
{
    // A change hurts when it lowers the holding: more returned, or issues taken away.
    auto hurts = [](const HoldingChange& c) { return c.returned > 0 || c.issued < 0; };
    // What each department holds after every change that raises it.
    QHash<QString, double> held;
    // First pass applies only the raising changes, so a later line that adds issues can cover an
    // earlier line that returns.
    for (const HoldingChange& c : changes) {
        const QString key = holdingKey(c.bmid, c.clid);
        if (!held.contains(key)) {
            const Holding h = holdings.value(key);
            held.insert(key, h.issued - h.returned);
        }
        if (!hurts(c))
            held[key] += c.issued - c.returned;
    }
    // Then the changes that lower it, in order: the first that goes below zero is refused.
    for (const HoldingChange& c : changes) {
        if (!hurts(c))
            continue;
        const QString key = holdingKey(c.bmid, c.clid);
        // Second pass applies the lowering changes one by one to the running holding; before keeps
        // the value for the message.
        double& left = held[key];
        const double before = left;
        left += c.issued - c.returned;
        if (roundQuantity(left) >= 0)
            continue;
        const Holding h = holdings.value(key);
        if (c.returned > 0) {
            // The grid shows what was issued; what is held is told when earlier returns took part of it.
            const bool allIssued = roundQuantity(before - (h.issued + std::max(0.0, c.issued))) == 0;
            return refuseSave(s, allIssued ? kReturnAboveIssuedText : returnAboveHeldText(c.name, before), c.line);
        }
        // Issues lowered below what the department has already returned are refused with the
        // returned quantity.
        return refuseSave(s, returnsRecordedText(c.name, h.returned), c.line);
    }
    return std::nullopt;
}

QString returnAboveHeldText(const QString& name, double held)
{
    // A negative held is shown as 0.
    return kReturnAboveIssuedText + u",该部门现持有["_s + name + u"]"_s + quantityText(std::max(0.0, held)) +
           u",请查实."_s;
}

QString returnsRecordedText(const QString& name, double returned)
{
    return u"["_s + name + u"]已有返料记录,该部门已返料["_s + quantityText(returned) + u"],不能完成本次操作."_s;
}

SaveOutcome saveReturnToStore(Session& s, const ReturnToStore& doc)
{
    DocumentWriter w(s, {kTable, u"flh"_s, u"miffkd"_s}, {u"lqsl"_s, u"flr"_s, u"flbm"_s, u"ygid"_s, u"bmid"_s});
    if (!w.allowed())
        return w.noRight();
    const ReturnHeader& h = doc.header;
    if (h.flbm.trimmed().isEmpty())
        return refuseSave(s, u"请选择返料部门!"_s);
    if (h.flr.trimmed().isEmpty())
        return refuseSave(s, u"请选择返料人!"_s);

    std::vector<PreparedLine> lines;
    QStringList clids;
    for (int i = 0; i < int(doc.lines.size()); ++i) {
        const ReturnLine& c = doc.lines[size_t(i)];
        // Lines without a material name are skipped without a check; any named line with no valid
        // quantity refuses the whole save at that row.
        if (c.name.trimmed().isEmpty())
            continue;
        const std::optional<double> q = numberValue(c.sl, kQuantityRule);
        if (!q)
            return refuseSave(s, u"请录入返库数量!"_s, i);
        PreparedLine l{.index = i, .cells = c, .sl = *q};
        l.cells.name = c.name.trimmed();
        l.cells.clid = c.clid.trimmed();
        lines.push_back(l);
        if (!l.cells.clid.isEmpty())
            clids << l.cells.clid;
    }
    // Nothing to save when every line is blank; the writer has not begun, so nothing is written.
    if (lines.empty())
        return {};
    if (const QString unknown = unknownMaterials(s, clids); !unknown.isEmpty())
        return refuseSave(s, unknown);
    bool ok = false;
    // A department id that does not parse is used as 0 for the holdings.
    const int bmid = h.bmid.trimmed().toInt(&ok);

    // An unset date falls back to the session clock's day.
    w.setDate(h.ondate.isValid() ? h.ondate : s.clock.today());
    w.begin();
    // The department's holdings stay as read: every change of issues and returns takes this lock first.
    lockProjectDocuments(s);
    std::vector<HoldingChange> changes;
    for (const PreparedLine& l : lines)
        changes.push_back(
            {.bmid = ok ? bmid : 0, .clid = l.cells.clid, .name = l.cells.name, .returned = l.sl, .line = l.index});
    const QHash<QString, Holding> holdings = departmentHoldings(s, changes);
    if (auto r = refuseHoldings(s, holdings, changes))
        return *r;

    // Mix materials, keyed by clid, are read once for all lines.
    const MixRatios mixes = loadMixRatios(s, clids);
    for (const PreparedLine& l : lines) {
        const ReturnLine& c = l.cells;
        const auto mix = mixes.constFind(c.clid);
        if (mix != mixes.cend()) {
            // A mix material comes back as its components; a component without a stock row stays so.
            for (const MixPart& comp : *mix)
                w.move({.event = StockEvent::MixReturn, .clid = comp.clid, .quantity = l.sl * comp.ratio});
        } else {
            w.move({.event = StockEvent::Return, .clid = c.clid, .quantity = l.sl, .unit = c.dw});
        }
        // The first extra value is the department's issued total read under the lock, not the
        // grid's lqsl text; the order follows the writer's column list.
        w.addLine({c.name, c.spec, c.dw, l.sl, c.clid, c.note},
                  {holdings.value(holdingKey(ok ? bmid : 0, c.clid)).issued, h.flr.trimmed(), h.flbm.trimmed(),
                   intOrNull(h.ygid), intOrNull(h.bmid)});
    }
    return w.finish();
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
    // Recent uses its count when positive; every other kind, and Recent without a count, is capped
    // at 100.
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
    // Voided lines are left out; the order by llh then id keeps the document's own line order.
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
