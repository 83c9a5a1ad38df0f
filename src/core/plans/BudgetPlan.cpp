/*
 * Budget plans are stored as lines of `materys` through the shared plan routines, bound to the
 * budget's PlanTable; the code here adds the budget's own rule and extra columns. Before a
 * material is picked and again when a plan is saved, it looks up live budget lines of other plans
 * in the same project and warehouse and refuses a material already budgeted there. On save each
 * line also records what has arrived, taken from the stock table `kc`, and what remains, and the
 * purchased quantity `jhcg` is recomputed from the purchase lines. The execution view reads the
 * same lines back against current stock receipts.
 */
#include "plans/BudgetPlan.h"

#include "db/Database.h"
#include "documents/DocumentWriter.h"
#include "plans/PlanDocument.h"
#include "session/Rights.h"
#include "session/Session.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// Every shared plan routine in this file is called with this table, so the budget's table, columns
// and messages come from one place.
const plans::PlanTable& table()
{
    return plans::budgetTable();
}

// The live budget line of each material in another plan of the open project and warehouse.
QHash<QString, QString> budgetedElsewhere(Session& s, const QStringList& clids, const QString& ownCode)
{
    QHash<QString, QString> out;
    // Materials are queried 100 at a time, each chunk with its own bindings. ORDER BY code plus
    // the first-seen check keeps the lowest other plan number per material: a material in plans
    // B002 and B005 maps to B002.
    for (int from = 0; from < clids.size(); from += 100) {
        QVariantMap b{{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
        QString other;
        // An empty ownCode, as for a new plan, excludes nothing; otherwise the plan's own lines
        // are left out so that re-saving it does not refuse itself.
        if (!ownCode.isEmpty()) {
            other = u" AND code <> :own"_s;
            b.insert(u"own"_s, ownCode);
        }
        const QString list = bindList(u"c"_s, clids.mid(from, 100), b);
        for (const Row& r :
             s.db.rows(u"SELECT clid, code FROM materys WHERE ssgc = :g AND ssck = :k%1 AND clid IN (%2) "
                       "ORDER BY code"_s.arg(other, list),
                       b)) {
            const QString clid = r.value(u"clid"_s).toString();
            if (!out.contains(clid))
                out.insert(clid, r.value(u"code"_s).toString());
        }
    }
    return out;
}

} // namespace

QString budgetedElsewhereMessage(const QString& code)
{
    return u"该材料已经设定了预算计划,预算单号为:"_s + code + u",\n\n如需追加预算,请直接修改该单据!"_s;
}

bool budgetPickAllowed(Session& s, const QString& clid, const QString& ownCode)
{
    // ownCode is trimmed here just as the save trims plan.code, so the same plan is excluded on
    // either path.
    const QHash<QString, QString> other = budgetedElsewhere(s, {clid}, ownCode.trimmed());
    if (other.isEmpty())
        return true;
    s.prompt.info(budgetedElsewhereMessage(other.value(clid)));
    return false;
}

SaveOutcome saveBudgetPlan(Session& s, const BudgetPlan& plan)
{
    const plans::PlanHeader h{plan.code, plan.name, plan.ondate, plan.bzr, plan.note};
    return plans::savePlan(
        s, table(), h, plan.lines, {},
        [&](DocumentWriter& w, const std::vector<CheckedPlanLine>& lines) -> std::optional<SaveOutcome> {
            QStringList clids;
            for (const CheckedPlanLine& l : lines)
                clids << l.clid;
            // One live budget line per material, project and warehouse; the project's saves wait for each other.
            const QHash<QString, QString> other = budgetedElsewhere(s, clids, plan.code.trimmed());
            // The first line whose material is budgeted elsewhere refuses the whole save inside
            // the transaction, with that other plan's number.
            for (const CheckedPlanLine& l : lines) {
                const auto o = other.constFind(l.clid);
                if (o != other.cend())
                    return w.refuse(budgetedElsewhereMessage(*o));
            }

            // Arrived so far: the stock rows' cumulative receipts.
            QHash<QString, double> arrived;
            // A material without a stock row gets no entry and counts as 0 arrived below.
            for (int from = 0; from < clids.size(); from += 100) {
                QVariantMap b{{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
                const QString list = bindList(u"c"_s, clids.mid(from, 100), b);
                for (const Row& r : s.db.rows(
                         u"SELECT clid, jcsl FROM kc WHERE ssgc = :g AND ssck = :k AND clid IN (%1)"_s.arg(list), b))
                    arrived.insert(r.value(u"clid"_s).toString(), r.value(u"jcsl"_s).toDouble());
            }
            for (const CheckedPlanLine& l : lines) {
                const double dhsl = roundQuantity(arrived.value(l.clid, 0));
                // After planValues come 0.0, the arrived quantity and the remainder: a quantity of
                // 50 with 30 arrived stores 30 and 20, and with 60 arrived the remainder is −10.
                w.addRow(plans::planValues(s, h, l) << 0.0 << dhsl << roundQuantity(l.quantity - dhsl));
            }
            // Registered to run once the writer has written, with the writer's statement cache, so
            // jhcg of these materials' budget lines is set from the live purchase lines.
            w.whenWritten([&s, &w, clids] { plans::recomputePurchased(s, w.sql(), clids); });
            // No refusal, so savePlan goes on to commit.
            return std::nullopt;
        });
}

std::optional<BudgetPlan> openBudgetPlan(Session& s, const QString& code)
{
    plans::PlanHeader h;
    BudgetPlan p;
    // An empty result covers both a refused "edit" right and a code that is not live in the open
    // project and warehouse.
    if (plans::openPlan(s, table(), code, h, p.lines).empty())
        return std::nullopt;
    p.code = h.code;
    p.name = h.name;
    p.ondate = h.ondate;
    p.bzr = h.author;
    p.note = h.note;
    return p;
}

bool voidBudgetPlan(Session& s, const QString& code)
{
    // Voiding and deleting differ only in the flag. The budget table's purchases is false, so
    // neither path recomputes jhcg.
    return plans::retirePlan(s, table(), true, code);
}

bool deleteBudgetPlan(Session& s, const QString& code)
{
    return plans::retirePlan(s, table(), false, code);
}

std::vector<PlanSummary> budgetPlans(Session& s, const PlanListQuery& q)
{
    return plans::planList(s, table(), q);
}

QStringList budgetAuthors(Session& s)
{
    return plans::planAuthors(s, table());
}

std::optional<std::vector<BudgetExecutionRow>> budgetExecution(Session& s)
{
    // A refused right gives nothing rather than an empty list.
    if (checkqx(s, kBudgetOverviewKey, u"xs"_s) == 0)
        return std::nullopt;
    std::vector<BudgetExecutionRow> out;
    // The stock row's cumulative receipts take precedence over the stored dhsl, which counts only
    // when no stock row exists; with neither, the arrival is 0. Voided lines, whose ssgc is −1,
    // fall outside the project filter.
    for (const Row& r : s.db.rows(
             u"SELECT m.ondate, m.code, m.name, m.mc, m.spec, m.dw, m.jhl, m.jhdj, m.jhje, m.jhcg, "
             "COALESCE(kc.jcsl, m.dhsl, 0) AS arrived, m.note, m.bzr FROM materys m LEFT JOIN kc ON kc.clid = m.clid "
             "AND kc.ssgc = m.ssgc AND kc.ssck = m.ssck WHERE m.ssgc = :g AND m.ssck = :k ORDER BY m.code, m.ysh"_s,
             {{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}})) {
        BudgetExecutionRow e;
        e.ondate = s.db.dialect().toDate(r.value(u"ondate"_s));
        e.code = r.value(u"code"_s).toString();
        e.name = r.value(u"name"_s).toString();
        e.mc = r.value(u"mc"_s).toString();
        e.spec = r.value(u"spec"_s).toString();
        e.dw = r.value(u"dw"_s).toString();
        e.jhl = r.value(u"jhl"_s).toDouble();
        e.jhdj = r.value(u"jhdj"_s).toDouble();
        e.jhje = r.value(u"jhje"_s).toDouble();
        e.jhcg = r.value(u"jhcg"_s).toDouble();
        e.dhsl = r.value(u"arrived"_s).toDouble();
        // The remainder comes from the arrival shown: jhl 100 with 40 arrived gives 60.
        e.sysl = roundQuantity(e.jhl - e.dhsl);
        e.note = r.value(u"note"_s).toString();
        e.bzr = r.value(u"bzr"_s).toString();
        out.push_back(e);
    }
    return out;
}

} // namespace clgl
