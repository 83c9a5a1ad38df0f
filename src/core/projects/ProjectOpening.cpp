#include "projects/ProjectOpening.h"

#include "db/Database.h"
#include "projects/Projects.h"
#include "session/Rights.h"
#include "session/Session.h"

namespace clgl {

OpenOutcome openProject(Session& s, int xmid)
{
    OpenOutcome out;
    const auto p = findProject(s.db, xmid);
    if (!p)
        return out;
    if (s.ssgc == QString::number(xmid)) {
        s.prompt.info(QStringLiteral("该项目工程已打开。"));
        return out;
    }
    if (!projectInScope(s, xmid)) {
        s.prompt.info(kNoRightMessage);
        return out;
    }
    if (s.projectOpen() && !s.prompt.ask(QStringLiteral("确定要关闭当前的工程,打开另一个工程吗?")))
        return out;

    s.ssgc = QString::number(xmid);
    s.ssck = p->ckid;
    s.projectName = p->name;
    s.warehouseName = p->warehouseName;
    s.mbid = projectDetail(s.db, xmid, QStringLiteral("mbid")).trimmed();
    s.djsb = projectDetail(s.db, xmid, QStringLiteral("djsb")).trimmed();

    const auto r =
        s.db.row(QStringLiteral("SELECT xjgc, xgdj, cwgn FROM xmqx WHERE zhid = :z AND xmid = :x ORDER BY id"),
                 {{QStringLiteral("z"), s.zhid.toInt()}, {QStringLiteral("x"), xmid}});
    if (r) {
        out.rights.hasRow = true;
        out.rights.xjgc = r->value(QStringLiteral("xjgc")).toInt() == -1;
        out.rights.xgdj = r->value(QStringLiteral("xgdj")).toInt() == -1;
        out.rights.cwgn = r->value(QStringLiteral("cwgn")).toInt() == -1;
    }
    s.xgdj = out.rights.xgdj;
    out.opened = true;
    return out;
}

QString purchaseReminderText(const QString& planName, const QString& planCode)
{
    return QStringLiteral("请注意:采购计划:[") + planName + QStringLiteral("],单号为:[") + planCode +
           QStringLiteral("],计划将在今天到货\n\n还需要继续提醒吗?\n \n是--继续提醒,否--不再提醒");
}

ReminderOutcome runReminders(Session& s)
{
    ReminderOutcome out;
    if (!s.projectOpen())
        return out;
    const QVariantMap here{{QStringLiteral("g"), s.ssgc.toInt()}, {QStringLiteral("k"), s.ssck}};

    try {
        const bool outside =
            s.db.row(QStringLiteral(
                         "SELECT kc.clid FROM kc INNER JOIN cljh ON cljh.clid = kc.clid AND cljh.ssgc = kc.ssgc "
                         "AND cljh.ssck = kc.ssck WHERE kc.ssgc = :g AND kc.ssck = :k AND "
                         "((cljh.zdyj > 0 AND kc.kcsl > cljh.zdyj) OR (cljh.zxyj > 0 AND kc.kcsl < cljh.zxyj) "
                         "OR (cljh.jhyj > 0 AND kc.kcsl > cljh.jhyj))"),
                     here)
                .has_value();
        if (outside) {
            const QString text = QStringLiteral("注意:系统发现有材料库存已经达到了该材料的计划设定值,是否现在查看?");
            out.texts << text;
            out.openStockQuery = s.prompt.ask(text);
        }
    } catch (const DbError&) {
    }

    try {
        QVariantMap due = here;
        due.insert(QStringLiteral("d"), s.db.dialect().dateValue(s.clock.today()));
        const auto plans = s.db.rows(QStringLiteral("SELECT code, name FROM matercg WHERE tx = 1 AND dhdate = :d AND "
                                                    "ssck = :k AND ssgc = :g GROUP BY code, name ORDER BY code"),
                                     due);
        for (const Row& plan : plans) {
            const QString code = plan.value(QStringLiteral("code")).toString();
            const QString text = purchaseReminderText(plan.value(QStringLiteral("name")).toString(), code);
            out.texts << text;
            if (!s.prompt.ask(text)) {
                QVariantMap b = here;
                b.insert(QStringLiteral("c"), code);
                s.db.exec(QStringLiteral("UPDATE matercg SET tx = 0 WHERE code = :c AND ssgc = :g AND ssck = :k"), b);
            }
        }
    } catch (const DbError&) {
    }

    try {
        const bool waiting = s.db.row(QStringLiteral("SELECT id FROM materall WHERE zt = 0 AND drck = :k AND zf <> 1 "
                                                     "AND drgc = :g"),
                                      here)
                                 .has_value();
        if (waiting) {
            const QString text = QStringLiteral("本项目工程存在未确认的调拨入库单,是否现在查看?");
            out.texts << text;
            if (s.prompt.ask(text))
                out.openTransfers = checkqx(s, QStringLiteral("mifdb"), QStringLiteral("xs")) != 0;
        }
    } catch (const DbError&) {
    }
    return out;
}

} // namespace clgl
