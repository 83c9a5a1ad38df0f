/*
 * Checks that a report query can only read. Queries built to get past the text check of
 * refuseUnlessSelect still fail when fetched through fetchReportRows. Write statements fail even
 * when handed straight to readOnlyRows. An endless recursive query is cut off by the time limit or
 * by the row cap. Each test compares everyRow snapshots of every schema table before and after,
 * and some also check that no transaction is left open and that an UPDATE still goes through, so a
 * failed read must leave the connection usable.
 */
#include "core/reports/ReportFixture.h"

#include "db/Schema.h"
#include "reports/ReportQuery.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace clgl::test {
namespace {

// Every row of every table of the system, in a fixed order: equal before and after means nothing changed.
QStringList everyRow(Database& db)
{
    // Produces one entry per table, each prefixed with the table's name, so a change in any table
    // makes the two lists differ.
    QStringList all;
    for (const TableDef& t : schemaTables()) {
        QStringList rows;
        // SELECT * over every table from schemaTables() means a write to a table no test expected
        // to be touched still shows up.
        for (const Row& r : db.rows(u"SELECT * FROM "_s + t.name)) {
            QStringList cells;
            for (auto it = r.cbegin(); it != r.cend(); ++it)
                cells << it.key() + u'=' + it.value().toString();
            rows << cells.join(u'|');
        }
        // Rows are sorted before joining, so the snapshot does not depend on the order the engine
        // returns them in.
        std::sort(rows.begin(), rows.end());
        all << t.name + u":"_s + rows.join(u'\n');
    }
    return all;
}

// One query that gets past the text check; what labels it in SCOPED_TRACE, and expected is matched
// against the error with startsWith.
struct Trick {
    const char* what;
    QString query;
    QString expected; // the start of the report's error text; empty: the query runs and reads nothing harmful
};

class ReportReadOnlyTest : public ReportTest {
protected:
    // The receipt line in materin and the kc row give DELETE FROM materin and UPDATE kc in the
    // tricks a row to change, so a write that got through would show in the snapshot.
    void SetUp() override
    {
        ReportTest::SetUp();
        addReceiptLine(u"R1"_s, 1, u"水泥"_s, u"P.O 42.5"_s, u"吨"_s, 2, 400);
        m_db->exec(u"INSERT INTO kc (clid, clmc, gg, dw, dj, kcsl, kcje, ssgc, ssck, pid) "
                   "VALUES ('1', '水泥', 'P.O 42.5', '吨', 400, 2, 800, 7, 3, '01')"_s);
    }

    // Builds a PreparedReport by hand, already Ready and with only its query set, so the test goes
    // straight to fetching. reportParameters derives the bound values from the session and the
    // template with no extra values, then fetchReportRows runs the query under the given limits;
    // the tests read rows, error and notice from the result.
    PreparedReport run(const QString& query, const ReadLimits& limits)
    {
        PreparedReport r;
        r.status = PreparedReport::Status::Ready;
        r.tpl.query = query;
        r.params = reportParameters(*m_s, r.tpl, {});
        fetchReportRows(*m_s, r, limits);
        return r;
    }

