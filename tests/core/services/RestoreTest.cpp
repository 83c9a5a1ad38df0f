#include "core/services/RestoreFixture.h"

#include "db/Schema.h"
#include "services/Backup.h"
#include "services/PgProcess.h"
#include "services/Restore.h"
#include "session/ConnectionSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace clgl::test {

namespace {

QByteArray contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Thrown from the progress of a restore: the process ends there, as if it had been killed.
struct Killed {};

} // namespace

class RestoreTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        stockUp(u"101"_s, 12.5);
        stockUp(u"103"_s, 3);
        m_prompt.clear();
        m_setIni = contents(setIniPath(home()));
        m_live = snapshot(*m_db);
    }
    QString home() const { return m_tdb->home(); }
    bool local() const { return m_db->engine() == Engine::Sqlite; }

    // A backup of the live database changed by `craft` before (server) or after (local) it was written:
    // on the server the statements run on the live database, which `undo` then puts back.
    QString craftedBackup(const QStringList& craft, const QStringList& undo = {}, const QStringList& dumpArgs = {})
    {
        if (local()) {
            const BackupOutcome b = Backup::write(m_db->params(), m_out.path(), {}, m_clock.now());
            EXPECT_TRUE(b.ok) << b.error.toStdString();
            auto db = Database::open(ConnectionParams::sqlite(b.file));
            db->execScript(craft);
            db->exec(u"PRAGMA journal_mode = DELETE"_s);
            return b.file;
        }
        m_db->execScript(craft);
        QString file;
        if (dumpArgs.isEmpty()) {
            const BackupOutcome b = Backup::write(m_db->params(), m_out.path(), {}, m_clock.now());
            EXPECT_TRUE(b.ok) << b.error.toStdString();
            file = b.file;
        } else {
            file = QDir(m_out.path()).filePath(u"crafted.backup"_s);
            const PgProcess::Result r =
                PgProcess::run(u"pg_dump"_s,
                               PgProcess::connectionArgs(m_db->params()) + dumpArgs +
                                   QStringList{u"--format=custom"_s, u"--file"_s, file, m_db->params().database},
                               m_db->params());
            EXPECT_TRUE(r.ok()) << r.errorText.toStdString();
        }
        m_db->execScript(undo);
        return file;
    }
    // Databases or files a restore made: names with a restore stamp.
    QStringList restoredLeftovers()
    {
        if (local())
            return QDir(home()).entryList({u"*-20[0-9][0-9][0-9][0-9][0-9][0-9]-[0-9]*"_s}, QDir::Files);
        ConnectionParams admin = m_db->params();
        admin.database = u"postgres"_s;
        QStringList out;
        for (const Row& r : Database::open(admin)->rows(u"SELECT datname FROM pg_database WHERE datname LIKE :p"_s,
                                                        {{u"p"_s, m_db->params().database + u"-%"_s}}))
            out << r.value(u"datname"_s).toString();
        return out;
    }
    void expectNothingChanged()
    {
        EXPECT_EQ(contents(setIniPath(home())), m_setIni);
        EXPECT_EQ(snapshot(*m_db), m_live);
        EXPECT_EQ(restoredLeftovers(), QStringList());
        EXPECT_FALSE(QFile::exists(QDir(home()).filePath(u"restore.pending"_s)));
    }
    std::unique_ptr<Database> openRestored() { return Database::open(connectionParams(*readSetIni(home()), home())); }

    QTemporaryDir m_out;
    QByteArray m_setIni;
    QStringList m_live;
};

