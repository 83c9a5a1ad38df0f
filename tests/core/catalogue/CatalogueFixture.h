#pragma once

#include "support/TestDatabase.h"

namespace clgl::test {

// A database with an open project on template 1 (project 1, warehouse 1) and helpers that write
// catalogue, stock and mix-ratio rows directly.
class CatalogueTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        openProject(QStringLiteral("1"), 1, QStringLiteral("1"));
        addProject(1, 1);
        grantAll(0);
    }

    void openProject(const QString& ssgc, int ssck, const QString& mbid)
    {
        m_s->ssgc = ssgc;
        m_s->ssck = ssck;
        m_s->mbid = mbid;
        m_s->djsb = QStringLiteral("0A01");
    }

    // A project and its template row in the project details.
    void addProject(int xmid, int mbid)
    {
        m_db->exec(QStringLiteral("INSERT INTO xmb (xmid, xmmc) VALUES (:x, :n)"),
                   {{QStringLiteral("x"), xmid}, {QStringLiteral("n"), QStringLiteral("工程%1").arg(xmid)}});
        m_db->exec(QStringLiteral("INSERT INTO xmgcxx (id, xmid, id1, mc, bl, nr) VALUES (:id, :x, 1, '所用模板', "
                                  "'mbid', :nr)"),
                   {{QStringLiteral("id"), 1000 + xmid},
                    {QStringLiteral("x"), xmid},
                    {QStringLiteral("nr"), QString::number(mbid)}});
    }

    // Every right on every catalogue command for an account type.
    void grantAll(int qslb)
    {
        int id = 9000;
        for (const char* key : {"mifcl", "miffl", "mifpb", "mifmb"}) {
            m_db->exec(QStringLiteral("INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
                                      "VALUES (:id, :lb, 0, :cd, '', 'pop4', 1, 1, 0, 1, 1, 1, 1)"),
                       {{QStringLiteral("id"), ++id},
                        {QStringLiteral("lb"), qslb},
                        {QStringLiteral("cd"), QString::fromLatin1(key)}});
        }
    }

    void category(const QString& id, const QString& pid, const QString& name, int mbid = 1)
    {
        m_db->exec(QStringLiteral("INSERT INTO material (id, pid, name, mbid) VALUES (:id, :pid, :n, :mb)"),
                   {{QStringLiteral("id"), id},
                    {QStringLiteral("pid"), pid},
                    {QStringLiteral("n"), name},
                    {QStringLiteral("mb"), mbid}});
    }

    void material(const QString& id, const QString& pid, const QString& name, const QString& spec = {},
                  const QString& unit = QStringLiteral("t"), int mbid = 1, double price = 0)
    {
        m_db->exec(QStringLiteral("INSERT INTO materialx (id, pid, name, spec, unit, mbid, price) "
                                  "VALUES (:id, :pid, :n, :s, :u, :mb, :p)"),
                   {{QStringLiteral("id"), id},
                    {QStringLiteral("pid"), pid},
                    {QStringLiteral("n"), name},
                    {QStringLiteral("s"), spec},
                    {QStringLiteral("u"), unit},
                    {QStringLiteral("mb"), mbid},
                    {QStringLiteral("p"), price}});
    }

    void stock(const QString& clid, const QString& pid, double kcsl, double ccsl = 0, int ssgc = 1, int ssck = 1)
    {
        m_db->exec(QStringLiteral("INSERT INTO kc (clid, clmc, gg, dw, kcsl, ccsl, ssgc, ssck, pid) "
                                  "VALUES (:c, 'x', '', 't', :q, :o, :g, :k, :pid)"),
                   {{QStringLiteral("c"), clid},
                    {QStringLiteral("q"), kcsl},
                    {QStringLiteral("o"), ccsl},
                    {QStringLiteral("g"), ssgc},
                    {QStringLiteral("k"), ssck},
                    {QStringLiteral("pid"), pid}});
    }

    void ratioHeader(const QString& id, const QString& clid, int ssgc = 1, int ssck = 1)
    {
        m_db->exec(QStringLiteral("INSERT INTO clpb (id, clid, clmc, spec, dw, ssgc, ssck, czy) "
                                  "VALUES (:id, :c, 'x', '', 'm3', :g, :k, 'admin')"),
                   {{QStringLiteral("id"), id},
                    {QStringLiteral("c"), clid},
                    {QStringLiteral("g"), ssgc},
                    {QStringLiteral("k"), ssck}});
    }
};

} // namespace clgl::test
