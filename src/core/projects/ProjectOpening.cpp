/*
 * Opens a project for the signed-in operator and runs the reminders of the opened project.
 * openProject checks, in order, that the project exists, is not the one already open, lies in the
 * operator's scope and, when another project is open, that the operator agrees to switch; only
 * then does it fill s.project and read the rights through projectRights. runReminders reads
 * s.project.ssgc and ssck, so it does nothing until a project is open. Each of its three reminders
 * runs in its own try block, so a failing query is warned about and recorded while the others
 * still run.
 */
#include "projects/ProjectOpening.h"

#include "db/Database.h"
#include "projects/Projects.h"
#include "session/Rights.h"
#include "session/Session.h"

using namespace Qt::StringLiterals;

namespace clgl {

// Each right is true only when its column holds -1, so a row holding 0 or any other value turns
// that right off. Without a row, hasRow stays false and every right keeps the struct's default.
ProjectRights projectRights(Session& s, int xmid)
{
    ProjectRights out;
    const auto r = s.db.row(u"SELECT xjgc, xgdj, cwgn FROM xmqx WHERE zhid = :z AND xmid = :x ORDER BY id"_s,
                            {{u"z"_s, s.zhid.toInt()}, {u"x"_s, xmid}});
    if (r) {
        out.hasRow = true;
        out.xjgc = r->value(u"xjgc"_s).toInt() == -1;
        out.xgdj = r->value(u"xgdj"_s).toInt() == -1;
        out.cwgn = r->value(u"cwgn"_s).toInt() == -1;
    }
    return out;
}

OpenOutcome openProject(Session& s, int xmid)
{
    OpenOutcome out;
    const auto p = findProject(s.db, xmid);
    // An unknown project asks nothing and leaves opened false.
    if (!p)
        return out;
    if (s.project.ssgc == xmid) {
        s.prompt.info(u"该项目工程已打开。"_s);
        return out;
    }
    if (!projectInScope(s, xmid)) {
        s.prompt.info(kNoRightMessage);
        return out;
    }
    // The question is asked only while some project is open; answering No leaves the current
    // project and the session untouched.
    if (s.projectOpen() && !s.prompt.ask(u"确定要关闭当前的工程,打开另一个工程吗?"_s))
        return out;

    s.project.ssgc = xmid;
    s.project.ssck = p->ckid;
    s.project.name = p->name;
    s.project.warehouseName = p->warehouseName;
    // A missing or non-numeric mbid detail becomes 0, since toInt gives 0 when conversion fails.
    s.project.mbid = projectDetail(s.db, xmid, u"mbid"_s).trimmed().toInt();
    s.project.djsb = projectDetail(s.db, xmid, u"djsb"_s).trimmed();

    out.rights = projectRights(s, xmid);
    // Only xgdj is copied into the session; xjgc and cwgn reach the caller through out.rights for
    // its menus.
    s.project.xgdj = out.rights.xgdj;
    out.opened = true;
    return out;
}

QString purchaseReminderText(const QString& planName, const QString& planCode)
{
    return u"请注意:采购计划:["_s + planName + u"],单号为:["_s + planCode +
           u"],计划将在今天到货\n\n还需要继续提醒吗?\n \n是--继续提醒,否--不再提醒"_s;
}

ReminderOutcome runReminders(Session& s)
{
    ReminderOutcome out;
    if (!s.projectOpen())
        return out;
    // g and k bind the open project and its warehouse, and all three queries share them.
    const QVariantMap here{{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
    // A reminder that fails is told and skipped: the project is open, the others still run.
    const auto skipped = [&](const DbError& e) {
        out.failures << e.message();
        s.prompt.warn(e.message());
    };

    try {
        // A stock row is outside its plan when a positive limit is set and passed: above zdyj,
        // below zxyj, or above jhyj. A limit of 0 or less is not checked. Example: zdyj 100 with
        // kcsl 120 counts; zdyj 0 with kcsl 120 does not.
        const bool outside =
            s.db.row(u"SELECT kc.clid FROM kc INNER JOIN cljh ON cljh.clid = kc.clid AND cljh.ssgc = kc.ssgc "
                     "AND cljh.ssck = kc.ssck WHERE kc.ssgc = :g AND kc.ssck = :k AND "
                     "((cljh.zdyj > 0 AND kc.kcsl > cljh.zdyj) OR (cljh.zxyj > 0 AND kc.kcsl < cljh.zxyj) "
                     "OR (cljh.jhyj > 0 AND kc.kcsl > cljh.jhyj))"_s,
                     here)
                .has_value();
        if (outside) {
            const QString text = u"注意:系统发现有材料库存已经达到了该材料的计划设定值,是否现在查看?"_s;
            out.texts << text;
            out.openStockQuery = s.prompt.ask(text);
        }
    } catch (const DbError& e) {
        skipped(e);
    }

    try {
        QVariantMap due = here;
        due.insert(u"d"_s, s.db.dialect().dateValue(s.clock.today()));
        // Only plans still flagged tx = 1 and due today are read; GROUP BY asks once per plan even
        // when the plan has several rows.
        const auto plans = s.db.rows(u"SELECT code, name FROM matercg WHERE tx = 1 AND dhdate = :d AND "
                                     "ssck = :k AND ssgc = :g GROUP BY code, name ORDER BY code"_s,
                                     due);
        for (const Row& plan : plans) {
            const QString code = plan.value(u"code"_s).toString();
            const QString text = purchaseReminderText(plan.value(u"name"_s).toString(), code);
            out.texts << text;
            // No sets tx = 0 on every row of that plan code in this project and warehouse, so the
            // plan is not asked about again; Yes leaves tx at 1.
            if (!s.prompt.ask(text)) {
                QVariantMap b = here;
                b.insert(u"c"_s, code);
                s.db.exec(u"UPDATE matercg SET tx = 0 WHERE code = :c AND ssgc = :g AND ssck = :k"_s, b);
            }
        }
    } catch (const DbError& e) {
        skipped(e);
    }

    try {
        const bool waiting = s.db.row(u"SELECT id FROM materall WHERE zt = 0 AND drck = :k AND zf <> 1 "
                                      "AND drgc = :g"_s,
                                      here)
                                 .has_value();
        if (waiting) {
            const QString text = u"本项目工程存在未确认的调拨入库单,是否现在查看?"_s;
            out.texts << text;
            // openTransfers is true only when the operator answers Yes and checkqx grants xs on
            // mifdb.
            if (s.prompt.ask(text))
                out.openTransfers = checkqx(s, u"mifdb"_s, u"xs"_s) != 0;
        }
    } catch (const DbError& e) {
        skipped(e);
    }
    return out;
}

} // namespace clgl
