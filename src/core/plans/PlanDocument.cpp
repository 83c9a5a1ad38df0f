/*
 * These are the save, open and retire routines shared by both plan kinds, driven by a PlanTable
 * that supplies the table, columns, messages and command. savePlan runs every check before the
 * DocumentWriter opens its transaction. It then hands the checked lines to the kind's PlanRows
 * callback, which adds the rows and may refuse, and the writer commits. openPlan and retirePlan
 * read and change only rows of the open project and warehouse. Voiding moves rows out of that
 * scope by setting ssgc to −1.
 */
#include "plans/PlanDocument.h"

#include "audit/AuditTrail.h"
#include "documents/DocumentWriter.h"
#include "session/Rights.h"
#include "session/Session.h"

using namespace Qt::StringLiterals;

namespace clgl::plans {

SaveOutcome savePlan(Session& s, const PlanTable& t, const PlanHeader& h, const std::vector<PlanLine>& lines,
                     const std::function<QString()>& check, const PlanRows& rows)
{
    DocumentWriter w(s, t.kind);
    // The "new" right is checked first, before any message about the plan's content.
    if (!w.allowed())
        return w.noRight();
    if (h.name.trimmed().isEmpty())
        return refuseSave(s, u"请输入计划名称"_s);
    if (!h.ondate.isValid())
        return refuseSave(s, t.dateMissing);
    // failedLine stays −1 unless checkLines refuses a line; it then holds that line's grid index
    // for the editor.
    int failed = -1;
    const auto checked = checkLines(s, t, lines, failed);
    if (!checked) {
        SaveOutcome o;
        o.status = SaveOutcome::Status::Refused;
        o.failedLine = failed;
        return o;
    }
    const QString opened = h.code.trimmed();
    // A new plan with no lines returns a default outcome: nothing is saved and no message is
    // shown. An opened plan emptied this way is refused instead, with the kind's message pointing
    // to deletion.
    if (checked->empty()) {
        if (opened.isEmpty())
            return {};
        return refuseSave(s, t.emptied);
    }
    // The kind's extra check runs only when one is given, and before the transaction; an empty
    // text lets the save go on.
    if (const QString why = check ? check() : QString(); !why.isEmpty())
        return refuseSave(s, why);

    w.begin();
    // Re-opening inside the transaction catches a plan that was voided or deleted after it was
    // loaded into the editor.
    if (!opened.isEmpty() && !w.reopen(opened))
        return w.refuse(u"单号为{"_s + opened + u"}的"_s + t.info().caption.toString() + u"已被作废或删除"_s);
    if (auto refused = rows(w, *checked))
        return *refused;
    const SaveOutcome out = w.commit();
    if (out.saved())
        s.prompt.info(u"保存成功"_s, u"青杉软件"_s);
    return out;
}

QVariantList planValues(Session& s, const PlanHeader& h, const CheckedPlanLine& l)
{
    // Order matters: these eleven values fill the first columns of each row, and the kind appends
    // its own values after them.
    return {h.name.trimmed(),
            s.db.dialect().dateValue(h.ondate),
            h.author.trimmed(),
            h.note,
            l.mc,
            l.spec,
            l.dw,
            l.quantity,
            l.price,
            l.amount,
            l.clid};
}

QString numberText(const QVariant& v)
{
    // Uses up to 15 significant digits, so 12.5 shows as "12.5" and 3 as "3".
    return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15);
}

std::vector<Row> openPlan(Session& s, const PlanTable& t, const QString& code, PlanHeader& h,
                          std::vector<PlanLine>& lines)
{
    if (checkqx(s, t.info().command.toString(), u"edit"_s) == 0)
        return {};
    // Every line row repeats the header, so the first row supplies it.
    auto rows = s.db.rows(
        u"SELECT * FROM %1 WHERE code = :c AND ssgc = :g AND ssck = :k ORDER BY %2"_s.arg(t.table(), t.lineColumn()),
        {{u"c"_s, code.trimmed()}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}});
    if (rows.empty())
        return rows;
    const Row& r = rows.front();
    h.code = r.value(u"code"_s).toString();
    h.name = r.value(u"name"_s).toString();
    h.ondate = s.db.dialect().toDate(r.value(u"ondate"_s));
    h.author = r.value(t.authorColumn).toString();
    h.note = r.value(u"note"_s).toString();
    for (const Row& l : rows) {
        lines.push_back({l.value(u"mc"_s).toString(), l.value(u"spec"_s).toString(), l.value(u"dw"_s).toString(),
                         numberText(l.value(t.qtyColumn)), numberText(l.value(u"jhdj"_s)),
                         numberText(l.value(u"jhje"_s)), l.value(u"clid"_s).toString()});
    }
    return rows;
}

bool retirePlan(Session& s, const PlanTable& t, bool voiding, const QString& code)
{
    const QString word = t.info().caption.toString();
    const QString question =
        (voiding ? u"确定要作废单号为{"_s : u"确定要删除单号为{"_s) + code + u"}的"_s + word + u"吗?"_s;
    if (checkqx(s, t.info().command.toString(), voiding ? u"zf"_s : u"del"_s) == 0 || !s.prompt.ask(question))
        return false;
    Transaction tx(s.db);
    StatementCache sql(s.db);
    // The materials are read before the rows change, because afterwards the scoped query would no
    // longer find them.
    const QStringList clids = t.purchases ? planMaterials(s, t, code) : QStringList();
    const QVariantMap b{{u"c"_s, code}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
    // Voiding keeps the rows but sets ssgc to −1.
    QSqlQuery q = s.db.exec((voiding ? u"UPDATE %1 SET ssgc = -1 WHERE code = :c AND ssgc = :g AND ssck = :k"_s
                                     : u"DELETE FROM %1 WHERE code = :c AND ssgc = :g AND ssck = :k"_s)
                                .arg(t.table()),
                            b);
    const bool done = q.numRowsAffected() > 0;
    // The recompute runs even when no row changed; for a purchase plan, the budget lines' jhcg
    // then drops by what this plan held.
    if (t.purchases)
        recomputePurchased(s, sql, clids);
    // Only an actual change is audited. The transaction commits either way, and the result reports
    // whether any row changed.
    if (done)
        recordAudit(s, {voiding ? u"作废计划"_s : u"删除计划"_s, code, QJsonObject{{u"kind"_s, word}}});
    tx.commit();
    return done;
}

} // namespace clgl::plans