// A backup holding anything but the program's tables and their data is refused, names what it holds,
// and leaves set.ini, the live database and the server as they were.
TEST_F(RestoreTest, CraftedBackupsAreRefusedAndChangeNothing)
{
    const QString newer = QString::number(currentSchemaVersion() + 1);
    struct Case {
        const char* what;
        QStringList craft, undo, dumpArgs;
        QString found; // a part of the refusal
    };
    std::vector<Case> cases;
    if (local()) {
        cases = {
            {"trigger",
             {u"CREATE TRIGGER zero AFTER INSERT ON materin BEGIN UPDATE kc SET kcsl = 0; END"_s},
             {},
             {},
             u"触发器 zero"_s},
            {"view", {u"CREATE VIEW v_kc AS SELECT * FROM kc"_s}, {}, {}, u"视图 v_kc"_s},
            {"extra table", {u"CREATE TABLE notes (x INTEGER)"_s}, {}, {}, u"数据表 notes"_s},
            {"extra column", {u"ALTER TABLE ck ADD COLUMN extra INTEGER"_s}, {}, {}, u"数据表 ck 的列 extra"_s},
            {"generated column",
             {u"ALTER TABLE kc ADD COLUMN twice REAL GENERATED ALWAYS AS (kcsl * 2)"_s},
             {},
             {},
             u"数据表 kc 的列 twice"_s},
            {"unknown index", {u"CREATE INDEX sneaky ON kc (kcsl)"_s}, {}, {}, u"索引 sneaky"_s},
            {"newer version", {u"UPDATE clgl_version SET version = "_s + newer}, {}, {}, u"版本("_s + newer},
        };
    } else {
        const QString role = m_db->scalar(u"SELECT current_user"_s).toString();
        const QString database = m_db->params().database;
        cases = {
            {"function and trigger",
             {u"CREATE FUNCTION zero() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN EXECUTE 'ALTER ROLE ' || "
              "quote_ident(current_user) || ' SET work_mem = ''7MB'''; UPDATE kc SET kcsl = 0; RETURN NEW; END $$"_s,
              u"CREATE TRIGGER zero AFTER INSERT ON materin FOR EACH ROW EXECUTE FUNCTION zero()"_s},
             {u"DROP TRIGGER zero ON materin"_s, u"DROP FUNCTION zero()"_s},
             {},
             u"函数 zero()"_s},
            {"role setting",
             {u"ALTER ROLE \"%1\" IN DATABASE \"%2\" SET work_mem = '7MB'"_s.arg(role, database)},
             {u"ALTER ROLE \"%1\" IN DATABASE \"%2\" RESET work_mem"_s.arg(role, database)},
             {u"--create"_s},
             u"数据库设置"_s},
            {"view", {u"CREATE VIEW v_kc AS SELECT * FROM kc"_s}, {u"DROP VIEW v_kc"_s}, {}, u"视图 v_kc"_s},
            {"extra table", {u"CREATE TABLE notes (x INTEGER)"_s}, {u"DROP TABLE notes"_s}, {}, u"数据表 notes"_s},
            {"extra column",
             {u"ALTER TABLE ck ADD COLUMN extra INTEGER"_s},
             {u"ALTER TABLE ck DROP COLUMN extra"_s},
             {},
             u"数据表 ck 的列 extra"_s},
            {"grant", {u"GRANT SELECT ON kc TO PUBLIC"_s}, {u"REVOKE SELECT ON kc FROM PUBLIC"_s}, {}, u"权限设置"_s},
            {"newer version",
             {u"UPDATE clgl_version SET version = "_s + newer},
             {u"UPDATE clgl_version SET version = %1"_s.arg(currentSchemaVersion())},
             {},
             u"版本("_s + newer},
        };
    }
    const QString roleSettings = u"SELECT count(*) FROM pg_db_role_setting WHERE setdatabase = 0"_s;
    const int settingsBefore = local() ? 0 : m_db->scalar(roleSettings).toInt();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = craftedBackup(c.craft, c.undo, c.dumpArgs);
        const RestoreOutcome o = Restore(home()).fromFile(file, m_clock.now());
        EXPECT_FALSE(o.ok);
        EXPECT_TRUE(o.error.contains(c.found)) << o.error.toStdString();
        expectNothingChanged();
    }
    if (!local()) {
        EXPECT_EQ(m_db->scalar(roleSettings).toInt(), settingsBefore); // no role was given a setting
    }

    // The clean backup of the same database restores every row.
    const QString clean = craftedBackup({});
    const RestoreOutcome o = Restore(home()).fromFile(clean, m_clock.now());
    DropRestored drop{connectionParams(*readSetIni(home()), home())};
    ASSERT_TRUE(o.ok) << o.error.toStdString();
    EXPECT_EQ(o.version, currentSchemaVersion());
    auto restored = openRestored();
    EXPECT_EQ(snapshot(*restored), m_live);
    for (const auto& [table, rows] : o.tables)
        EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM "_s + table).toLongLong(), rows) << table.toStdString();
    EXPECT_EQ(o.tables.at(u"kc"_s), 2);
    EXPECT_EQ(snapshot(*m_db), m_live);
}

// A backup of an older schema version is restored into the current schema; identity columns go on
// after the highest id restored.
TEST_F(RestoreTest, OlderVersionIsBroughtToTheCurrentSchema)
{
    const QString file = craftedBackup({u"UPDATE clgl_version SET version = 1"_s},
                                       {u"UPDATE clgl_version SET version = %1"_s.arg(currentSchemaVersion())});
    const RestoreOutcome o = Restore(home()).fromFile(file, m_clock.now());
    DropRestored drop{connectionParams(*readSetIni(home()), home())};
    ASSERT_TRUE(o.ok) << o.error.toStdString();
    EXPECT_EQ(o.version, 1);
    auto restored = openRestored();
    EXPECT_EQ(storedSchemaVersion(*restored), currentSchemaVersion());
    EXPECT_EQ(snapshot(*restored), m_live);
    const int highest = restored->scalar(u"SELECT max(id) FROM materin"_s).toInt();
    restored->exec(u"INSERT INTO materin (code, ssgc, ssck) VALUES ('X', 1, 1)"_s);
    EXPECT_EQ(restored->scalar(u"SELECT max(id) FROM materin"_s).toInt(), highest + 1);
}

