/*
 * Builds the charts' series from the analysis queries. Usage is rerun once per calendar month of
 * the period. The stock curve adds up a material ledger's movements through stockEffect. Project
 * values sum the administrator query's stock list of each project node. Usage and project values
 * return nullopt as soon as any underlying query refuses, so those charts never get a partial
 * series.
 */
#include "analysis/AnalysisCharts.h"

#include "analysis/MaterialLedger.h"
#include "session/Session.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace clgl {

std::optional<std::vector<UsageMonth>> usageByMonth(Session& s, UsageQuery q)
{
    // An invalid or reversed period is still passed to monthlyUsage so the operator sees its
    // refusal message (the right check comes first) before nullopt is returned.
    if (!q.from.isValid() || !q.to.isValid() || q.to < q.from) {
        monthlyUsage(s, q); // refuses the period with its own message
        return std::nullopt;
    }
    std::vector<UsageMonth> out;
    const QDate last = q.to;
    // Each pass covers one calendar month clipped to the period. From the 15th of one month to the
    // 10th of the month two later gives three queries: the 15th to month end, the whole middle
    // month, and the 1st to the 10th.
    QDate month(q.from.year(), q.from.month(), 1);
    // Months past kMaxChartMonths are dropped silently, so a longer period is charted only from
    // its start.
    for (int n = 0; n < kMaxChartMonths && month <= last; ++n, month = month.addMonths(1)) {
        UsageQuery m = q;
        m.from = std::max(q.from, month);
        m.to = std::min(last, month.addMonths(1).addDays(-1));
        const std::optional<UsageResult> r = monthlyUsage(s, m);
        if (!r)
            return std::nullopt;
        UsageMonth point{month};
        for (int i = 0; i < r->table.size(); ++i) {
            const double issued = r->table.value(i, u"cksl"_s).toDouble();
            if (q.mode == UsageQuery::Mode::Material) {
                point.received += r->table.value(i, u"rksl"_s).toDouble();
                point.issued += issued;
            } else {
                // In value mode, receipts take their stored amount while issues are quantity times
                // the material's average price pjdj for that month; issue 4 at pjdj 2.5 adds 10.
                point.received += r->table.value(i, u"rkje"_s).toDouble();
                point.issued += issued * r->table.value(i, u"pjdj"_s).toDouble();
            }
        }
        out.push_back(point);
    }
    return out;
}

std::optional<std::vector<StockPoint>> stockOverTime(Session& s, const QString& clid)
{
    MaterialLedger ledger(s, clid);
    if (!ledger.open())
        return std::nullopt;
    const ResultTable moves = ledger.movements(LedgerFilter::All);
    std::vector<StockPoint> out;
    double stock = 0;
    for (int i = 0; i < moves.size(); ++i) {
        const QDate day = moves.value(i, u"ondate"_s).toDate();
        stock += MaterialLedger::stockEffect(moves.value(i, u"lb"_s).toString(), moves.value(i, u"sl"_s).toDouble());
        // Relies on the ledger's date order: several movements on one day collapse into one point
        // holding that day's closing stock.
        if (!out.empty() && out.back().day == day)
            out.back().stock = stock;
        else
            out.push_back({day, stock});
    }
    return out;
}

std::optional<std::vector<ProjectValue>> stockValueByProject(Session& s)
{
    AdminQuery query(s);
    std::vector<ProjectValue> out;
    QHash<QString, size_t> at;
    for (const WarehouseProjects& w : query.tree()) {
        for (const ProjectNode& p : w.projects) {
            AdminNode node;
            node.kind = AdminNode::Kind::Project;
            node.ckid = w.warehouse.id;
            node.xmid = p.xmid;
            node.text = p.name;
            const std::optional<AdminResult> r = query.list(node, AdminList::Stock);
            if (!r)
                return std::nullopt;
            double value = 0;
            for (int i = 0; i < r->table.size(); ++i)
                value += r->table.value(i, u"kcje"_s).toDouble();
            // A project served by two warehouses is one bar.
            if (const auto it = at.constFind(p.name); it != at.cend()) {
                out[*it].value += value;
            } else {
                at.insert(p.name, out.size());
                out.push_back({p.name, value});
            }
        }
    }
    return out;
}

} // namespace clgl
