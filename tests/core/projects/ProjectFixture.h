#pragma once

#include "db/Database.h"
#include "projects/ProjectDetails.h"
#include "projects/Warehouses.h"
#include "support/TestDatabase.h"

#include <QStringList>

using namespace Qt::StringLiterals;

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
        d.text.insert(u"xmmc"_s, name);
        d.text.insert(u"djsb"_s, prefix);
        d.text.insert(u"ssck"_s, QString::number(ckid));
        d.text.insert(u"ckmc"_s, ckmc);
        d.dates.insert(u"kgrq"_s, QDate(2026, 3, 1));
        return d;
    }

    static TemplateChoice defaultTemplate() { return {u"1"_s, u"默认"_s, {}}; }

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
    void signInOperator(int lb, const QStringList& keys, int fw = 0, const QString& name = u"keeper"_s)
    {
        m_db->exec(u"INSERT INTO stlx (lb, mc, fw) VALUES (:lb, :mc, :fw)"_s,
                   {{u"lb"_s, lb}, {u"mc"_s, u"仓管%1"_s.arg(lb)}, {u"fw"_s, fw}});
        int id = m_db->scalar(u"SELECT coalesce(max(id), 0) FROM stkz"_s).toInt();
        for (const QString& k : keys) {
            m_db->exec(u"INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
                       "VALUES (:id, :lb, 0, :cd, :cd, 'pop4', 1, 1, 0, 1, 1, 1, 1)"_s,
                       {{u"id"_s, ++id}, {u"lb"_s, lb}, {u"cd"_s, k}});
        }
        const int zhid = m_db->scalar(u"SELECT max(zhid) FROM stqx"_s).toInt() + 1;
        m_db->exec(u"INSERT INTO stqx (zhid, zh, zhmm, qslb, zhlb, note, sx, login, cn, fwid) "
                   "VALUES (:id, :zh, 'x', :lb, '', '', 1, 0, '', 1)"_s,
                   {{u"id"_s, zhid}, {u"zh"_s, name}, {u"lb"_s, lb}});
        m_s->zhid = QString::number(zhid);
        m_s->zh = name;
        m_s->qslb = lb;
    }

    int count(const QString& sql, const QVariantMap& binds = {}) { return m_db->scalar(sql, binds).toInt(); }
};

} // namespace clgl::test
