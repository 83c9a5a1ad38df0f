// The connection's kept statements: run again with fresh values, a caller reading rows while the same
// text runs again, a value left out, a rolled-back transaction and a changed schema.
#include "support/TestDatabase.h"

#include "db/Database.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace clgl::test {
namespace {

class PreparedStatementTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        for (int x = 1; x <= 3; ++x) {
            for (int i = 1; i <= 3; ++i)
                m_db->execPrepared(kInsert, {{u"mc"_s, u"值%1-%2"_s.arg(x).arg(i)}, {u"lb"_s, i}, {u"x"_s, x}});
        }
    }

    const QString kInsert = u"INSERT INTO xl (mc, lb, xmid) VALUES (:mc, :lb, :x)"_s;
    const QString kOfProject = u"SELECT mc FROM xl WHERE xmid = :x ORDER BY mc"_s;
};

TEST_F(PreparedStatementTest, AKeptStatementRunsAgainWithFreshValuesAndALeftOutValueIsNull)
{
    EXPECT_EQ(column(kOfProject, {{u"x"_s, 2}}), (QStringList{u"值2-1"_s, u"值2-2"_s, u"值2-3"_s}));
    EXPECT_EQ(column(kOfProject, {{u"x"_s, 3}}), (QStringList{u"值3-1"_s, u"值3-2"_s, u"值3-3"_s}));
    // The same text without lb: NULL, not the 3 of the run before.
    m_db->execPrepared(kInsert, {{u"mc"_s, u"无类别"_s}, {u"x"_s, 4}});
    const auto r = m_db->row(u"SELECT lb FROM xl WHERE xmid = :x"_s, {{u"x"_s, 4}});
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->value(u"lb"_s).isNull());
}

TEST_F(PreparedStatementTest, ACallerWalkingRowsMayRunTheSameTextAgain)
{
    // A tree walk reads a level into rows and runs the same text for each of them.
    QStringList inner;
    for (const Row& r : m_db->rows(u"SELECT DISTINCT xmid FROM xl WHERE xmid < :x ORDER BY xmid"_s, {{u"x"_s, 3}}))
        inner += column(kOfProject, {{u"x"_s, r.value(u"xmid"_s)}});
    EXPECT_EQ(inner.size(), 6);

    // A kept statement read to its end is free again; one left unread is finished by finishPrepared().
    QSqlQuery& kept = m_db->execPrepared(kOfProject, {{u"x"_s, 3}});
    ASSERT_TRUE(kept.next());
    m_db->finishPrepared(kOfProject);
    EXPECT_EQ(column(kOfProject, {{u"x"_s, 1}}).size(), 3);

    // The server's driver fetches a forward-only result row by row, so nothing may run on the connection
    // while one is being read there (the services read into rows first); the embedded database allows it,
    // and a caller reading a kept statement while the same text runs again gets a statement of its own.
    if (m_db->engine() == Engine::Postgres)
        return;
    QSqlQuery outer = m_db->exec(kOfProject, {{u"x"_s, 1}});
    QStringList walked;
    inner.clear();
    while (outer.next()) {
        walked << outer.value(0).toString();
        inner += column(kOfProject, {{u"x"_s, 2}});
    }
    EXPECT_EQ(walked, (QStringList{u"值1-1"_s, u"值1-2"_s, u"值1-3"_s}));
    EXPECT_EQ(inner.size(), 9);
    QSqlQuery& again = m_db->execPrepared(kOfProject, {{u"x"_s, 3}});
    walked.clear();
    while (again.next()) {
        walked << again.value(0).toString();
        EXPECT_EQ(column(kOfProject, {{u"x"_s, 1}}).size(), 3);
    }
    EXPECT_EQ(walked, (QStringList{u"值3-1"_s, u"值3-2"_s, u"值3-3"_s}));
    again.finish();
}

TEST_F(PreparedStatementTest, KeptStatementsOutliveARolledBackTransactionAndAFailure)
{
    {
        Transaction tx(*m_db);
        m_db->execPrepared(kInsert, {{u"mc"_s, u"回滚"_s}, {u"lb"_s, 0}, {u"x"_s, 9}});
        EXPECT_EQ(column(kOfProject, {{u"x"_s, 9}}).size(), 1);
    } // rolled back
    EXPECT_TRUE(column(kOfProject, {{u"x"_s, 9}}).isEmpty());
    // A statement the server refuses is an error, and the next run of the kept ones still works.
    EXPECT_THROW(m_db->execPrepared(u"SELECT no_such_column FROM xl WHERE xmid = :x"_s, {{u"x"_s, 1}}), DbError);
    m_db->execPrepared(kInsert, {{u"mc"_s, u"之后"_s}, {u"lb"_s, 0}, {u"x"_s, 9}});
    EXPECT_EQ(column(kOfProject, {{u"x"_s, 9}}), QStringList{u"之后"_s});
}

} // namespace
} // namespace clgl::test
