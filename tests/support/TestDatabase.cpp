#include "support/TestDatabase.h"

#include "setup/DatabaseSetup.h"
#include "session/ConnectionSettings.h"
#include "session/SignIn.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>

using namespace Qt::StringLiterals;

namespace clgl::test {

namespace {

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
    if (qEnvironmentVariableIsEmpty("CLGL_TEST_PG"))
        throw DbError(u"CLGL_TEST_PG is not set: start the test server with ./test"_s);
    return Database::open(serverParams(u"postgres"_s));
}

int g_counter = 0;

QString uniqueDbName(const char* kind)
{
    return u"clgl_%1_%2_%3"_s.arg(QString::fromLatin1(kind)).arg(QCoreApplication::applicationPid()).arg(++g_counter);
}

// The initialised database every test copies.
struct Template {
    QTemporaryDir home;
    ConnectionParams params;
    QString lmkPath;
    Template()
    {
        if (testEngine() == Engine::Sqlite) {
            params.engine = Engine::Sqlite;
            params.file = QDir(home.path()).filePath(u"clgl.db"_s);
        } else {
            params = serverParams(u"clgl_tpl_%1"_s.arg(QCoreApplication::applicationPid()));
            auto admin = serverAdmin();
            admin->exec(u"DROP DATABASE IF EXISTS "_s + params.database);
            admin->exec(u"CREATE DATABASE "_s + params.database);
        }
        {
            auto db = Database::open(params);
            initDatabase(*db, {home.path(), kAdminName, kAdminPassword});
            if (testEngine() == Engine::Sqlite)
                db->exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
        }
        lmkPath = QDir(home.path()).filePath(defaultTemplateFile());
    }
    ~Template()
    {
        if (params.engine == Engine::Postgres) {
            try {
                serverAdmin()->exec(u"DROP DATABASE IF EXISTS "_s + params.database);
            } catch (...) {
            }
        }
    }
};

Template& sharedTemplate()
{
    static Template t;
    return t;
}

} // namespace

Engine testEngine()
{
    return qEnvironmentVariable("CLGL_TEST_ENGINE") == u"postgres"_s ? Engine::Postgres : Engine::Sqlite;
}

TestDatabase::TestDatabase()
{
    Template& t = sharedTemplate();
    QFile::copy(t.lmkPath, QDir(home()).filePath(defaultTemplateFile()));
    ConnectionSettings s;
    if (testEngine() == Engine::Sqlite) {
        m_params = t.params;
        m_params.file = QDir(home()).filePath(u"clgl.db"_s);
        if (!QFile::copy(t.params.file, m_params.file))
            throw DbError(u"cannot copy the test database"_s);
        s.network = false;
        s.database = u"clgl.db"_s;
    } else {
        m_params = serverParams(uniqueDbName("t"));
        serverAdmin()->exec(u"CREATE DATABASE %1 TEMPLATE %2"_s.arg(m_params.database, t.params.database));
        s.network = true;
        s.server = m_params.host + u':' + QString::number(m_params.port);
        s.login = m_params.user;
        s.password = m_params.password;
        s.database = m_params.database;
    }
    writeSetIni(home(), s);
}

TestDatabase::~TestDatabase()
{
    if (m_params.engine == Engine::Postgres) {
        try {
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
    m_tdb = std::make_unique<TestDatabase>();
    m_db = m_tdb->connect();
    m_s = std::make_unique<Session>(*m_db, m_prompt, m_clock, m_tdb->home());
    ASSERT_EQ(signIn(*m_s, kAdminName, kAdminPassword), SignInResult::Ok);
    m_prompt.clear();
}

void DbTest::TearDown()
{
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
