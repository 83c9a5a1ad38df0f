/*
 * Provides per-test databases copied from one initialised template. The template is built once per
 * process, or reused from a folder prepared by a separate --make-template run. Each TestDatabase
 * copies the SQLite file or clones a server database from it, then writes set.ini so its program
 * folder points at the copy. DbTest builds that copy, opens a connection and signs in a session
 * before each test, and releases them in reverse order afterwards. Server databases are dropped in
 * destructors that swallow errors, while a shared template outlives the process.
 */
#include "support/TestDatabase.h"

#include "session/ConnectionSettings.h"
#include "session/SignIn.h"
#include "setup/DatabaseSetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace clgl::test {

namespace {

// Builds PostgreSQL parameters from CLGL_TEST_PG, a space-separated list of key=value parts; for
// example "host=db port=5433 user=u" gives host db, port 5433 and user u. Unknown keys and parts
// without '=' are ignored, so values cannot contain spaces.
ConnectionParams serverParams(const QString& database)
{
    ConnectionParams p;
    p.engine = Engine::Postgres;
    p.host = u"127.0.0.1"_s;
    const QString spec = qEnvironmentVariable("CLGL_TEST_PG");
    for (const QString& part : spec.split(u' ', Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString k = part.left(eq), v = part.mid(eq + 1);
        if (k == u"host"_s)
            p.host = v;
        else if (k == u"port"_s)
            p.port = v.toInt();
        else if (k == u"user"_s)
            p.user = v;
        else if (k == u"password"_s)
            p.password = v;
    }
    p.database = database;
    return p;
}

std::unique_ptr<Database> serverAdmin()
{
    // Fails with an explicit message rather than trying some default server when the variable is
    // missing.
    if (qEnvironmentVariableIsEmpty("CLGL_TEST_PG"))
        throw DbError(u"CLGL_TEST_PG is not set: start the test server with ./test"_s);
    // Connects to the maintenance database "postgres", because a database cannot be created or
    // dropped over a connection to itself.
    return Database::open(serverParams(u"postgres"_s));
}

// Process-wide counter; together with the process id it keeps names distinct across the tests of a
// process and across parallel test processes.
int g_counter = 0;

QString uniqueDbName(const char* kind)
{
    // For example kind "t", process id 4321 and the third call give clgl_t_4321_3.
    return u"clgl_%1_%2_%3"_s.arg(QString::fromLatin1(kind)).arg(QCoreApplication::applicationPid()).arg(++g_counter);
}

// The initialised database every test copies. Under CTest one template serves every test process of a
// run: the fixture test `template.<engine>` builds it in the folder named by CLGL_TEST_TEMPLATE (and, on
// the server, a database whose name it writes there); a process started by hand builds its own.
struct Template {
    // Provides the folder only when this process builds its own template; it is unused when a
    // shared folder is reused.
    QTemporaryDir ownHome;
    QString home;
    ConnectionParams params;
    QString lmkPath;
    // Marks a template that belongs to the whole run, so the destructor leaves its server database
    // in place.
    bool shared = false;

    Template()
    {
        const QString sharedDir = qEnvironmentVariable("CLGL_TEST_TEMPLATE");
        // The "ready" marker is written last by templateCommand, so a missing or half-built folder
        // is ignored and a private template is built instead.
        if (!sharedDir.isEmpty() && QFile::exists(QDir(sharedDir).filePath(u"ready"_s))) {
            shared = true;
            home = sharedDir;
            if (testEngine() == Engine::Sqlite) {
                params.engine = Engine::Sqlite;
                params.file = QDir(home).filePath(u"clgl.db"_s);
            } else {
                // On the server engine the folder only records the name of the template database,
                // in the file pgname.
                QFile f(QDir(home).filePath(u"pgname"_s));
                if (!f.open(QIODevice::ReadOnly))
                    throw DbError(u"the shared test template names no database"_s);
                params = serverParams(QString::fromUtf8(f.readAll()).trimmed());
            }
        } else {
            home = ownHome.path();
            // The process id keeps the private templates of parallel processes apart.
            build(u"clgl_tpl_%1"_s.arg(QCoreApplication::applicationPid()));
        }
        lmkPath = QDir(home).filePath(defaultTemplateFile());
    }

    // The shared template of a test run, built in `dir` (a server database named `pgName` on the server
    // engine) and left there for the run's processes.
    Template(const QString& dir, const QString& pgName)
        : home(dir)
        , shared(true)
    {
        build(pgName);
        lmkPath = QDir(home).filePath(defaultTemplateFile());
    }

    // Builds the template in `home` (a server database named `pgName` on the server engine).
    void build(const QString& pgName)
    {
        if (testEngine() == Engine::Sqlite) {
            params.engine = Engine::Sqlite;
            params.file = QDir(home).filePath(u"clgl.db"_s);
        } else {
            params = serverParams(pgName);
            auto admin = serverAdmin();
            // Dropping first clears a database left behind under the same name by an earlier run.
            admin->exec(u"DROP DATABASE IF EXISTS "_s + params.database);
            admin->exec(u"CREATE DATABASE "_s + params.database);
        }
        auto db = Database::open(params);
        initDatabase(*db, {home, kAdminName, kAdminPassword});
        // Truncating the write-ahead log folds every change into clgl.db, so the single file
        // copied per test is complete on its own.
        if (testEngine() == Engine::Sqlite)
            db->exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
    }

    ~Template()
    {
        // A SQLite template lives in its folder, and a private folder disappears with ownHome.
        // Only a private server database needs dropping, and errors are swallowed because the
        // destructor must not throw.
        if (params.engine == Engine::Postgres && !shared) {
            try {
                serverAdmin()->exec(u"DROP DATABASE IF EXISTS "_s + params.database);
            } catch (...) {
            }
        }
    }
};

Template& sharedTemplate()
{
    // Built on first use and destroyed at process exit, so every test of the process copies the
    // same template.
    static Template t;
    return t;
}

} // namespace

QString takeTestArguments(int& argc, char** argv)
{
    // --clgl-engine=E and --clgl-template=DIR stand for CLGL_TEST_ENGINE and CLGL_TEST_TEMPLATE (CTest
    // passes them as arguments); they are taken out before GoogleTest reads the rest.
    QString command;
    // argv[0] is kept, and the surviving arguments are moved toward the front in their original
    // order.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        // The offsets 14 and 16 are the lengths of the two prefixes, so only the value after '='
        // is stored.
        if (a.startsWith(u"--clgl-engine="_s))
            qputenv("CLGL_TEST_ENGINE", a.mid(14).toLocal8Bit());
        else if (a.startsWith(u"--clgl-template="_s))
            qputenv("CLGL_TEST_TEMPLATE", a.mid(16).toLocal8Bit());
        else if (a == u"--make-template"_s || a == u"--drop-template"_s)
            command = a;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    // argv[argc] is set to null, as in a program's original argument vector; the slot exists
    // because kept never exceeds the original argc.
    argv[argc] = nullptr;
    return command;
}

int templateCommand(const QString& command)
{
    // Returning -1 tells main to go on and run the tests; 0, 1 and 2 are process exit codes.
    if (command.isEmpty())
        return -1;
    const QString dir = qEnvironmentVariable("CLGL_TEST_TEMPLATE");
    if (dir.isEmpty()) {
        fprintf(stderr, "%s needs --clgl-template=DIR\n", qPrintable(command));
        return 2;
    }
    try {
        QDir d(dir);
        if (command == u"--drop-template"_s) {
            QFile f(d.filePath(u"pgname"_s));
            // WITH (FORCE) drops the template even if connections remain; the folder is removed
            // whether or not a pgname file exists.
            if (testEngine() == Engine::Postgres && f.open(QIODevice::ReadOnly))
                serverAdmin()->exec(
                    u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(QString::fromUtf8(f.readAll()).trimmed()));
            d.removeRecursively();
            return 0;
        }
        // Any earlier template folder is wiped before rebuilding.
        d.removeRecursively();
        if (!QDir().mkpath(dir))
            throw DbError(u"cannot create "_s + dir);
        const QString pgName = u"clgl_tpl_shared_%1"_s.arg(QCoreApplication::applicationPid());
        // Built with shared set, so its destructor keeps the server database for the run's other
        // processes.
        Template made(dir, pgName);
        QFile name(d.filePath(u"pgname"_s));
        // SQLite needs no pgname file, since the database file itself sits in the folder.
        if (testEngine() == Engine::Postgres && (!name.open(QIODevice::WriteOnly) || name.write(pgName.toUtf8()) < 0))
            throw DbError(u"cannot write "_s + name.fileName());
        name.close();
        // Written last, because its existence is what test processes check before reusing the
        // folder.
        QFile ready(d.filePath(u"ready"_s));
        if (!ready.open(QIODevice::WriteOnly))
            throw DbError(u"cannot write "_s + ready.fileName());
        return 0;
    } catch (const std::exception& e) {
        fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

Engine testEngine()
{
    // Any value other than exactly "postgres", including an unset variable, selects SQLite.
    return qEnvironmentVariable("CLGL_TEST_ENGINE") == u"postgres"_s ? Engine::Postgres : Engine::Sqlite;
}

TestDatabase::TestDatabase()
{
    Template& t = sharedTemplate();
    // The result of this copy is not checked, so a missing template file does not stop the test.
    QFile::copy(t.lmkPath, QDir(home()).filePath(defaultTemplateFile()));
    ConnectionSettings s;
    if (testEngine() == Engine::Sqlite) {
        m_params = t.params;
        m_params.file = QDir(home()).filePath(u"clgl.db"_s);
        // Each test gets its own copy of the checkpointed template file.
        if (!QFile::copy(t.params.file, m_params.file))
            throw DbError(u"cannot copy the test database"_s);
        s.network = false;
        s.database = u"clgl.db"_s;
    } else {
        m_params = serverParams(uniqueDbName("t"));
        // The server clones the template database, which needs no other session to be connected to
        // the template at that moment.
        serverAdmin()->exec(u"CREATE DATABASE %1 TEMPLATE %2"_s.arg(m_params.database, t.params.database));
        s.network = true;
        s.server = m_params.host + u':' + QString::number(m_params.port);
        s.login = m_params.user;
        s.password = m_params.password;
        s.database = m_params.database;
    }
    // Points the program folder at this copy, so code that reads set.ini from home connects here.
    writeSetIni(home(), s);
}

TestDatabase::~TestDatabase()
{
    if (m_params.engine == Engine::Postgres) {
        try {
            // FORCE ends any connections still open to the test's database before it is dropped.
            serverAdmin()->exec(u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(m_params.database));
        } catch (...) {
        }
    }
}

std::unique_ptr<Database> TestDatabase::connect() const
{
    auto db = Database::open(m_params);
    prepareConnection(*db);
    return db;
}

EmptyDatabase::EmptyDatabase()
{
    // No file is created on SQLite; the path names a database that does not exist yet.
    if (testEngine() == Engine::Sqlite) {
        m_params.engine = Engine::Sqlite;
        m_params.file = QDir(home()).filePath(u"clgl.db"_s);
    } else {
        m_params = serverParams(uniqueDbName("e"));
        serverAdmin()->exec(u"CREATE DATABASE "_s + m_params.database);
    }
}

EmptyDatabase::~EmptyDatabase()
{
    if (m_params.engine == Engine::Postgres) {
        try {
            serverAdmin()->exec(u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(m_params.database));
        } catch (...) {
        }
    }
}

void DbTest::SetUp()
{
    // Order matters: first the database copy, then a connection to it, then a session over that
    // connection.
    m_tdb = std::make_unique<TestDatabase>();
    m_db = m_tdb->connect();
    m_s = std::make_unique<Session>(*m_db, m_prompt, m_clock, m_tdb->home());
    // The setup fails if the template's administrator cannot sign in.
    ASSERT_EQ(signIn(*m_s, kAdminName, kAdminPassword), SignInResult::Ok);
    // Forgets the prompts raised while signing in, so tests see only their own.
    m_prompt.clear();
}

void DbTest::TearDown()
{
    // The session goes before the connection it uses, and the connection before its database is
    // dropped.
    m_s.reset();
    m_db.reset();
    m_tdb.reset();
}

QStringList DbTest::column(const QString& sql, const QVariantMap& binds)
{
    QStringList out;
    for (const Row& r : m_db->rows(sql, binds))
        out << r.first().toString();
    return out;
}

} // namespace clgl::test
