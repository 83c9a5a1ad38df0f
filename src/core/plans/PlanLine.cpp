/*
 * Provides the line arithmetic for the plan editor and the descriptions of the two plan kinds,
 * plus the line checks and queries the shared plan routines use. A save passes the grid lines
 * through checkLines, which validates their texts and then replaces name, spec and unit with the
 * catalogue's values. recomputePurchased keeps each budget line's jhcg equal to the purchased
 * quantity in the same project and warehouse. The list and author queries read the plan rows of
 * the open project and warehouse, one row per plan.
 */
#include "plans/PlanLine.h"

#include "db/Database.h"
#include "documents/StatementCache.h"
#include "session/Numbering.h"
#include "session/Session.h"
#include "util/Numbers.h"

#include <algorithm>
#include <functional>

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace clgl {

double planLineAmount(const QString& quantity, const QString& price)
{
    // Texts that do not parse count as 0, so a line with quantity "10" and price "abc" has an
    // amount of 0.
    return lineAmount(numberValue(quantity, kAmountRule).value_or(0), numberValue(price, kPriceRule).value_or(0));
}

double planTotal(const std::vector<PlanLine>& lines)
{
    double sum = 0;
    for (const PlanLine& l : lines) {
        // Empty lines are skipped.
        if (!l.isEmpty())
            sum += planLineAmount(l.quantity, l.price);
    }
    return roundMoney(sum);
}

int planGridRows(int lines)
{
    // 5 lines give 23 rows; 30 lines give 33.
    return std::max(lines, 20) + 3;
}

namespace plans {

const PlanTable& budgetTable()
{
    // The values follow PlanTable's field order: kind, quantity column, author column, the three
    // messages, then purchases.
    static const PlanTable t{DocumentKind::BudgetPlan,
                             u"jhl"_s,
                             u"bzr"_s,
                             u"请正确输入计划用量"_s,
                             u"请录入编制时间"_s,
                             u"计划中没有材料,不能保存;如要去掉整个计划,请删除本单"_s,
                             false};
    return t;
}

const PlanTable& purchaseTable()
{
    // The purchase plan is the kind whose lines count in the budget's jhcg.
    static const PlanTable t{DocumentKind::PurchasePlan,
                             u"jhsl"_s,
                             u"jhr"_s,
                             u"请正确输入计划采购量"_s,
                             u"请录入编制日期"_s,
                             u"计划中没有材料,不能保存;如要去掉整个计划,请删除计划"_s,
                             true};
    return t;
}

std::optional<std::vector<CheckedPlanLine>> checkLines(Session& s, const PlanTable& t,
                                                       const std::vector<PlanLine>& lines, int& failedLine)
{
    std::vector<CheckedPlanLine> out;
    QSet<QString> seen;
    // Records the grid index of the refused line, shows the text and ends the check with no lines.
    auto refuse = [&](const QString& text, int i) {
        failedLine = i;
        s.prompt.info(text);
        return std::nullopt;
    };
    for (int i = 0; i < int(lines.size()); ++i) {
        const PlanLine& l = lines[size_t(i)];
        // A line with neither name nor material is skipped, so blank grid rows never refuse.
        if (l.isEmpty())
            continue;
        CheckedPlanLine c;
        c.clid = l.clid.trimmed();
        c.mc = l.mc.trimmed();
        if (c.clid.isEmpty())
            return refuse(u"材料["_s + c.mc + u"]不是从材料库中选择的,请通过材料选择录入"_s, i);
        // Each material may appear only once per plan.
        if (seen.contains(c.clid))
            return refuse(u"材料["_s + c.mc + u"]在本计划中重复"_s, i);
        seen.insert(c.clid);
        const auto q = numberValue(l.quantity, kAmountRule);
        if (!q)
            return refuse(t.qtyMessage, i);
        c.quantity = *q;
        // An empty price stays 0; only a non-empty price that cannot be read refuses the save.
        if (!l.price.trimmed().isEmpty()) {
            const auto p = numberValue(l.price, kPriceRule);
            if (!p)
                return refuse(u"请正确输入计划单价"_s, i);
            c.price = *p;
        }
        c.amount = lineAmount(c.quantity, c.price);
        out.push_back(c);
    }

    // Names, specs and units come from the catalogue of the open project's template.
    QHash<QString, Row> catalogue;
    QStringList ids;
    for (const CheckedPlanLine& c : out)
        ids << c.clid;
    // Looks up the catalogue in chunks of 100 ids, against the open project's template (mbid).
    for (int from = 0; from < ids.size(); from += 100) {
        QVariantMap b{{u"mb"_s, s.project.mbid}};
        const QString list = bindList(u"c"_s, ids.mid(from, 100), b);
        for (const Row& r :
             s.db.rows(u"SELECT id, name, spec, unit FROM materialx WHERE mbid = :mb AND id IN (%1)"_s.arg(list), b))
            catalogue.insert(r.value(u"id"_s).toString(), r);
    }
    for (int i = 0, n = 0; i < int(lines.size()); ++i) {
        if (lines[size_t(i)].isEmpty())
            continue;
        CheckedPlanLine& c = out[size_t(n++)];
        const auto m = catalogue.constFind(c.clid);
        if (m == catalogue.cend())
            return refuse(u"材料["_s + c.mc + u"]不在本项目的材料库中"_s, i);
        // The catalogue's name, spec and unit replace whatever the grid held.
        c.mc = m->value(u"name"_s).toString();
        c.spec = m->value(u"spec"_s).toString();
        c.dw = m->value(u"unit"_s).toString();
    }
    return out;
}

void recomputePurchased(Session& s, StatementCache& sql, const QStringList& clids)
{
    for (const QString& clid : clids) {
        // Each material's budget lines get the sum of jhsl over the purchase lines of the same
        // project and warehouse, or 0 when there are none; voided purchase lines (ssgc −1) are not
        // counted. Purchase lines of 10 and 15 give 25. Material, project and warehouse are bound
        // twice under distinct names, once for the subquery and once for the outer filter.
        sql.exec(u"UPDATE materys SET jhcg = (SELECT COALESCE(sum(jhsl), 0) FROM matercg WHERE matercg.clid = :c "
                 "AND matercg.ssgc = :g AND matercg.ssck = :k) WHERE clid = :c2 AND ssgc = :g2 AND ssck = :k2"_s,
                 {{u"c"_s, clid},
                  {u"g"_s, s.project.ssgc},
                  {u"k"_s, s.project.ssck},
                  {u"c2"_s, clid},
                  {u"g2"_s, s.project.ssgc},
                  {u"k2"_s, s.project.ssck}});
    }
}

QStringList planMaterials(Session& s, const PlanTable& t, const QString& code)
{
    QStringList out;
    for (const Row& r :
         s.db.rows(u"SELECT DISTINCT clid FROM %1 WHERE code = :c AND ssgc = :g AND ssck = :k"_s.arg(t.table()),
                   {{u"c"_s, code}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}}))
        out << r.value(u"clid"_s).toString();
    return out;
}

std::vector<PlanSummary> planList(Session& s, const PlanTable& t, const PlanListQuery& q)
{
    QVariantMap b{{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
    QString where;
    switch (q.kind) {
    case PlanListQuery::Kind::ByCode:
        where = u" AND code LIKE :t"_s;
        break;
    case PlanListQuery::Kind::ByName:
        where = u" AND name LIKE :t"_s;
        break;
    case PlanListQuery::Kind::ByAuthor:
        where = u" AND %1 LIKE :t"_s.arg(t.authorColumn);
        break;
    // The date filter matches a single day exactly.
    case PlanListQuery::Kind::ByDate:
        where = u" AND ondate = :d"_s;
        b.insert(u"d"_s, s.db.dialect().dateValue(q.date));
        break;
    case PlanListQuery::Kind::All:
        break;
    }
    // Only the text filters get a pattern. The backslash is escaped first so the escapes added for
    // % and _ stay single: "50%" becomes "%50\%%", matched as a substring.
    if (where.contains(u":t"_s)) {
        QString text = q.text;
        text.replace(u'\\', u"\\\\"_s).replace(u'%', u"\\%"_s).replace(u'_', u"\\_"_s);
        b.insert(u"t"_s, u'%' + text + u'%');
        where += u" ESCAPE '\\'"_s;
    }
    std::vector<PlanSummary> out;
    // Grouping by the header columns folds a plan's lines into one summary row.
    for (const Row& r : s.db.rows(u"SELECT code, name, ondate, note, %1 AS author, czy FROM %2 WHERE ssgc = :g AND "
                                  "ssck = :k%3 GROUP BY code, name, ondate, %1, czy, note ORDER BY code"_s.arg(
                                      t.authorColumn, t.table(), where),
                                  b)) {
        out.push_back({r.value(u"code"_s).toString(), r.value(u"name"_s).toString(),
                       s.db.dialect().toDate(r.value(u"ondate"_s)), r.value(u"note"_s).toString(),
                       r.value(u"author"_s).toString(), r.value(u"czy"_s).toString()});
    }
    return out;
}

QStringList planAuthors(Session& s, const PlanTable& t)
{
    QStringList out;
    // NULL authors are left out, and the list is sorted.
    for (const Row& r : s.db.rows(u"SELECT DISTINCT %1 AS a FROM %2 WHERE ssgc = :g AND ssck = :k AND %1 IS NOT NULL "
                                  "ORDER BY a"_s.arg(t.authorColumn, t.table()),
                                  {{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}}))
        out << r.value(u"a"_s).toString();
    return out;
}

QString previewNumber(Session& s, const QString& table)
{
    return drawDocNumber(s, table).docNo;
}

} // namespace plans
} // namespace clgl
