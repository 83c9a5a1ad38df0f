#include "support/TestDatabase.h"

#include "db/DatabaseSetup.h"
#include "session/ConnectionSettings.h"
#include "session/SignIn.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>

namespace clgl::test {

namespace {

ConnectionParams serverParams(const QString& database)
{
    ConnectionParams p;
    p.engine = Engine::Postgres;
    p.host = QStringLiteral("127.0.0.1");
    const QString spec = qEnvironmentVariable("CLGL_TEST_PG");
    for (const QString& part : spec.split(u' ', Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString k = part.left(eq), v = part.mid(eq + 1);
        if (k == QStringLiteral("host"))
            p.host = v;
        else if (k == QStringLiteral("port"))
            p.port = v.toInt();
        else if (k == QStringLiteral("user"))
            p.user = v;
        else if (k == QStringLiteral("password"))
            p.password = v;
    }
    p.database = database;
    return p;
}

std::unique_ptr<Database> serverAdmin()
{
    if (qEnvironmentVariableIsEmpty("CLGL_TEST_PG"))
        throw DbError(QStringLiteral("CLGL_TEST_PG is not set: start the test server with ./test"));
    return Database::open(serverParams(QStringLiteral("postgres")));
}

int g_counter = 0;

QString uniqueDbName(const char* kind)
{
    return QStringLiteral("clgl_%1_%2_%3")
        .arg(QString::fromLatin1(kind))
        .arg(QCoreApplication::applicationPid())
        .arg(++g_counter);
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
            params.file = QDir(home.path()).filePath(QStringLiteral("clgl.db"));
        } else {
            params = serverParams(QStringLiteral("clgl_tpl_%1").arg(QCoreApplication::applicationPid()));
            auto admin = serverAdmin();
            admin->exec(QStringLiteral("DROP DATABASE IF EXISTS ") + params.database);
            admin->exec(QStringLiteral("CREATE DATABASE ") + params.database);
        }
        {
            auto db = Database::open(params);
            initDatabase(*db, {home.path(), kAdminName, kAdminPassword});
            if (testEngine() == Engine::Sqlite)
                db->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        lmkPath = QDir(home.path()).filePath(defaultTemplateFile());
    }
    ~Template()
    {
        if (params.engine == Engine::Postgres) {
            try {
                serverAdmin()->exec(QStringLiteral("DROP DATABASE IF EXISTS ") + params.database);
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
    return qEnvironmentVariable("CLGL_TEST_ENGINE") == QStringLiteral("postgres") ? Engine::Postgres : Engine::Sqlite;
}

TestDatabase::TestDatabase()
{
    Template& t = sharedTemplate();
    QFile::copy(t.lmkPath, QDir(home()).filePath(defaultTemplateFile()));
    ConnectionSettings s;
    if (testEngine() == Engine::Sqlite) {
        m_params = t.params;
        m_params.file = QDir(home()).filePath(QStringLiteral("clgl.db"));
        if (!QFile::copy(t.params.file, m_params.file))
            throw DbError(QStringLiteral("cannot copy the test database"));
        s.network = false;
        s.database = QStringLiteral("clgl.db");
    } else {
        m_params = serverParams(uniqueDbName("t"));
        serverAdmin()->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_params.database, t.params.database));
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
            serverAdmin()->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_params.database));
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
        m_params.file = QDir(home()).filePath(QStringLiteral("clgl.db"));
    } else {
        m_params = serverParams(uniqueDbName("e"));
        serverAdmin()->exec(QStringLiteral("CREATE DATABASE ") + m_params.database);
    }
}

EmptyDatabase::~EmptyDatabase()
{
    if (m_params.engine == Engine::Postgres) {
        try {
            serverAdmin()->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_params.database));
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
