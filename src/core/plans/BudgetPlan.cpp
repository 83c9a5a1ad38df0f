#include "plans/BudgetPlan.h"

#include "db/Database.h"
#include "documents/StatementCache.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "stock/StockRules.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

const plans::PlanTable& table()
{
    return plans::budgetTable();
}

// The live budget line of each material in another plan of the open project and warehouse.
QHash<QString, QString> budgetedElsewhere(Session& s, const QStringList& clids, const QString& ownCode)
{
    QHash<QString, QString> out;
    for (int from = 0; from < clids.size(); from += 100) {
        QVariantMap b{{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
        QString other;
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

bool askAndCheck(Session& s, const QString& right, const QString& question)
{
    if (checkqx(s, kBudgetKey, right) == 0)
        return false;
    return s.prompt.ask(question);
}

} // namespace

QString budgetedElsewhereMessage(const QString& code)
{
    return u"该材料已经设定了预算计划,预算单号为:"_s + code + u",\n\n如需追加预算,请直接修改该单据!"_s;
}

bool budgetPickAllowed(Session& s, const QString& clid, const QString& ownCode)
{
    const QHash<QString, QString> other = budgetedElsewhere(s, {clid}, ownCode.trimmed());
    if (other.isEmpty())
        return true;
    s.prompt.info(budgetedElsewhereMessage(other.value(clid)));
    return false;
}

SaveOutcome saveBudgetPlan(Session& s, const BudgetPlan& plan)
{
    if (checkqx(s, kBudgetKey, u"new"_s) == 0) {
        SaveOutcome o;
        o.status = SaveOutcome::Status::Refused;
        o.message = kNoRightMessage;
        return o;
    }
    if (plan.name.trimmed().isEmpty())
        return plans::refused(s, u"请输入计划名称"_s);
    if (!plan.ondate.isValid())
        return plans::refused(s, u"请录入编制时间"_s);
    int failed = -1;
    const auto lines = plans::checkLines(s, table(), plan.lines, failed);
    if (!lines) {
        SaveOutcome o;
        o.status = SaveOutcome::Status::Refused;
        o.failedLine = failed;
        return o;
    }
    const QString opened = plan.code.trimmed();
    if (lines->empty()) {
        if (opened.isEmpty())
            return {};
        return plans::refused(s, u"计划中没有材料,不能保存;如要去掉整个计划,请删除本单"_s);
    }
    QStringList clids;
    for (const CheckedPlanLine& l : *lines)
        clids << l.clid;

    SaveOutcome out;
    {
        Transaction tx(s.db);
        StatementCache sql(s.db);
        lockProjectDocuments(s);

        DocNumber n;
        QDate djdate = s.clock.today();
        if (!opened.isEmpty()) {
            const auto stored = plans::livePlan(s, table(), opened);
            if (!stored)
                return plans::refused(s, u"单号为{"_s + opened + u"}的预算计划已被作废或删除"_s);
            n.seqNo = stored->xh;
            n.docNo = opened;
            if (stored->djdate.isValid())
                djdate = stored->djdate;
        } else {
            n = drawDocNumber(s, table().table);
            if (!n.ok()) {
                SaveOutcome o;
                o.status = SaveOutcome::Status::Refused;
                o.message = u"数据溢出!"_s;
                return o;
            }
        }

        // One live budget line per material, project and warehouse, checked under the numbering lock.
        const QHash<QString, QString> other = budgetedElsewhere(s, clids, n.docNo);
        for (int i = 0; i < int(lines->size()); ++i) {
            const auto o = other.constFind((*lines)[size_t(i)].clid);
            if (o != other.cend())
                return plans::refused(s, budgetedElsewhereMessage(*o));
        }

        // Arrived so far: the stock rows' cumulative receipts.
        QHash<QString, double> arrived;
        for (int from = 0; from < clids.size(); from += 100) {
            QVariantMap b{{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
            const QString list = bindList(u"c"_s, clids.mid(from, 100), b);
            for (const Row& r :
                 s.db.rows(u"SELECT clid, jcsl FROM kc WHERE ssgc = :g AND ssck = :k AND clid IN (%1)"_s.arg(list), b))
                arrived.insert(r.value(u"clid"_s).toString(), r.value(u"jcsl"_s).toDouble());
        }

        if (!opened.isEmpty()) {
            sql.exec(u"DELETE FROM materys WHERE code = :c AND ssgc = :g AND ssck = :k"_s,
                     {{u"c"_s, opened}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}});
        }
        static const QStringList columns = {u"code"_s, u"name"_s, u"ondate"_s, u"bzr"_s,  u"note"_s, u"czy"_s,
                                            u"ysh"_s,  u"mc"_s,   u"spec"_s,   u"dw"_s,   u"jhl"_s,  u"jhdj"_s,
                                            u"jhje"_s, u"clid"_s, u"jhcg"_s,   u"dhsl"_s, u"sysl"_s, u"ssgc"_s,
                                            u"ssck"_s, u"xh"_s,   u"djdate"_s};
        const Dialect& dl = s.db.dialect();
        std::vector<QVariantList> rows;
        int ysh = 0;
        for (const CheckedPlanLine& l : *lines) {
            const double dhsl = roundQuantity(arrived.value(l.clid, 0));
            rows.push_back({n.docNo,
                            plan.name.trimmed(),
                            dl.dateValue(plan.ondate),
                            plan.bzr.trimmed(),
                            plan.note,
                            s.zh,
                            ++ysh,
                            l.mc,
                            l.spec,
                            l.dw,
                            l.quantity,
                            l.price,
                            l.amount,
                            l.clid,
                            0.0,
                            dhsl,
                            roundQuantity(l.quantity - dhsl),
                            s.project.ssgc,
                            s.project.ssck,
                            n.seqNo,
                            dl.dateValue(djdate)});
        }
        insertRows(sql, u"materys"_s, columns, rows);
        plans::recomputePurchased(s, sql, clids);
        tx.commit();
        out.status = SaveOutcome::Status::Saved;
        out.code = n.docNo;
        out.lines = ysh;
    }
    s.prompt.info(u"保存成功"_s, u"青杉软件"_s);
    return out;
}

std::optional<BudgetPlan> openBudgetPlan(Session& s, const QString& code)
{
    if (checkqx(s, kBudgetKey, u"edit"_s) == 0)
        return std::nullopt;
    const auto rows = s.db.rows(u"SELECT * FROM materys WHERE code = :c AND ssgc = :g AND ssck = :k ORDER BY ysh"_s,
                                {{u"c"_s, code.trimmed()}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}});
    if (rows.empty())
        return std::nullopt;
    BudgetPlan p;
    const Row& h = rows.front();
    p.code = h.value(u"code"_s).toString();
    p.name = h.value(u"name"_s).toString();
    p.ondate = s.db.dialect().toDate(h.value(u"ondate"_s));
    p.bzr = h.value(u"bzr"_s).toString();
    p.note = h.value(u"note"_s).toString();
    auto num = [](const QVariant& v) { return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15); };
    for (const Row& r : rows) {
        p.lines.push_back({r.value(u"mc"_s).toString(), r.value(u"spec"_s).toString(), r.value(u"dw"_s).toString(),
                           num(r.value(u"jhl"_s)), num(r.value(u"jhdj"_s)), num(r.value(u"jhje"_s)),
                           r.value(u"clid"_s).toString()});
    }
    return p;
}

bool voidBudgetPlan(Session& s, const QString& code)
{
    if (!askAndCheck(s, u"zf"_s, u"确定要作废单号为{"_s + code + u"}的预算计划吗?"_s))
        return false;
    Transaction tx(s.db);
    QSqlQuery q = s.db.exec(u"UPDATE materys SET ssgc = -1 WHERE code = :c AND ssgc = :g AND ssck = :k"_s,
                            {{u"c"_s, code}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}});
    const bool done = q.numRowsAffected() > 0;
    tx.commit();
    return done;
}

bool deleteBudgetPlan(Session& s, const QString& code)
{
    if (!askAndCheck(s, u"del"_s, u"确定要删除单号为{"_s + code + u"}的预算计划吗?"_s))
        return false;
    Transaction tx(s.db);
    QSqlQuery q = s.db.exec(u"DELETE FROM materys WHERE code = :c AND ssgc = :g AND ssck = :k"_s,
                            {{u"c"_s, code}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}});
    const bool done = q.numRowsAffected() > 0;
    tx.commit();
    return done;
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
    if (checkqx(s, kBudgetOverviewKey, u"xs"_s) == 0)
        return std::nullopt;
    std::vector<BudgetExecutionRow> out;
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
        e.sysl = roundQuantity(e.jhl - e.dhsl);
        e.note = r.value(u"note"_s).toString();
        e.bzr = r.value(u"bzr"_s).toString();
        out.push_back(e);
    }
    return out;
}

} // namespace clgl
