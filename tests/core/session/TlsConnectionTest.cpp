// The network kind over TLS: a throw-away server on loopback with a self-signed certificate for the name
// "localhost", reached through set.ini and tls.ini as a seat reaches it.
#include "session/ConnectionSettings.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace clgl::test {

namespace {

// Runs a program to completion, waiting up to 120 seconds, and returns its trimmed standard
// output. A crash or a non-zero exit throws a runtime_error carrying the program and its standard
// error, which stops the suite setup.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error((program + u": "_s + QString::fromUtf8(p.readAllStandardError())).toStdString());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A self-signed certificate (its own root) for one name, and its key.
void selfSigned(const QString& dir, const QString& base, const QString& name)
{
    // Writes base.key and base.crt into dir. -nodes leaves the key unencrypted so the server can
    // load it without a passphrase, the certificate lasts two days, and the name goes in both as
    // CN and as a DNS subjectAltName, which hostname checks read.
    run(u"openssl"_s, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-days"_s, u"2"_s, u"-subj"_s,
                       u"/CN="_s + name, u"-addext"_s, u"subjectAltName=DNS:"_s + name, u"-keyout"_s,
                       QDir(dir).filePath(base + u".key"_s), u"-out"_s, QDir(dir).filePath(base + u".crt"_s)});
}

// The checkout's script that starts a throw-away server: found above the test binary's folder.
QString serverScript()
{
    // Walks up from the binary's folder one level at a time; the loop stops before it checks the
    // root itself.
    for (QDir d(QCoreApplication::applicationDirPath()); !d.isRoot(); d.cdUp()) {
        if (QFile::exists(d.filePath(u"scripts/pg-test-server.sh"_s)))
            return d.filePath(u"scripts/pg-test-server.sh"_s);
    }
    throw std::runtime_error("scripts/pg-test-server.sh not found above the test binary");
}

class TlsServer : public ::testing::Test {
protected:
    // Runs once for the whole suite, so every test shares one server and one set of certificates.
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        // The server runs as its own user, which must reach its folder inside this one.
        QFile::setPermissions(s_dir->path(), QFile::permissions(s_dir->path()) | QFile::ExeOther | QFile::ExeGroup);
        selfSigned(s_dir->path(), u"server"_s, u"localhost"_s);
        // It carries the same name but its own key, so it cannot vouch for the server's
        // certificate.
        selfSigned(s_dir->path(), u"stranger"_s, u"localhost"_s);
        // Spreads parallel runs over ports 56700 to 57199: a process id of 12345 gives 12345 % 500
        // = 345, so port 57045.
        const QString port = QString::number(56700 + QCoreApplication::applicationPid() % 500);
        // The script prints the connection details as space-separated key=value pairs, which are
        // kept in s_spec for spec() to read.
        s_spec = run(serverScript(), {u"start"_s, server(), port, QDir(s_dir->path()).filePath(u"server.crt"_s),
                                      QDir(s_dir->path()).filePath(u"server.key"_s)});
    }
    static void TearDownTestSuite()
    {
        // Stops the server before its folder is deleted, because the server's own folder sits
        // under s_dir.
        run(serverScript(), {u"stop"_s, server()});
        s_dir.reset();
    }
    static QString server() { return QDir(s_dir->path()).filePath(u"pg"_s); }
    // Returns the value after the first part that starts with "key=", or an empty string when the
    // key is absent; for "port=5433 user=t", spec("port") gives "5433".
    static QString spec(const QString& key)
    {
        for (const QString& part : s_spec.split(u' ')) {
            if (part.startsWith(key + u'='))
                return part.mid(key.size() + 1);
        }
        return {};
    }

    // A program folder whose set.ini names the server by `host` and whose tls.ini holds `tls`, the
    // certificates beside it.
    ConnectionParams seat(const QString& host, const QString& tls)
    {
        ConnectionSettings s;
        s.server = host + u':' + spec(u"port"_s);
        s.login = spec(u"user"_s);
        s.password = spec(u"password"_s);
        s.database = u"postgres"_s;
        EXPECT_TRUE(writeSetIni(m_home.path(), s));
        for (const QString& f : {u"server.crt"_s, u"stranger.crt"_s})
            QFile::copy(QDir(s_dir->path()).filePath(f), QDir(m_home.path()).filePath(f));
        QFile f(tlsIniPath(m_home.path()));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tls.toUtf8());
        f.close();
        // Reads set.ini back and builds the parameters from it, so each test connects through the
        // same files a seat uses rather than through the struct filled above.
        return connectionParams(*readSetIni(m_home.path()), m_home.path());
    }

    // A fresh folder for each test; every call to seat overwrites its set.ini and tls.ini.
    QTemporaryDir m_home;
    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline QString s_spec;
};

} // namespace

TEST_F(TlsServer, VerifiesTheServerWhenAsked)
{
    struct Case {
        const char* what;
        QString host;
        QString tls;
        bool connects;
    };
    const Case cases[] = {
        {"its own root, its own name", u"localhost"_s, u"sslmode=verify-full\nsslrootcert=server.crt\n"_s, true},
        {"a name the certificate does not hold", u"127.0.0.1"_s, u"sslmode=verify-full\nsslrootcert=server.crt\n"_s,
         false},
        {"a root that did not sign it", u"localhost"_s, u"# head office\nsslmode=verify-ca\nsslrootcert=stranger.crt"_s,
         false},
        {"a misspelt key", u"localhost"_s, u"sslmdoe=verify-full\nsslrootcert=server.crt\n"_s, false},
        {"an unknown mode", u"localhost"_s, u"sslmode=verify\nsslrootcert=server.crt\n"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ConnectionParams p = seat(c.host, c.tls);
        if (!c.connects) {
            EXPECT_THROW(Database::open(p), DbError);
            continue;
        }
        auto db = Database::open(p);
        // pg_stat_ssl reports whether this backend's own connection is encrypted.
        EXPECT_TRUE(db->scalar(u"SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()"_s).toBool());
        // The session's settings came with the connection.
        EXPECT_EQ(db->scalar(u"SHOW client_min_messages"_s).toString(), u"warning"_s);
    }
}

TEST_F(TlsServer, RefusedCertificateSaysWhy)
{
    const ConnectionParams p = seat(u"127.0.0.1"_s, u"sslmode=verify-full\nsslrootcert=server.crt\n"_s);
    try {
        Database::open(p);
        FAIL() << "connected to a server whose certificate names another host";
    } catch (const DbError& e) {
        // The message starts with a fixed lead-in and names the host that was refused.
        EXPECT_TRUE(e.message().startsWith(u"无法连接数据库。"_s)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(u"127.0.0.1"_s)) << e.message().toStdString();
    }
}

} // namespace clgl::test
