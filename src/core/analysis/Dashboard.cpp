/*
 * Assembles the project dashboard by running each part's reader in turn on one Dashboard value.
 * Each reader first checks silently that a project is open and in scope and that the operator
 * holds the right of the part's window; a refused part stays nullopt. Stock, monthly, budget, debt
 * and rental figures come from the same queries as their windows. The slice parts are cut down to
 * the biggest entries by largest().
 */
#include "analysis/Dashboard.h"

#include "analysis/AnalysisAccess.h"
#include "analysis/SupplyDetails.h"
#include "db/Database.h"
#include "plans/BudgetPlan.h"
#include "rental/RentalQueries.h"
#include "session/Rights.h"
#include "session/Session.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// Unlike mayQuery this issues no warning of its own and reads the right through rightValue, so a
// missing right just leaves the part empty.
bool mayOpen(Session& s, const QString& key)
{
    return s.projectOpen() && projectInScope(s, s.project.ssgc) && rightValue(s, key, u"xs"_s) != 0;
}

// The largest `n` slices, largest first; the rest summed as "其他" when there is any.
std::vector<DashboardSlice> largest(QHash<QString, double> sums, int n, bool othersSlice)
{
    // Zero sums are dropped and equal values sort by label for a fixed order. For example sums A
    // 5, B 3, C 3, D 1 with n 2 and othersSlice give A 5, B 3 and 其他 4.
    std::vector<DashboardSlice> out;
    for (auto i = sums.cbegin(); i != sums.cend(); ++i) {
        if (i.value() != 0)
            out.push_back({i.key(), i.value()});
    }
    std::sort(out.begin(), out.end(), [](const DashboardSlice& a, const DashboardSlice& b) {
        return a.value != b.value ? a.value > b.value : a.label < b.label;
    });
    if (int(out.size()) > n) {
        double rest = 0;
        for (size_t i = size_t(n); i < out.size(); ++i)
            rest += out[i].value;
        out.resize(size_t(n));
        if (othersSlice)
            out.push_back({u"其他"_s, rest});
    }
    return out;
}