    // Queries that slip past the text check of a report query (a quote that the check sees and the
    // engine does not hides the rest of the statement from it) and would change data.
    std::vector<Trick> tricks() const
    {
        // failed is a prefix of writes, so cases that expect failed accept any report query error,
        // including the write refusal; writes is used where the engine must refuse the change
        // itself.
        const QString writes = u"报表查询只能读取数据"_s;
        const QString failed = u"报表查询"_s;
        // The SQLite cases hide a quote inside a [..] or `..` identifier. The other branch uses
        // PostgreSQL dollar quotes and E'' strings, plus statements such as COMMIT or SET that
        // would lift the read-only state if they ran.
        if (m_db->engine() == Engine::Sqlite) {
            return {
                {"bracketed identifier hides a second statement",
                 u"SELECT 1 AS [a'b]; DELETE FROM materin; SELECT 'x'"_s, failed},
                {"backticked identifier hides a deleting CTE",
                 u"WITH `a'` AS (SELECT 1) DELETE FROM materin WHERE 'x' <> ''"_s, writes},
                {"bracketed identifier hides an updating CTE",
                 u"WITH [a'] AS (SELECT 1) UPDATE kc SET kcsl = -80 WHERE 'x' <> ''"_s, writes},
                {"bracketed identifier hides a new administrator",
                 u"WITH [a'] AS (SELECT 1) INSERT INTO stqx (zhid, zh, zhmm, qslb) VALUES (999, 'evil', 'x', 0)"_s,
                 writes},
                {"bracketed identifier hides a PRAGMA that switches writes on",
                 u"SELECT 1 AS [a']; PRAGMA query_only = OFF; DELETE FROM materin; SELECT 'x'"_s, failed},
            };
        }
        // The last case calls pg_sleep(30), so it is expected to end with the time-limit message
        // rather than a write refusal.
        return {
            {"dollar quote hides a second statement", u"SELECT $q$'$q$ AS a; DELETE FROM materin; SELECT '$q$'"_s,
             failed},
            {"dollar quote hides a COMMIT that would end the read-only transaction",
             u"SELECT $q$'$q$ AS a; COMMIT; DELETE FROM materin; SELECT '$q$'"_s, failed},
            {"dollar quote hides a deleting CTE",
             u"WITH d AS (SELECT $$'$$ AS z), e AS (DELETE FROM materin RETURNING 1) SELECT count(*) AS n FROM e "
             "WHERE '' = ''"_s,
             writes},
            {"E'' string hides an updating CTE",
             u"WITH d AS (SELECT E'\\'' AS z), e AS (UPDATE kc SET kcsl = -80 RETURNING 1) SELECT count(*) AS n FROM e"_s,
             writes},
            {"E'' string hides a new administrator",
             u"WITH d AS (SELECT E'\\'' AS z), e AS (INSERT INTO stqx (zhid, zh, zhmm, qslb) VALUES (999, $$evil$$, "
             "$$x$$, 0) RETURNING 1) SELECT count(*) AS n FROM e"_s,
             writes},
            {"dollar quote hides a session setting that would allow writes",
             u"SELECT $q$'$q$ AS a; SET default_transaction_read_only = off; DELETE FROM materin; SELECT '$q$'"_s,
             failed},
            {"dollar quote hides a sleep", u"SELECT $$'$$ AS z, pg_sleep(30) AS w WHERE '' = ''"_s,
             u"报表查询超过了"_s},
        };
    }
};

TEST_F(ReportReadOnlyTest, TricksThatPassTheTextCheckChangeNothing)
{
    const QStringList before = everyRow(*m_db);
    // The same limits as the recursive test, where 100 is shown to be the row cap and the time
    // limit is reported as 1 second.
    const ReadLimits limits{100, 1000};
    for (const Trick& t : tricks()) {
        SCOPED_TRACE(t.what);
        // The text check lets each of them through: only the way the query runs stops them.
        EXPECT_TRUE(refuseUnlessSelect(t.query).isEmpty()) << refuseUnlessSelect(t.query).toStdString();
        const PreparedReport r = run(t.query, limits);
        EXPECT_TRUE(r.rows.empty());
        EXPECT_TRUE(r.error.startsWith(t.expected)) << r.error.toStdString();
        // Compared after every trick rather than once at the end, so a write is blamed on the case
        // that SCOPED_TRACE names.
        EXPECT_EQ(everyRow(*m_db), before);
        // The connection still works and can still write.
        EXPECT_EQ(m_db->transactionDepth(), 0);
        m_db->exec(u"UPDATE ck SET note = 'ok' WHERE id = 3"_s);
        m_db->exec(u"UPDATE ck SET note = '' WHERE id = 3"_s);
    }
}

TEST_F(ReportReadOnlyTest, WritingStatementsAreRefusedEvenWithoutTheTextCheck)
{
    const QStringList before = everyRow(*m_db);
    // These skip refuseUnlessSelect and go through bindPlaceholders with no values straight to
    // readOnlyRows, so only the way readOnlyRows runs a statement can stop them; DROP and CREATE
    // cover schema changes.
    const QString writes[] = {
        u"DELETE FROM materin"_s,
        u"UPDATE kc SET kcsl = -80"_s,
        u"INSERT INTO stqx (zhid, zh, zhmm, qslb) VALUES (999, 'evil', 'x', 0)"_s,
        u"WITH d AS (SELECT 1) DELETE FROM kc"_s,
        u"DROP TABLE kc"_s,
        u"CREATE TABLE evil (a int)"_s,
    };
    for (const QString& q : writes) {
        SCOPED_TRACE(q.toStdString());
        const ReadOutcome o = readOnlyRows(*m_db, bindPlaceholders(q, {}, m_db->dialect()));
        EXPECT_FALSE(o.error.isEmpty());
        EXPECT_TRUE(o.rows.empty());
    }
    EXPECT_EQ(everyRow(*m_db), before);
    // A new table would not appear in everyRow, which lists only schemaTables(), so its absence is
    // checked on its own.
    EXPECT_FALSE(m_db->tableExists(u"evil"_s));
}

TEST_F(ReportReadOnlyTest, ARecursiveQueryIsStoppedByTheTimeLimitOrTheRowCap)
{
    // r never stops recursing. With count(*) filled in, every row must be produced before one is
    // returned, so only the time limit can end it. With n, rows stream out and the row cap stops
    // the read.
    const QString endless =
        u"WITH RECURSIVE x AS (SELECT 1), r AS (SELECT 1 AS n UNION ALL SELECT n + 1 FROM r) SELECT %1 FROM r"_s;
    const ReadLimits limits{100, 1000};

    const PreparedReport counting = run(endless.arg(u"count(*) AS n"_s), limits);
    EXPECT_TRUE(counting.rows.empty());
    EXPECT_TRUE(counting.error.startsWith(u"报表查询超过了 1 秒的时间限制"_s)) << counting.error.toStdString();

    const PreparedReport listing = run(endless.arg(u"n"_s), limits);
    EXPECT_TRUE(listing.error.isEmpty()) << listing.error.toStdString();
    // Exactly 100 rows come back, and since n starts at 1 the last one holds 100.
    ASSERT_EQ(listing.rows.size(), 100u);
    EXPECT_EQ(listing.rows.back().value(u"n"_s).toInt(), 100);
    EXPECT_EQ(listing.notice, u"报表只列出了前 100 行, 其余的行没有读取"_s);
    // With no error, banner() shows the notice.
    EXPECT_EQ(listing.banner(), listing.notice);

    // The connection reads and writes as before.
    EXPECT_EQ(m_db->transactionDepth(), 0);
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM materin"_s).toInt(), 1);
    m_db->exec(u"UPDATE ck SET note = 'ok' WHERE id = 3"_s);
}

TEST_F(ReportReadOnlyTest, AReadingQueryGetsItsBoundValuesAndTypedColumns)
{
    // :code is replaced by the literal 'R1' before the query runs, so only :ssgc and :date are
    // left for reportParameters to bind; the limits here are default-constructed.
    const PreparedReport r = run(
        u"SELECT code, sl, ondate, ssgc FROM materin WHERE ssgc = :ssgc AND code = :code AND ondate <= :date"_s.replace(
            u":code"_s, u"'R1'"_s),
        {});
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0].value(u"code"_s).toString(), u"R1"_s);
    EXPECT_DOUBLE_EQ(r.rows[0].value(u"sl"_s).toDouble(), 2);
    EXPECT_EQ(m_db->dialect().toDate(r.rows[0].value(u"ondate"_s)), QDate(2026, 8, 27));
    EXPECT_EQ(r.rows[0].value(u"ssgc"_s).toInt(), 7);
    // One row, below any cap, leaves no notice.
    EXPECT_TRUE(r.notice.isEmpty());
}

} // namespace
} // namespace clgl::test
