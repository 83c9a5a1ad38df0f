#include "session/ConnectionSettings.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace clgl::test {

TEST(SettingsEncoding, RoundTripsAndStaysInItsAlphabet)
{
    for (const QString& v : {QStringLiteral("192.168.0.10"), QStringLiteral("sa"), QStringLiteral("p@ss;w=rd"),
                             QStringLiteral("材料库.db"), QString()}) {
        SCOPED_TRACE(v.toStdString());
        const QString e = encodeset(v);
        EXPECT_EQ(decodeset(e), v);
        EXPECT_EQ(e.size() % 2, 0);
        for (QChar c : e) {
            EXPECT_TRUE(c >= u'A' && c <= u'P');
            EXPECT_NE(c, u'S');
            EXPECT_NE(c, u'R');
            EXPECT_NE(c, u'V');
        }
        EXPECT_FALSE(e.contains(QStringLiteral("SERVER")));
    }
}

TEST(SettingsEncoding, NumbersOddLengthsAndForeignLetters)
{
    EXPECT_EQ(decodeset(QStringLiteral("1433")), QStringLiteral("1433")); // a plain number stays
    EXPECT_EQ(decodeset(QStringLiteral("ABC")), QString());               // odd length
    EXPECT_EQ(decodeset(QStringLiteral("AZ")), QString());                // not in the alphabet
    EXPECT_EQ(decodeset(QStringLiteral("abcd")), QString());
}

TEST(SettingsFile, KindAndValuesAsTheReaderSeesThem)
{
    ConnectionSettings local;
    local.network = false;
    local.database = QStringLiteral("clgl.db");
    local.password = QStringLiteral("secret");
    // An Access line never selects the network kind, whatever its values encode to.
    for (const QString& v : {QStringLiteral("server"), QStringLiteral("SERVER"), QStringLiteral("x")}) {
        local.database = v;
        EXPECT_FALSE(parseConnection(connectionLine(local), QStringLiteral("1")).network);
        EXPECT_FALSE(settingsWindowSeesNetwork(connectionLine(local)));
    }
    ConnectionSettings net;
    net.server = QStringLiteral("10.0.0.5:5433");
    net.login = QStringLiteral("Sa");
    net.password = QStringLiteral("MixedCase");
    net.database = QStringLiteral("clgl");
    const ConnectionSettings back = parseConnection(connectionLine(net), QStringLiteral(" 1 "));
    EXPECT_TRUE(back.network);
    EXPECT_TRUE(back.csMode);
    EXPECT_EQ(back.server, net.server);
    EXPECT_EQ(back.login, net.login);
    EXPECT_EQ(back.password, net.password);
    EXPECT_EQ(back.database, net.database);
    // plain numbers are used unchanged
    const ConnectionSettings plain =
        parseConnection(QStringLiteral("driver={SQL server};server=1;uid=2;pwd=3;database=4"), QStringLiteral("0"));
    EXPECT_EQ(plain.server, QStringLiteral("1"));
    EXPECT_EQ(plain.password, QStringLiteral("3"));
    EXPECT_FALSE(plain.csMode);
    const ConnectionParams p = connectionParams(net, QStringLiteral("/tmp"));
    EXPECT_EQ(p.engine, Engine::Postgres);
    EXPECT_EQ(p.host, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(p.port, 5433);
}

TEST(SettingsFile, WrittenForItsOwnerOnlyAndReadBack)
{
    QTemporaryDir home;
    ConnectionSettings s;
    s.server = QStringLiteral("db.site");
    s.login = QStringLiteral("clgl");
    s.password = QStringLiteral("pw");
    s.database = QStringLiteral("materials");
    ASSERT_TRUE(writeSetIni(home.path(), s));
    EXPECT_EQ(readSetIni(home.path()).value(), s);
    const QFileInfo fi(setIniPath(home.path()));
    EXPECT_EQ(fi.permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    QFile f(setIniPath(home.path()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_FALSE(text.contains(QStringLiteral("pw;"))); // the password does not stand in the clear
    EXPECT_TRUE(text.startsWith(QStringLiteral("driver={SQL server};server=")));
}

TEST(ConnectDb, MissingSettingsAndBadConnection)
{
    QTemporaryDir home;
    ScriptedPrompter p;
    EXPECT_EQ(connectdb(home.path(), p), nullptr);
    EXPECT_EQ(p.texts(), QStringList{QStringLiteral("提示:没有找到连接配套文件,请重新设置")});

    ConnectionSettings s;
    s.network = false;
    s.database = QStringLiteral("missing.db");
    ASSERT_TRUE(writeSetIni(home.path(), s));
    p.clear();
    EXPECT_EQ(connectdb(home.path(), p), nullptr);
    ASSERT_EQ(p.texts().size(), 1);
    EXPECT_TRUE(p.texts().first().startsWith(QStringLiteral("无法连接!错误提示:")));
}

class ConnectDbTest : public DbTest {};

TEST_F(ConnectDbTest, OpensTheDatabaseNamedBySetIni)
{
    ScriptedPrompter p;
    auto db = connectdb(m_tdb->home(), p);
    ASSERT_NE(db, nullptr) << p.lastText().toStdString();
    EXPECT_EQ(db->engine(), testEngine());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM stqx")).toInt(), 1);
    // the work tables are private to each connection
    db->exec(QStringLiteral("INSERT INTO dtmx (code) VALUES ('x')"));
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM dtmx")).toInt(), 0);
}

} // namespace clgl::test
