#include "plans/PurchasePlan.h"

#include "db/Database.h"
#include "documents/StatementCache.h"
#include "session/Rights.h"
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

QString numberText(const QVariant& v)
{
    return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15);
}

// Voids or deletes a live plan and takes its quantities back from the budget lines.
bool retire(Session& s, const QString& right, const QString& question, bool voiding, const QString& code)
{
    if (checkqx(s, kPurchaseKey, right) == 0 || !s.prompt.ask(question))
        return false;
    Transaction tx(s.db);
    StatementCache sql(s.db);
    const QStringList clids = plans::planMaterials(s, table(), code);
    const QVariantMap b{{u"c"_s, code}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
    QSqlQuery q = s.db.exec(voiding ? u"UPDATE matercg SET ssgc = -1 WHERE code = :c AND ssgc = :g AND ssck = :k"_s
                                    : u"DELETE FROM matercg WHERE code = :c AND ssgc = :g AND ssck = :k"_s,
                            b);
    const bool done = q.numRowsAffected() > 0;
    plans::recomputePurchased(s, sql, clids);
    tx.commit();
    return done;
}

} // namespace

SaveOutcome savePurchasePlan(Session& s, const PurchasePlan& plan)
{
    if (checkqx(s, kPurchaseKey, u"new"_s) == 0) {
        SaveOutcome o;
        o.status = SaveOutcome::Status::Refused;
        o.message = kNoRightMessage;
        return o;
    }
    if (plan.name.trimmed().isEmpty())
        return plans::refused(s, u"请输入计划名称"_s);
    if (!plan.ondate.isValid())
        return plans::refused(s, u"请录入编制日期"_s);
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
        return plans::refused(s, u"计划中没有材料,不能保存;如要去掉整个计划,请删除计划"_s);
    }
    const QVariant gysid = intOrNull(plan.gysid);
    if (!plan.gysid.trimmed().isEmpty() && gysid.isNull())
        return plans::refused(s, u"请选择供应商"_s);

    SaveOutcome out;
    {
        Transaction tx(s.db);
        StatementCache sql(s.db);
        lockProjectDocuments(s);

        DocNumber n;
        QDate djdate = s.clock.today();
        QStringList clids;
        if (!opened.isEmpty()) {
            const auto stored = plans::livePlan(s, table(), opened);
            if (!stored)
                return plans::refused(s, u"单号为{"_s + opened + u"}的采购计划已被作废或删除"_s);
            n.seqNo = stored->xh;
            n.docNo = opened;
            if (stored->djdate.isValid())
                djdate = stored->djdate;
            clids = plans::planMaterials(s, table(), opened);
            sql.exec(u"DELETE FROM matercg WHERE code = :c AND ssgc = :g AND ssck = :k"_s,
                     {{u"c"_s, opened}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}});
        } else {
            n = drawDocNumber(s, table().table);
            if (!n.ok()) {
                SaveOutcome o;
                o.status = SaveOutcome::Status::Refused;
                o.message = u"数据溢出!"_s;
                return o;
            }
        }

        static const QStringList columns = {u"code"_s, u"name"_s, u"ondate"_s, u"dhdate"_s, u"tx"_s,    u"jhr"_s,
                                            u"note"_s, u"czy"_s,  u"cgh"_s,    u"mc"_s,     u"spec"_s,  u"dw"_s,
                                            u"jhsl"_s, u"jhdj"_s, u"jhje"_s,   u"zygys"_s,  u"gysid"_s, u"clid"_s,
                                            u"ssgc"_s, u"ssck"_s, u"xh"_s,     u"djdate"_s};
        const Dialect& dl = s.db.dialect();
        const QVariant dhdate =
            plan.dhdate.isValid() ? dl.dateValue(plan.dhdate) : QVariant(QMetaType::fromType<QString>());
        std::vector<QVariantList> rows;
        int cgh = 0;
        for (const CheckedPlanLine& l : *lines) {
            rows.push_back({n.docNo,
                            plan.name.trimmed(),
                            dl.dateValue(plan.ondate),
                            dhdate,
                            plan.tx ? 1 : 0,
                            plan.jhr.trimmed(),
                            plan.note,
                            s.zh,
                            ++cgh,
                            l.mc,
                            l.spec,
                            l.dw,
                            l.quantity,
                            l.price,
                            l.amount,
                            plan.zygys.trimmed(),
                            gysid,
                            l.clid,
                            s.project.ssgc,
                            s.project.ssck,
                            n.seqNo,
                            dl.dateValue(djdate)});
            if (!clids.contains(l.clid))
                clids << l.clid;
        }
        insertRows(sql, u"matercg"_s, columns, rows);
        plans::recomputePurchased(s, sql, clids);
        tx.commit();
        out.status = SaveOutcome::Status::Saved;
        out.code = n.docNo;
        out.lines = cgh;
    }
    s.prompt.info(u"保存成功"_s, u"青杉软件"_s);
    return out;
}