// A backup of the version before the stock rows kept their valuation sums lacks those columns; the
// restored rows gain them from the restored documents, as an upgrade in place would fill them.
TEST_F(RestoreTest, AnOlderBackupGainsTheValuationSums)
{
    ASSERT_GT(m_db->scalar(u"SELECT count(*) FROM kc WHERE jjsl <> 0 AND jjje <> 0"_s).toInt(), 0);
    const QStringList undo = {u"ALTER TABLE kc ADD COLUMN jjsl "_s + m_db->dialect().columnType(ColumnType::Real, 0),
                              u"ALTER TABLE kc ADD COLUMN jjje "_s + m_db->dialect().columnType(ColumnType::Real, 0),
                              u"UPDATE clgl_version SET version = %1"_s.arg(currentSchemaVersion())};
    const QString file = craftedBackup({u"ALTER TABLE kc DROP COLUMN jjsl"_s, u"ALTER TABLE kc DROP COLUMN jjje"_s,
                                        u"UPDATE clgl_version SET version = 3"_s},
                                       undo);
    if (!local()) {
        fillValuationSums(*m_db);
        m_db->dropPrepared();
    }
    const RestoreOutcome o = Restore(home()).fromFile(file, m_clock.now());
    DropRestored drop{connectionParams(*readSetIni(home()), home())};
    ASSERT_TRUE(o.ok) << o.error.toStdString();
    EXPECT_EQ(o.version, 3);
    auto restored = openRestored();
    EXPECT_EQ(storedSchemaVersion(*restored), currentSchemaVersion());
    EXPECT_EQ(snapshot(*restored), m_live);
}

TEST(RestoreNames, StampTheOriginalBaseAndNeverGrow)
{
    const QDateTime at(QDate(2026, 8, 27), QTime(9, 0, 5));
    const struct {
        const char* current;
        int n;
        const char16_t* expected;
    } cases[] = {
        {"clgl", 1, u"clgl-20260827-090005"},
        {"clgl", 3, u"clgl-20260827-090005-3"},
        {"clgl-20250101-120000", 1, u"clgl-20260827-090005"},
        {"clgl-20250101-120000-7", 2, u"clgl-20260827-090005-2"},
        {"clgl-restored-20250101-120000-restored-20250102-120000", 1, u"clgl-20260827-090005"},
        {"lmpro_restored_20250101_120000_2", 1, u"lmpro-20260827-090005"},
        {"材料数据", 1, u"材料数据-20260827-090005"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        EXPECT_EQ(Restore::restoredName(QString::fromUtf8(c.current), at, c.n), QString::fromUtf16(c.expected));
    }
    // A long name is cut so the stamped one stays within a server's limit, whole characters only.
    const QString longName = Restore::restoredName(QString(40, u'库'), at, 12);
    EXPECT_LE(longName.toUtf8().size(), 63);
    EXPECT_TRUE(longName.endsWith(u"库-20260827-090005-12"_s)) << longName.toStdString();
}

// Each restore names the next from the original base: the twentieth is as short as the first.
TEST_F(RestoreTest, TwentyRestoresInARow)
{
    if (!local())
        GTEST_SKIP() << "the local kind only";
    const QString file = craftedBackup({});
    QDateTime at = m_clock.now();
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        at = at.addSecs(i % 3 == 0 ? 0 : 61); // some in the same second, named "-n"
        const RestoreOutcome o = Restore(home()).fromFile(file, at);
        ASSERT_TRUE(o.ok) << o.error.toStdString();
        EXPECT_EQ(readSetIni(home())->database, o.database);
        EXPECT_LE(o.database.size(), QStringView(u"clgl-20260827-090000-2.db").size());
        EXPECT_EQ(snapshot(*openRestored()), m_live);
    }
    EXPECT_EQ(QDir(home()).entryList({u"*.part-*"_s}, QDir::Files), QStringList());
}

// A restore cut short leaves its database and its note; the next start removes what it made, and only
// that.
TEST_F(RestoreTest, AKilledRestoreLeavesNothingAfterTheNextStart)
{
    const QString file = craftedBackup({});
    Restore restore(home());
    restore.setProgress([](int done, int, const QString&) {
        if (done == 3)
            throw Killed{};
    });
    EXPECT_THROW(restore.fromFile(file, m_clock.now()), Killed);
    EXPECT_FALSE(restoredLeftovers().isEmpty()); // what a killed process leaves
    EXPECT_EQ(contents(setIniPath(home())), m_setIni);

    EXPECT_TRUE(Restore::removeInterrupted(home())); // as the next start does
    expectNothingChanged();

    // The note never reaches the database in use, nor a name the program does not make.
    const QString live = local() ? QFileInfo(m_db->params().file).fileName() : m_db->params().database;
    QFile note(QDir(home()).filePath(u"restore.pending"_s));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write((u"file\t"_s + live + u"\ndatabase\t"_s + m_db->params().database + u"\nfile\t../set.ini\n"_s).toUtf8());
    note.close();
    EXPECT_TRUE(Restore::removeInterrupted(home()));
    EXPECT_EQ(snapshot(*m_db), m_live);
    EXPECT_EQ(contents(setIniPath(home())), m_setIni);
    if (local()) {
        EXPECT_TRUE(QFileInfo::exists(m_db->params().file));
    }
}

} // namespace clgl::test
