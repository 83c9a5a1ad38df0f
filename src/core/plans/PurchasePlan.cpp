/*
 * Purchase-plan operations built on the shared plans:: helpers, each given the purchase table
 * descriptor from table(). Saving adds the purchase-only columns to every line row. Once the rows
 * are written, it recomputes the budget lines of every material the plan held before or holds now.
 * Opening reads those columns back from the first stored row. The budget import and
 * placeImportedLines fill the editor's line grid without writing anything.
 */
#include "plans/PurchasePlan.h"

#include "db/Database.h"
#include "documents/DocumentWriter.h"
#include "plans/PlanDocument.h"
#include "session/Session.h"

#include <algorithm>
#include <functional>

#include <QSet>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

const plans::PlanTable& table()
{
    return plans::purchaseTable();
}

} // namespace

SaveOutcome savePurchasePlan(Session& s, const PurchasePlan& plan)
{
    const plans::PlanHeader h{plan.code, plan.name, plan.ondate, plan.jhr, plan.note};
    const QVariant gysid = intOrNull(plan.gysid);
    const auto check = [&] {
        // A non-blank supplier id that intOrNull turns into null is refused before anything is
        // written. A blank id passes and is stored as null.
        return !plan.gysid.trimmed().isEmpty() && gysid.isNull() ? u"请选择供应商"_s : QString();
    };
    return plans::savePlan(
        s, table(), h, plan.lines, check, [&](DocumentWriter& w, const std::vector<CheckedPlanLine>& lines) {
            // The materials of the old lines and of the new: their budget lines' `jhcg` follows.
            QStringList clids = w.rewriting() ? plans::planMaterials(s, table(), plan.code.trimmed()) : QStringList();
            const Dialect& dl = s.db.dialect();
            // An invalid date binds a null string-typed value, so the column gets NULL.
            const QVariant dhdate =
                plan.dhdate.isValid() ? dl.dateValue(plan.dhdate) : QVariant(QMetaType::fromType<QString>());
            for (const CheckedPlanLine& l : lines) {
                // Every line row repeats the plan-level arrival date, the 1/0 reminder flag, the
                // trimmed supplier and its id.
                w.addRow(plans::planValues(s, h, l) << dhdate << (plan.tx ? 1 : 0) << plan.zygys.trimmed() << gysid);
                if (!clids.contains(l.clid))
                    clids << l.clid;
            }
            // clids is captured by value because the callback runs later, after the rows are
            // written. The recomputation goes through the writer's sql() handle.
            w.whenWritten([&s, &w, clids] { plans::recomputePurchased(s, w.sql(), clids); });
            // Returns no outcome of its own here.
            return std::optional<SaveOutcome>();
        });
}

std::optional<PurchasePlan> openPurchasePlan(Session& s, const QString& code)
{
    plans::PlanHeader h;
    PurchasePlan p;
    const std::vector<Row> rows = plans::openPlan(s, table(), code, h, p.lines);
    if (rows.empty())
        return std::nullopt;
    // The purchase-only fields come from the first line row; saving writes the same values into
    // every row.
    const Row& r = rows.front();
    const Dialect& dl = s.db.dialect();
    p.code = h.code;
    p.name = h.name;
    p.ondate = h.ondate;
    p.jhr = h.author;
    p.note = h.note;
    p.dhdate = dl.toDate(r.value(u"dhdate"_s));
    // Only a stored 1 counts as the reminder being on.
    p.tx = r.value(u"tx"_s).toInt() == 1;
    p.zygys = r.value(u"zygys"_s).toString();
    p.gysid = r.value(u"gysid"_s).isNull() ? QString() : r.value(u"gysid"_s).toString();
    return p;
}

bool voidPurchasePlan(Session& s, const QString& code)
{
    // true voids and false deletes; both go through retirePlan.
    return plans::retirePlan(s, table(), true, code);
}

bool deletePurchasePlan(Session& s, const QString& code)
{
    return plans::retirePlan(s, table(), false, code);
}

std::vector<PlanSummary> purchasePlans(Session& s, const PlanListQuery& q)
{
    return plans::planList(s, table(), q);
}

QStringList purchaseAuthors(Session& s)
{
    return plans::planAuthors(s, table());
}

std::vector<PlanLine> budgetImportLines(Session& s, const QString& budgetCode, int ysh)
{
    QVariantMap b{{u"c"_s, budgetCode.trimmed()}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
    QString where;
    // ysh 0 takes every line of the budget plan.
    if (ysh != 0) {
        where = u" AND ysh = :y"_s;
        b.insert(u"y"_s, ysh);
    }
    std::vector<PlanLine> out;
    for (const Row& r : s.db.rows(u"SELECT mc, spec, dw, jhl, jhdj, jhje, clid FROM materys WHERE code = :c AND "
                                  "ssgc = :g AND ssck = :k%1 ORDER BY ysh"_s.arg(where),
                                  b)) {
        out.push_back({r.value(u"mc"_s).toString(), r.value(u"spec"_s).toString(), r.value(u"dw"_s).toString(),
                       plans::numberText(r.value(u"jhl"_s)), plans::numberText(r.value(u"jhdj"_s)),
                       plans::numberText(r.value(u"jhje"_s)), r.value(u"clid"_s).toString()});
    }
    return out;
}

int placeImportedLines(Prompter& prompt, std::vector<PlanLine>& grid, int currentRow,
                       const std::vector<PlanLine>& imported)
{
    // A negative current row is treated as the first line.
    int row = std::max(0, currentRow);
    int placed = 0;
    for (const PlanLine& l : imported) {
        const QString clid = l.clid.trimmed();
        bool present = false;
        // A blank material id never matches, so lines without a material are always placed. Placed
        // lines go into grid, so a material repeated within imported is caught by this same scan.
        for (const PlanLine& g : grid)
            present = present || (!clid.isEmpty() && g.clid.trimmed() == clid);
        if (present) {
            prompt.info(u"选择的材料已经存在,系统将跳过此项选择"_s);
            continue;
        }
        while (row < int(grid.size()) && !grid[size_t(row)].isEmpty())
            ++row;
        if (row >= int(grid.size()))
            grid.resize(size_t(row) + 1);
        grid[size_t(row)] = l;
        ++row;
        ++placed;
    }
    return placed;
}

} // namespace clgl