void readStock(Session& s, Dashboard& d)
{
    if (!mayOpen(s, keys::kStockQuery))
        return;
    // Both parts are set to empty before the early returns, so a project without stock shows empty
    // parts, not absent ones, and stockValue stays 0.
    d.stockByCategory.emplace();
    d.warnings.emplace();
    const QVariantMap scope{{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
    // The query tells the operator when the project holds no stock; the overview shows an empty part.
    if (s.db.scalar(u"SELECT count(*) FROM kc WHERE ssgc = :g AND ssck = :k AND COALESCE(kcsl, 0) <> 0"_s, scope)
            .toInt() == 0)
        return;
    // The stock query runs with default options; if it refuses, the parts stay empty.
    StockQuery query(s);
    const std::optional<StockQueryResult> r = query.run({});
    if (!r)
        return;
    d.stockValue = r->total;
    // The class of each material of the project's catalogue template.
    QHash<QString, QString> classOf;
    // Ids are trimmed on both sides so catalogue ids and stock-row clids match; a material missing
    // from the template is counted under 未分类.
    for (const Row& c : s.db.rows(u"SELECT x.id, f.mc FROM materialx x JOIN stfl f ON f.id = x.flbh "
                                  "WHERE x.mbid = :mb"_s,
                                  {{u"mb"_s, s.project.mbid}}))
        classOf.insert(c.value(u"id"_s).toString().trimmed(), c.value(u"mc"_s).toString().trimmed());
    QHash<QString, double> byClass;
    for (int i = 0; i < r->table.size(); ++i) {
        const QString cls = classOf.value(r->table.value(i, u"clid"_s).toString().trimmed(), u"未分类"_s);
        byClass[cls] += r->table.value(i, u"kcje"_s).toDouble();
        // colours runs in step with the table rows; any row the query coloured becomes a warning
        // carrying its quantity and colour.
        if (r->colours[size_t(i)] != StockColour::None)
            d.warnings->push_back({r->table.value(i, u"clmc"_s).toString(), r->table.value(i, u"gg"_s).toString(),
                                   r->table.value(i, u"dw"_s).toString(), r->table.value(i, u"kcsl"_s).toDouble(),
                                   r->colours[size_t(i)]});
    }
    *d.stockByCategory = largest(byClass, kDashboardTop, true);
}

void readMonths(Session& s, Dashboard& d)
{
    if (!mayOpen(s, keys::kUsage))
        return;
    const QDate today = s.clock.today();
    // The window starts eleven months before the current month, so the twelve months end with
    // today's; the upper bound is today, not month end.
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-11);
    d.months.emplace();
    // Months are filled in first, so a month without movements shows as zero.
    for (int i = 0; i < 12; ++i)
        d.months->push_back({first.addMonths(i)});
    const QVariantMap b{{u"g"_s, s.project.ssgc},
                        {u"k"_s, s.project.ssck},
                        {u"d1"_s, s.db.dialect().dateValue(first)},
                        {u"d2"_s, s.db.dialect().dateValue(today)}};
    // By day in the database (a year has at most 366 rows), by month here.
    auto add = [&](const QString& table, const QString& amount, double DashboardMonth::*member) {
        const ResultTable t =
            readTable(s.db,
                      u"SELECT ondate, SUM(%1) AS je FROM %2 WHERE ssgc = :g AND ssck = :k AND "
                      "COALESCE(zf, 0) <> 1 AND ondate >= :d1 AND ondate <= :d2 GROUP BY ondate"_s.arg(amount, table),
                      b);
        for (int i = 0; i < t.size(); ++i) {
            const QDate on = t.value(i, u"ondate"_s).toDate();
            // Offset from the first month. With first in March, a day in February of the next year
            // gives 1*12 + 2 - 3 = 11, the last slot; the range check drops anything outside.
            const int m = (on.year() - first.year()) * 12 + on.month() - first.month();
            if (m >= 0 && m < 12)
                (*d.months)[size_t(m)].*member += t.value(i, u"je"_s).toDouble();
        }
    };
    add(u"materin"_s, u"COALESCE(sum2, 0)"_s, &DashboardMonth::receipts);
    // Receipts take their stored amount sum2, while issues are valued per row as quantity times
    // cldj.
    add(u"materout"_s, u"COALESCE(sl, 0) * COALESCE(cldj, 0)"_s, &DashboardMonth::issues);
}

void readBudget(Session& s, Dashboard& d)
{
    if (!mayOpen(s, dashboard::kBudget))
        return;
    const std::optional<std::vector<BudgetExecutionRow>> rows = budgetExecution(s);
    if (!rows)
        return;
    d.budget.emplace();
    for (const BudgetExecutionRow& r : *rows) {
        const QString label =
            r.spec.trimmed().isEmpty() ? r.name.trimmed() : r.name.trimmed() + u" "_s + r.spec.trimmed();
        d.budget->push_back({label, r.jhl, r.jhcg, r.dhsl, r.jhje});
    }
    // stable_sort keeps budgetExecution's order among equal planned amounts; the list is then cut
    // to kDashboardTop with no summed remainder line.
    std::stable_sort(d.budget->begin(), d.budget->end(),
                     [](const DashboardBudgetLine& a, const DashboardBudgetLine& b) { return a.amount > b.amount; });
    if (int(d.budget->size()) > kDashboardTop)
        d.budget->resize(kDashboardTop);
}

void readOwed(Session& s, Dashboard& d)
{
    if (!mayOpen(s, keys::kDebts))
        return;
    // The debt list has one row per document.
    DebtQuery all;
    all.notes = false;
    const ResultTable t = debtList(s, all);
    QHash<QString, double> bySupplier;
    // Documents are summed per trimmed supplier name, so one supplier's debts become one slice.
    for (int i = 0; i < t.size(); ++i)
        bySupplier[t.value(i, u"supp"_s).toString().trimmed()] += t.value(i, u"qkje"_s).toDouble();
    d.owed = largest(bySupplier, kDashboardTop, false);
}

void readRental(Session& s, Dashboard& d)
{
    if (!mayOpen(s, dashboard::kRental))
        return;
    QHash<QString, double> out;
    // Both directions share one hash: lb 1 labelled 租入 and lb 0 租出, so one material rented both
    // ways gives two slices.
    for (int lb : {1, 0}) {
        OutstandingQuery q;
        q.lb = lb;
        for (const Row& r : outstandingLines(s, q)) {
            const QString label = u"%1%2 (%3)"_s.arg(r.value(u"name"_s).toString().trimmed(),
                                                     r.value(u"spec"_s).toString().trimmed().isEmpty()
                                                         ? QString()
                                                         : u" "_s + r.value(u"spec"_s).toString().trimmed(),
                                                     lb == 1 ? u"租入"_s : u"租出"_s);
            // Outstanding quantities sysl add up per label; the spec is added to the label only
            // when it is not blank.
            out[label] += r.value(u"sysl"_s).toDouble();
        }
    }
    d.rentalOut = largest(out, kDashboardTop, false);
}

} // namespace

// Each reader fills only its own members and returns early on refusal, leaving that member as
// default-constructed.
Dashboard projectDashboard(Session& s)
{
    Dashboard d;
    readStock(s, d);
    readMonths(s, d);
    readBudget(s, d);
    readOwed(s, d);
    readRental(s, d);
    return d;
}

} // namespace clgl
