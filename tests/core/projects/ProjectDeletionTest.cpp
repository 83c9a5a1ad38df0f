/*
 * Tests deleting a project. Every row of the project is removed from each listed data table and
 * from the project tables keyed by xmid, while the other project's rows and the shared warehouse
 * stay. The second test walks the refusals in order: no project chosen, either confirmation
 * answered no, the project being open, and an operator who is not the administrator.
 */
#include "core/projects/ProjectFixture.h"
#include "db/Schema.h"
#include "projects/ProjectPurge.h"
#include "projects/Projects.h"

using namespace Qt::StringLiterals;

namespace clgl::test {

using ProjectDeletionTest = ProjectTest;

TEST_F(ProjectDeletionTest, RemovesTheProjectsRowsFromEveryListedTableAndNothingOfTheOther)
{
    const int ck = warehouse(u"一号仓库"_s);
    const int p1 = project(u"甲工程"_s, u"A1"_s, ck);
    const int p2 = project(u"乙工程"_s, u"B1"_s, ck);
    const QStringList tables = listedDataTables(*m_db);
    ASSERT_GT(tables.size(), 10);
    // One row for each project in every listed table, plus the six project tables.
    for (const QString& t : tables) {
        const TableDef* def = findTable(t);
        for (int p : {p1, p2}) {
            QStringList cols{u"ssgc"_s, u"ssck"_s};
            QVariantMap b{{u"ssgc"_s, p}, {u"ssck"_s, ck}};
            // Key values p·1000 + column count keep the two projects' rows apart; for project 2
            // and a one-column key, cols then holds three names, giving 2003.
            for (const QString& k : def->primaryKey) {
                cols << k;
                b.insert(k, p * 1000 + int(cols.size()));
            }
            QStringList params;
            for (const QString& c : cols)
                params << u':' + c;
            m_db->exec(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(t, cols.join(u','), params.join(u',')), b);
        }
    }
    for (int p : {p1, p2}) {
        const QVariantMap b{{u"x"_s, p}, {u"k"_s, ck}};
        m_db->exec(u"INSERT INTO stbm (id, xmid, ckid, mc, fwid, sortid, ico) VALUES (:x, :x, :k, 'x', 1, 1, 0)"_s, b);
        m_db->exec(u"INSERT INTO pay (xmid, type, payeeno, payeename) VALUES (:x, 0, 'LY-1', 'x')"_s, {{u"x"_s, p}});
        m_db->exec(u"INSERT INTO xmqx (id, xmid, zhid, zh, xjgc, xgdj, cwgn, sortid, fwid) "
                   "VALUES (:x, :x, 1, 'a', -1, -1, -1, 1, 1)"_s,
                   {{u"x"_s, p}});
    }
    // A listed name that is no table of the schema is never used.
    m_db->exec(u"INSERT INTO scb (mc) VALUES ('kc where 1=1; delete from ck --')"_s);

    // One yes for each of the two confirmations.
    m_prompt.setAnswers({true, true});
    ASSERT_TRUE(deleteProject(*m_s, p1));
    EXPECT_EQ(m_prompt.lastText(), u"该项工程已被删除"_s);
    for (const QString& t : tables) {
        // p2 keeps exactly its one row in each listed table.
        EXPECT_EQ(count(u"SELECT count(*) FROM %1 WHERE ssgc = :g"_s.arg(t), {{u"g"_s, p1}}), 0) << qPrintable(t);
        EXPECT_EQ(count(u"SELECT count(*) FROM %1 WHERE ssgc = :g"_s.arg(t), {{u"g"_s, p2}}), 1) << qPrintable(t);
    }
    // xmb, xmsy and xmgcxx get no rows here, so they hold the rows project() made.
    for (const char* t : {"xmb", "xmsy", "xmgcxx", "xmqx", "stbm", "pay"}) {
        const QString table = QString::fromLatin1(t);
        EXPECT_EQ(count(u"SELECT count(*) FROM %1 WHERE xmid = :x"_s.arg(table), {{u"x"_s, p1}}), 0) << t;
        EXPECT_GT(count(u"SELECT count(*) FROM %1 WHERE xmid = :x"_s.arg(table), {{u"x"_s, p2}}), 0) << t;
    }
    // The warehouse is shared and stays.
    EXPECT_TRUE(findWarehouse(*m_db, ck));
}

TEST_F(ProjectDeletionTest, RefusalsAndConfirmations)
{
    const int ck = warehouse(u"一号仓库"_s);
    const int p1 = project(u"甲工程"_s, u"A1"_s, ck);

    // Id 0 means no project was chosen.
    EXPECT_FALSE(deleteProject(*m_s, 0));
    EXPECT_EQ(m_prompt.lastText(), u"请选择要删除的工程项目名称"_s);

    // the first or the second confirmation refused
    for (bool first : {false, true}) {
        m_prompt.clear();
        // A first answer of false stops at the first question; true reaches the second question,
        // which refuses.
        m_prompt.setAnswers({first, false});
        EXPECT_FALSE(deleteProject(*m_s, p1));
        EXPECT_EQ(m_prompt.texts().first(),
                  u"注意:工程删除后不能恢复,所有隶属本工程的信息将被全部删除。\n\n确定要删除该项工程吗?"_s);
        if (first) {
            EXPECT_TRUE(m_prompt.lastText().endsWith(u"真的要删除该项工程吗?"_s));
        }
    }
    EXPECT_TRUE(findProject(*m_db, p1));

    // Opening p1 in the session blocks its deletion.
    m_s->project.ssgc = p1;
    EXPECT_FALSE(deleteProject(*m_s, p1));
    EXPECT_EQ(m_prompt.lastText(), u"该项目工程已打开,不能删除。"_s);

    signInOperator(1, {u"mifopen"_s});
    EXPECT_FALSE(deleteProject(*m_s, p1));
    EXPECT_EQ(m_prompt.lastText(), u"只有系统管理员才能删除工程,请联系管理员操作."_s);
    EXPECT_TRUE(findProject(*m_db, p1));
}

} // namespace clgl::test
