/*
 * Base fixture for catalogue tests. On top of DbTest it sets the session's project to project 1,
 * warehouse 1 and template 1, records project 1 with template 1, and grants account type 0 every
 * catalogue right. The other helpers insert rows straight into the catalogue, stock and mix-ratio
 * tables with SQL, without going through the services under test, so a test can build exactly the
 * state it needs.
 */
#pragma once

#include "support/TestDatabase.h"

using namespace Qt::StringLiterals;

namespace clgl::test {

// A database with an open project on template 1 (project 1, warehouse 1) and helpers that write
// catalogue, stock and mix-ratio rows directly.
class CatalogueTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The session fields and the database rows are set separately; a test that needs another
        // project calls addProject alone.
        openProject(1, 1, 1);
        addProject(1, 1);
        grantAll(0);
    }

    void openProject(ProjectId ssgc, WarehouseId ssck, TemplateId mbid)
    {
        m_s->project.ssgc = ssgc;
        m_s->project.ssck = ssck;
        m_s->project.mbid = mbid;
        m_s->project.djsb = u"0A01"_s;
    }

    // A project and its template row in the project details.
    void addProject(int xmid, int mbid)
    {
        m_db->exec(u"INSERT INTO xmb (xmid, xmmc) VALUES (:x, :n)"_s,
                   {{u"x"_s, xmid}, {u"n"_s, u"工程%1"_s.arg(xmid)}});
        // The template is stored as text in nr of an xmgcxx row with bl 'mbid', and the row id is
        // 1000 plus the project, so addProject(2, 2) writes row 1002 with nr '2'.
        m_db->exec(u"INSERT INTO xmgcxx (id, xmid, id1, mc, bl, nr) VALUES (:id, :x, 1, '所用模板', "
                   "'mbid', :nr)"_s,
                   {{u"id"_s, 1000 + xmid}, {u"x"_s, xmid}, {u"nr"_s, QString::number(mbid)}});
    }

    // Every right on every catalogue command for an account type.
    void grantAll(int qslb)
    {
        // Ids are pre-incremented from 9000, giving 9001 to 9004 for the four commands, each with
        // new, edit, zf and del set to 1.
        int id = 9000;
        for (const char* key : {"mifcl", "miffl", "mifpb", "mifmb"}) {
            m_db->exec(u"INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
                       "VALUES (:id, :lb, 0, :cd, '', 'pop4', 1, 1, 0, 1, 1, 1, 1)"_s,
                       {{u"id"_s, ++id}, {u"lb"_s, qslb}, {u"cd"_s, QString::fromLatin1(key)}});
        }
    }

    void category(const QString& id, const QString& pid, const QString& name, int mbid = 1)
    {
        m_db->exec(u"INSERT INTO material (id, pid, name, mbid) VALUES (:id, :pid, :n, :mb)"_s,
                   {{u"id"_s, id}, {u"pid"_s, pid}, {u"n"_s, name}, {u"mb"_s, mbid}});
    }

    void material(const QString& id, const QString& pid, const QString& name, const QString& spec = {},
                  const QString& unit = u"t"_s, int mbid = 1, double price = 0)
    {
        m_db->exec(u"INSERT INTO materialx (id, pid, name, spec, unit, mbid, price) "
                   "VALUES (:id, :pid, :n, :s, :u, :mb, :p)"_s,
                   {{u"id"_s, id},
                    {u"pid"_s, pid},
                    {u"n"_s, name},
                    {u"s"_s, spec},
                    {u"u"_s, unit},
                    {u"mb"_s, mbid},
                    {u"p"_s, price}});
    }

    void stock(const QString& clid, const QString& pid, double kcsl, double ccsl = 0, int ssgc = 1, int ssck = 1)
    {
        // Name, spec and unit are fixed placeholders; only the material id, quantities, project,
        // warehouse and pid vary.
        m_db->exec(u"INSERT INTO kc (clid, clmc, gg, dw, kcsl, ccsl, ssgc, ssck, pid) "
                   "VALUES (:c, 'x', '', 't', :q, :o, :g, :k, :pid)"_s,
                   {{u"c"_s, clid}, {u"q"_s, kcsl}, {u"o"_s, ccsl}, {u"g"_s, ssgc}, {u"k"_s, ssck}, {u"pid"_s, pid}});
    }

    void ratioHeader(const QString& id, const QString& clid, int ssgc = 1, int ssck = 1)
    {
        m_db->exec(u"INSERT INTO clpb (id, clid, clmc, spec, dw, ssgc, ssck, czy) "
                   "VALUES (:id, :c, 'x', '', 'm3', :g, :k, 'admin')"_s,
                   {{u"id"_s, id}, {u"c"_s, clid}, {u"g"_s, ssgc}, {u"k"_s, ssck}});
    }
};

} // namespace clgl::test
