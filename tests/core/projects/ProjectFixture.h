#pragma once

#include "db/Database.h"
#include "projects/ProjectDetails.h"
#include "projects/Warehouses.h"
#include "support/TestDatabase.h"

#include <QStringList>

namespace clgl::test {

// Helpers shared by the project, parties and window tests: warehouses, projects on the delivered
// template, and operators of an account type with chosen rights.
class ProjectTest : public DbTest {
protected:
    int warehouse(const QString& name)
    {
        const auto w = addWarehouse(*m_s, name, QString());
        EXPECT_TRUE(w.has_value());
        m_prompt.clear();
        return w ? w->id : 0;
    }

    static ProjectDetails details(const QString& name, const QString& prefix, int ckid, const QString& ckmc)
    {
        ProjectDetails d;
        d.text.insert(QStringLiteral("xmmc"), name);
        d.text.insert(QStringLiteral("djsb"), prefix);
        d.text.insert(QStringLiteral("ssck"), QString::number(ckid));
        d.text.insert(QStringLiteral("ckmc"), ckmc);
        d.dates.insert(QStringLiteral("kgrq"), QDate(2026, 3, 1));
        return d;
    }

    static TemplateChoice defaultTemplate() { return {QStringLiteral("1"), QStringLiteral("默认"), {}}; }

    // A project created through the service as the signed-in operator; returns its id.
    int project(const QString& name, const QString& prefix, int ckid)
    {
        const auto w = findWarehouse(*m_db, ckid);
        const DetailsOutcome o =
            createProject(*m_s, details(name, prefix, ckid, w ? w->name : QString()), defaultTemplate());
        EXPECT_TRUE(o.saved) << m_prompt.texts().join(u'|').toStdString();
        m_prompt.clear();
        return o.xmid;
    }

    // An account type (lb) with the given rights on the given keys, and an operator of it signed in.
    void signInOperator(int lb, const QStringList& keys, int fw = 0, const QString& name = QStringLiteral("keeper"))
    {
        m_db->exec(QStringLiteral("INSERT INTO stlx (lb, mc, fw) VALUES (:lb, :mc, :fw)"),
                   {{QStringLiteral("lb"), lb},
                    {QStringLiteral("mc"), QStringLiteral("仓管%1").arg(lb)},
                    {QStringLiteral("fw"), fw}});
        int id = m_db->scalar(QStringLiteral("SELECT coalesce(max(id), 0) FROM stkz")).toInt();
        for (const QString& k : keys) {
            m_db->exec(QStringLiteral("INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
                                      "VALUES (:id, :lb, 0, :cd, :cd, 'pop4', 1, 1, 0, 1, 1, 1, 1)"),
                       {{QStringLiteral("id"), ++id}, {QStringLiteral("lb"), lb}, {QStringLiteral("cd"), k}});
        }
        const int zhid = m_db->scalar(QStringLiteral("SELECT max(zhid) FROM stqx")).toInt() + 1;
        m_db->exec(QStringLiteral("INSERT INTO stqx (zhid, zh, zhmm, qslb, zhlb, note, sx, login, cn, fwid) "
                                  "VALUES (:id, :zh, 'x', :lb, '', '', 1, 0, '', 1)"),
                   {{QStringLiteral("id"), zhid}, {QStringLiteral("zh"), name}, {QStringLiteral("lb"), lb}});
        m_s->zhid = QString::number(zhid);
        m_s->zh = name;
        m_s->qslb = lb;
    }

    int count(const QString& sql, const QVariantMap& binds = {}) { return m_db->scalar(sql, binds).toInt(); }
};

} // namespace clgl::test