std::optional<PurchasePlan> openPurchasePlan(Session& s, const QString& code)
{
    if (checkqx(s, kPurchaseKey, u"edit"_s) == 0)
        return std::nullopt;
    const auto rows = s.db.rows(u"SELECT * FROM matercg WHERE code = :c AND ssgc = :g AND ssck = :k ORDER BY cgh"_s,
                                {{u"c"_s, code.trimmed()}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}});
    if (rows.empty())
        return std::nullopt;
    PurchasePlan p;
    const Row& h = rows.front();
    const Dialect& dl = s.db.dialect();
    p.code = h.value(u"code"_s).toString();
    p.name = h.value(u"name"_s).toString();
    p.ondate = dl.toDate(h.value(u"ondate"_s));
    p.dhdate = dl.toDate(h.value(u"dhdate"_s));
    p.tx = h.value(u"tx"_s).toInt() == 1;
    p.jhr = h.value(u"jhr"_s).toString();
    p.note = h.value(u"note"_s).toString();
    p.zygys = h.value(u"zygys"_s).toString();
    p.gysid = h.value(u"gysid"_s).isNull() ? QString() : h.value(u"gysid"_s).toString();
    for (const Row& r : rows) {
        p.lines.push_back({r.value(u"mc"_s).toString(), r.value(u"spec"_s).toString(), r.value(u"dw"_s).toString(),
                           numberText(r.value(u"jhsl"_s)), numberText(r.value(u"jhdj"_s)),
                           numberText(r.value(u"jhje"_s)), r.value(u"clid"_s).toString()});
    }
    return p;
}

bool voidPurchasePlan(Session& s, const QString& code)
{
    return retire(s, u"zf"_s, u"确定要作废单号为{"_s + code + u"}的采购计划吗?"_s, true, code);
}

bool deletePurchasePlan(Session& s, const QString& code)
{
    return retire(s, u"del"_s, u"确定要删除单号为{"_s + code + u"}的采购计划吗?"_s, false, code);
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
    if (ysh != 0) {
        where = u" AND ysh = :y"_s;
        b.insert(u"y"_s, ysh);
    }
    std::vector<PlanLine> out;
    for (const Row& r : s.db.rows(u"SELECT mc, spec, dw, jhl, jhdj, jhje, clid FROM materys WHERE code = :c AND "
                                  "ssgc = :g AND ssck = :k%1 ORDER BY ysh"_s.arg(where),
                                  b)) {
        out.push_back({r.value(u"mc"_s).toString(), r.value(u"spec"_s).toString(), r.value(u"dw"_s).toString(),
                       numberText(r.value(u"jhl"_s)), numberText(r.value(u"jhdj"_s)), numberText(r.value(u"jhje"_s)),
                       r.value(u"clid"_s).toString()});
    }
    return out;
}

int placeImportedLines(Prompter& prompt, std::vector<PlanLine>& grid, int currentRow,
                       const std::vector<PlanLine>& imported)
{
    int row = std::max(0, currentRow);
    int placed = 0;
    for (const PlanLine& l : imported) {
        const QString clid = l.clid.trimmed();
        bool present = false;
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
