/*
 * Tests the backup and restore services end to end against a test database holding two stocked
 * items. A backup lands as one owner-only file in the chosen folder. Restoring it creates a new
 * database and repoints the connection settings only once that database opens, and both the live
 * and restored audit trails stay chained. Other cases check the timestamped file names, that an
 * existing file is never replaced, and that failures leave no file behind and prompt only an
 * error. Operators without the right are refused by the service, by the restore entry point and by
 * the script operations alike.
 */
#include "core/services/RestoreFixture.h"

#include "audit/AuditTrail.h"
#include "db/Schema.h"
#include "script/ScriptRunner.h"
#include "services/Backup.h"
#include "services/Restore.h"
#include "session/ConnectionSettings.h"
#include "session/Rights.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace clgl::test {

// Stocks two items before each test so the backup holds real rows and audit entries. The prompt
// log is cleared afterwards, so each test sees only the messages its own backup or restore
// produces.
class BackupTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        stockUp(u"101"_s, 12.5);
        stockUp(u"103"_s, 3);
        m_prompt.clear();
    }
    // A fresh folder per test; several tests count the files in it, so it must start empty.
    QTemporaryDir m_out;
};

TEST_F(BackupTest, RestoredDatabaseHoldsEveryRowAndSetIniMovesOnlyAfterItOpens)
{
    // Taken before the backup so both the restored copy and the still-running database can be
    // compared with the state at backup time.
    const QStringList before = snapshot(*m_db);
    const BackupOutcome b = Backup(*m_s).toFolder(m_out.path());
    ASSERT_TRUE(b.ok) << b.error.toStdString();
    EXPECT_EQ(m_prompt.texts(), QStringList{kBackupSuccess});
    EXPECT_EQ(m_prompt.records().back().kind, Prompter::Kind::Info); // good news carries no warning icon
    EXPECT_TRUE(QFileInfo(b.file).isFile());
    EXPECT_EQ(QFileInfo(b.file).dir().absolutePath(), QDir(m_out.path()).absolutePath());
    // Both the group and the other read bits must be clear, leaving the file readable by its owner
    // only.
    EXPECT_EQ(QFileInfo(b.file).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    // Nothing but the backup is left in the folder (no temporary file).
    EXPECT_EQ(QDir(m_out.path()).entryList(QDir::Files).size(), 1);

    // Read before and after the restore so the test can show that the restore changed the database
    // name and nothing else in the settings.
    const ConnectionSettings old = *readSetIni(m_tdb->home());
    const RestoreOutcome r = Restore(m_tdb->home()).fromFile(b.file, m_clock.now());
    ConnectionSettings now = *readSetIni(m_tdb->home());
    // Built before the first ASSERT, so it is already in place if that assertion ends the test
    // early.
    DropRestored drop{connectionParams(now, m_tdb->home())};
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(now.database, r.database);
    EXPECT_NE(now.database, old.database);
    // Copies the old name over the new one so that the equality below compares every other
    // setting.
    now.database = old.database;
    EXPECT_EQ(now, old); // only the database changed

    // Opened from the settings file as the program would, which shows the repointed setting
    // reaches a working database.
    auto restored = Database::open(connectionParams(*readSetIni(m_tdb->home()), m_tdb->home()));
    EXPECT_EQ(snapshot(*restored), before);
    EXPECT_EQ(snapshot(*m_db), before); // the old database is untouched and still in use
    // The trail of changes comes along whole, still chained: the two receipts, then the restore; the live
    // database recorded its backup after the copy was taken.
    EXPECT_EQ(restored->scalar(u"SELECT count(*) FROM auditlog"_s).toInt(), 3);
    // In the copy the third entry is the restore; in the live database the same sequence number
    // holds the backup, because that entry was logged after the copy was taken.
    EXPECT_EQ(restored->scalar(u"SELECT kind FROM auditlog WHERE seq = 3"_s).toString(), u"数据恢复"_s);
    EXPECT_FALSE(checkAuditChain(*restored).has_value());
    EXPECT_EQ(m_db->scalar(u"SELECT kind FROM auditlog WHERE seq = 3"_s).toString(), u"数据备份"_s);
    EXPECT_FALSE(checkAuditChain(*m_db).has_value());
}

// Both backups happen within the same second of the test clock, so they share a timestamp and the
// second file still needs a different name.
TEST_F(BackupTest, TwoBackupsInOneSecondGiveTwoFiles)
{
    const BackupOutcome a = Backup(*m_s).toFolder(m_out.path());
    const BackupOutcome b = Backup(*m_s).toFolder(m_out.path());
    ASSERT_TRUE(a.ok && b.ok);
    EXPECT_NE(a.file, b.file);
    // The name carries the test clock's time as date digits, then a hyphen, then the time digits.
    EXPECT_TRUE(QFileInfo(a.file).fileName().contains(u"-20260827-090000"_s)) << a.file.toStdString();
    EXPECT_EQ(QDir(m_out.path()).entryList(QDir::Files).size(), 2);

    // An exact file name is never overwritten.
    m_prompt.clear();
    // Keeps the original bytes so the refused toFile call can be shown to leave the file
    // unchanged.
    const QByteArray first = [&] {
        QFile f(a.file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // toFile takes an exact path, while toFolder picks the name; on a path that already exists it
    // must fail rather than replace the file.
    const BackupOutcome again = Backup(*m_s).toFile(a.file);
    EXPECT_FALSE(again.ok);
    EXPECT_FALSE(m_prompt.texts().contains(kBackupSuccess));
    QFile f(a.file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), first);
}

// Zero padding keeps times apart: without it, month 1 day 11 and month 11 day 1 of the same year
// would print the same digit run and collide on one name.
TEST(BackupNames, ZeroPaddedAndDistinct)
{
    // 2011-1-11 and 2011-11-1 at 10:05:03 name two different files.
    const QString a = Backup::fileName(u"clgl"_s, QDateTime(QDate(2011, 1, 11), QTime(10, 5, 3)), u".db"_s);
    const QString b = Backup::fileName(u"clgl"_s, QDateTime(QDate(2011, 11, 1), QTime(10, 5, 3)), u".db"_s);
    EXPECT_EQ(a, u"clgl-20110111-100503.db"_s);
    EXPECT_EQ(b, u"clgl-20111101-100503.db"_s);
    // The optional last argument adds a hyphen and that number after the time, before the
    // extension.
    EXPECT_EQ(Backup::fileName(u"x"_s, QDateTime(QDate(2011, 1, 1), QTime(0, 0)), u".backup"_s, 3),
              u"x-20110101-000000-3.backup"_s);
}

// Each case must fail with an error text and an empty file path, and none may leave a partial file
// in the folder.
TEST_F(BackupTest, FailingBackupShowsTheErrorAndNoSuccess)
{
    ConnectionParams stopped = m_db->params();
    // How the database is made unreachable depends on the engine: a port nothing listens on for
    // the server, a file that does not exist for the file engine.
    if (stopped.engine == Engine::Postgres)
        stopped.port = 1; // nothing listens there: the server is out of reach
    else
        stopped.file = QDir(m_out.path()).filePath(u"missing.db"_s);
    const struct {
        const char* what;
        ConnectionParams params;
        QString folder;
    } cases[] = {
        {"missing folder", m_db->params(), QDir(m_out.path()).filePath(u"no/such"_s)},
        {"unwritable folder", m_db->params(), u"/proc"_s},
        {"server out of reach", stopped, m_out.path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The static write takes the connection details, the folder and the time directly rather
        // than from a session.
        const BackupOutcome o = Backup::write(c.params, c.folder, {}, m_clock.now());
        EXPECT_FALSE(o.ok);
        EXPECT_FALSE(o.error.isEmpty());
        EXPECT_TRUE(o.file.isEmpty());
    }
    EXPECT_TRUE(QDir(m_out.path()).entryList(QDir::Files).isEmpty()); // no partial file left behind

    // Through the session: the error is shown, the success text is not.
    m_prompt.clear();
    // Through the session the failure gives exactly one prompt, an error whose text starts with
    // the failure sentence.
    EXPECT_FALSE(Backup(*m_s).toFolder(u"/proc"_s).ok);
    ASSERT_EQ(m_prompt.records().size(), 1u);
    EXPECT_EQ(m_prompt.records()[0].kind, Prompter::Kind::Error);
    EXPECT_TRUE(m_prompt.lastText().startsWith(kBackupFailed));
}

// The refusal must come before anything is written: the folder stays empty and the no-right
// message is the only prompt.
TEST_F(BackupTest, OperatorWithoutTheRightIsRefused)
{
    m_s->qslb = 5; // an account type with no row for the backup command
    m_s->zhid = u"9"_s;
    EXPECT_FALSE(Backup(*m_s).toFolder(m_out.path()).ok);
    EXPECT_EQ(m_prompt.texts(), QStringList{kNoRightMessage});
    EXPECT_TRUE(QDir(m_out.path()).entryList(QDir::Files).isEmpty());
}

// Restoring a file that is not a backup, or one that is missing, must fail without changing the
// settings file, which is compared byte for byte with its earlier content.
TEST_F(BackupTest, RestoreRefusesWhatIsNotABackupAndKeepsSetIni)
{
    const QByteArray setIni = [&] {
        QFile f(setIniPath(m_tdb->home()));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QFile junk(QDir(m_out.path()).filePath(u"junk.db"_s));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // A file that exists and has content but is no database, unlike the missing-file case in the
    // loop.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    for (const QString& file : {junk.fileName(), QDir(m_out.path()).filePath(u"none.db"_s)}) {
        SCOPED_TRACE(file.toStdString());
        const RestoreOutcome r = Restore(m_tdb->home()).fromFile(file, m_clock.now());
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.isEmpty());
    }
    QFile f(setIniPath(m_tdb->home()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), setIni);
    // No half-restored database file is left in the program folder.
    EXPECT_EQ(QDir(m_tdb->home()).entryList({u"*restored*"_s}, QDir::Files).size(), 0);

    // Only the system administrator restores from the running program.
    m_s->qslb = 5;
    m_prompt.clear();
    // run works through the session, where the account type is checked; account type 5 gets the
    // no-right message as its only prompt.
    EXPECT_FALSE(Restore::run(*m_s, junk.fileName()).ok);
    EXPECT_EQ(m_prompt.texts(), QStringList{kNoRightMessage});
}

// Drives the same services through the script operation runner and expects the same argument
// checks and rights checks as the windows apply.
TEST_F(BackupTest, ScriptOperationsCheckWhatTheWindowsCheck)
{
    // Wraps each call as the {op, args} object the runner takes; the reply carries ok, result and
    // messages.
    auto run = [this](const char* op, const QJsonObject& args) {
        return runOperation(*m_s, m_prompt, QJsonObject{{u"op"_s, QString::fromLatin1(op)}, {u"args"_s, args}});
    };
    QJsonObject r = run("backup.run", {{u"folder"_s, m_out.path()}});
    ASSERT_TRUE(r.value(u"ok"_s).toBool());
    EXPECT_TRUE(QFileInfo(r.value(u"result"_s).toObject().value(u"file"_s).toString()).isFile());
    EXPECT_EQ(r.value(u"messages"_s).toArray().at(0).toString(), kBackupSuccess);
    // Fails both without a folder argument and with an unwritable folder.
    EXPECT_FALSE(run("backup.run", {}).value(u"ok"_s).toBool());
    EXPECT_FALSE(run("backup.run", {{u"folder"_s, u"/proc"_s}}).value(u"ok"_s).toBool());

    r = run("maintenance.weekly", {{u"date"_s, u"2026-08-31"_s}});
    EXPECT_TRUE(r.value(u"ok"_s).toBool());
    // The weekly maintenance succeeds on either engine but only does its work on the file engine;
    // on the server engine its result state is notLocal.
    EXPECT_EQ(r.value(u"result"_s).toObject().value(u"state"_s).toString(),
              testEngine() == Engine::Sqlite ? u"done"_s : u"notLocal"_s);
    // A date in dotted day-month-year form is rejected; only the year-month-day form is accepted.
    EXPECT_FALSE(run("maintenance.weekly", {{u"date"_s, u"31.8.2026"_s}}).value(u"ok"_s).toBool());

    r = run("update.check", {});
    EXPECT_TRUE(r.value(u"ok"_s).toBool());
    EXPECT_EQ(r.value(u"result"_s).toObject().value(u"ownVersion"_s).toString(), u"V1.0"_s);
    // A base pointing at a local file location is rejected.
    EXPECT_FALSE(run("update.check", {{u"base"_s, u"file:///etc/"_s}}).value(u"ok"_s).toBool());

    // An account type without the backup right is refused here as in the window.
    m_s->qslb = 5;
    // Both operations are refused for this account type, and the first message in each reply is
    // the no-right text.
    for (const char* op : {"backup.run", "maintenance.weekly"}) {
        SCOPED_TRACE(op);
        r = run(op, {{u"folder"_s, m_out.path()}});
        EXPECT_FALSE(r.value(u"ok"_s).toBool());
        EXPECT_EQ(r.value(u"messages"_s).toArray().at(0).toString(), kNoRightMessage);
    }
}

} // namespace clgl::test
