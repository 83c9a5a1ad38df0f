/*
 * Checks the weekly maintenance run on the local database file. On a maintenance day it writes one
 * copy of the file into the home folder, named after the day. A repeat run that day reports
 * AlreadyDone and leaves the copy untouched. Other days report NotDue, and the server engine
 * reports NotLocal. Each run gets its own FixedClock, so the day is chosen by the test. The locked
 * case shows that a failed run reports one error through the prompter and loses no committed row.
 */
#include "services/WeeklyMaintenance.h"
#include "session/ConnectionSettings.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace clgl::test {

class WeeklyMaintenanceTest : public DbTest {
protected:
    // A new maintenance object is built for each call so that only the given day is seen. The 200
    // busy timeout keeps the wait on a held lock short in the locked test.
    WeeklyMaintenance::Outcome runOn(const QDate& day)
    {
        FixedClock clock(day);
        WeeklyMaintenance m(m_tdb->home(), m_prompt, clock);
        m.setBusyTimeout(200);
        return m.run();
    }
    // This is the path a run on that day writes: the home folder plus copyName for the day with a
    // ".db" suffix.
    QString copyPath(const QDate& day) const
    {
        return QDir(m_tdb->home()).filePath(WeeklyMaintenance::copyName(day, u".db"_s));
    }
    // Row count of ck. Comparing it before and after a run shows that maintenance neither drops
    // nor adds rows.
    int warehouses(Database& db) { return db.scalar(u"SELECT count(*) FROM ck"_s).toInt(); }

    // Three fixture days: a Monday, the Saturday two days before it, and the Tuesday after it.
    // Monday and Saturday are maintenance days; Tuesday is not.
    const QDate m_monday{2026, 8, 31};
    const QDate m_saturday{2026, 8, 29};
    const QDate m_tuesday{2026, 9, 1};
};

TEST_F(WeeklyMaintenanceTest, MondayCopiesOnceAndOtherDaysDoNothing)
{
    if (testEngine() == Engine::Postgres) {
        // The server kind has no file to keep.
        EXPECT_EQ(runOn(m_monday).state, WeeklyMaintenance::State::NotLocal);
        // No dated copy appears in the home folder either.
        EXPECT_TRUE(QDir(m_tdb->home()).entryList({u"2026-*"_s}).isEmpty());
        return;
    }
    // A row committed just before: it is still in the write-ahead log of the open connection.
    m_db->exec(u"INSERT INTO ck (id, name, note) VALUES (71, '东库', '')"_s);
    // The count is taken after the insert, so the final check covers that row too.
    const int before = warehouses(*m_db);

    WeeklyMaintenance::Outcome o = runOn(m_monday);
    EXPECT_EQ(o.state, WeeklyMaintenance::State::Done);
    // The name is year-month-day with no leading zero on the month or day, followed by the
    // extension given to copyName.
    EXPECT_EQ(QFileInfo(o.copy).fileName(), u"2026-8-31.db"_s);
    // A successful run shows nothing to the user.
    EXPECT_TRUE(m_prompt.texts().isEmpty());
    {
        // The copy's connection lives only inside this block, so it is closed before the file's
        // time is read.
        auto copy = Database::open(ConnectionParams::sqlite(copyPath(m_monday)));
        // The row that was still in the log is present in the copy, so the copy includes writes
        // not yet checkpointed.
        EXPECT_EQ(copy->scalar(u"SELECT name FROM ck WHERE id = 71"_s).toString(), u"东库"_s);
    }
    const QDateTime copied = QFileInfo(copyPath(m_monday)).lastModified();

    EXPECT_EQ(runOn(m_monday).state, WeeklyMaintenance::State::AlreadyDone);
    // An unchanged modification time proves the second run did not rewrite the copy.
    EXPECT_EQ(QFileInfo(copyPath(m_monday)).lastModified(), copied);

    // Neither a Tuesday nor a Sunday is a maintenance day. Both return NotDue and leave no copy
    // named for that day.
    for (const QDate& day : {m_tuesday, QDate(2026, 9, 6) /* Sunday */}) {
        EXPECT_EQ(runOn(day).state, WeeklyMaintenance::State::NotDue);
        EXPECT_FALSE(QFileInfo::exists(copyPath(day)));
    }
    EXPECT_EQ(warehouses(*m_db), before);
}

TEST_F(WeeklyMaintenanceTest, LockedDatabaseIsReportedAndLosesNothing)
{
    if (testEngine() == Engine::Postgres) {
        EXPECT_EQ(runOn(m_saturday).state, WeeklyMaintenance::State::NotLocal);
        return;
    }
    m_db->exec(u"INSERT INTO ck (id, name, note) VALUES (72, '西库', '')"_s);
    const int before = warehouses(*m_db);
    // Another seat holds the write lock.
    auto seat = m_tdb->connect();
    // BEGIN IMMEDIATE takes the SQLite write lock at once, so the maintenance cannot get it within
    // its busy timeout.
    seat->exec(u"BEGIN IMMEDIATE"_s);
    // This row stays uncommitted until the other seat commits below.
    seat->exec(u"INSERT INTO ck (id, name, note) VALUES (73, '南库', '')"_s);

    const WeeklyMaintenance::Outcome o = runOn(m_saturday);
    EXPECT_EQ(o.state, WeeklyMaintenance::State::Failed);
    // Exactly one message is shown, and it is an error text.
    ASSERT_EQ(m_prompt.records().size(), 1u);
    EXPECT_TRUE(m_prompt.lastText().startsWith(u"错误提示:"_s));

    seat->exec(u"COMMIT"_s);
    // One more row than before: the other seat's row arrives with its commit, and nothing
    // committed earlier was lost.
    EXPECT_EQ(warehouses(*m_db), before + 1);
    // SQLite's integrity_check returns the single text "ok" for a sound file.
    EXPECT_EQ(m_db->scalar(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
    // The day's copy was made before the compaction failed, so the maintenance does not run again today.
    EXPECT_EQ(runOn(m_saturday).state, WeeklyMaintenance::State::AlreadyDone);
}

TEST(WeeklyMaintenanceDays, OnlyMondayAndSaturday)
{
    // Seven consecutive days cover each weekday once. isMaintenanceDay must match Qt's dayOfWeek
    // for Monday or Saturday.
    for (int d = 24; d <= 30; ++d) {
        const QDate day(2026, 8, d);
        EXPECT_EQ(WeeklyMaintenance::isMaintenanceDay(day),
                  day.dayOfWeek() == Qt::Monday || day.dayOfWeek() == Qt::Saturday);
    }
    // A different suffix keeps the same unpadded day pattern.
    EXPECT_EQ(WeeklyMaintenance::copyName(QDate(2010, 8, 27), u".LMCL"_s), u"2010-8-27.LMCL"_s);
}

} // namespace clgl::test
