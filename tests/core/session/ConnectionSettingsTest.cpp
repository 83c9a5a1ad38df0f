/*
 * Checks the settings codec and the settings file. encodeset and decodeset must round-trip values
 * within a fixed letter alphabet. parseConnection must read a connection line as network or local
 * settings, and connectionParams must map it to engine, host and port. writeSetIni must write an
 * owner-only file that readSetIni reads back. connectdb must report a missing or unusable settings
 * file with one message, and it opens the fixture's database through its own settings file.
 */
#include "session/ConnectionSettings.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace clgl::test {

TEST(SettingsEncoding, RoundTripsAndStaysInItsAlphabet)
{
    // The values include the separators the line format uses (; and =), non-Latin text and the
    // null string. Each must decode back unchanged.
    for (const QString& v : {u"192.168.0.10"_s, u"sa"_s, u"p@ss;w=rd"_s, u"材料库.db"_s, QString()}) {
        SCOPED_TRACE(v.toStdString());
        const QString e = encodeset(v);
        EXPECT_EQ(decodeset(e), v);
        // The output uses only the sixteen letters A to P, in pairs. So it can never contain S, R
        // or V, and so can never spell SERVER.
        EXPECT_EQ(e.size() % 2, 0);
        for (QChar c : e) {
            EXPECT_TRUE(c >= u'A' && c <= u'P');
            EXPECT_NE(c, u'S');
            EXPECT_NE(c, u'R');
            EXPECT_NE(c, u'V');
        }
        EXPECT_FALSE(e.contains(u"SERVER"_s));
    }
}

TEST(SettingsEncoding, NumbersOddLengthsAndForeignLetters)
{
    // decodeset passes a plain number through. Odd length, or any letter outside A to P (lower
    // case included), gives an empty string rather than a partial decode.
    EXPECT_EQ(decodeset(u"1433"_s), u"1433"_s); // a plain number stays
    EXPECT_EQ(decodeset(u"ABC"_s), QString());  // odd length
    EXPECT_EQ(decodeset(u"AZ"_s), QString());   // not in the alphabet
    EXPECT_EQ(decodeset(u"abcd"_s), QString());
}

TEST(SettingsFile, KindAndValuesAsTheReaderSeesThem)
{
    ConnectionSettings local;
    local.network = false;
    local.database = u"clgl.db"_s;
    local.password = u"secret"_s;
    // An Access line never selects the network kind, whatever its values encode to.
    for (const QString& v : {u"server"_s, u"SERVER"_s, u"x"_s}) {
        // The database value is set to words that look like the network keyword in either case.
        local.database = v;
        EXPECT_FALSE(parseConnection(connectionLine(local), u"1"_s).network);
        EXPECT_FALSE(settingsWindowSeesNetwork(connectionLine(local)));
    }
    ConnectionSettings net;
    net.server = u"10.0.0.5:5433"_s;
    net.login = u"Sa"_s;
    net.password = u"MixedCase"_s;
    net.database = u"clgl"_s;
    // The second argument " 1 " still turns csMode on, so it is read with its spaces trimmed; "0"
    // leaves csMode off.
    const ConnectionSettings back = parseConnection(connectionLine(net), u" 1 "_s);
    EXPECT_TRUE(back.network);
    EXPECT_TRUE(back.csMode);
    EXPECT_EQ(back.server, net.server);
    EXPECT_EQ(back.login, net.login);
    // A mixed-case login and password come back exactly, so the parsing keeps the case of values.
    EXPECT_EQ(back.password, net.password);
    EXPECT_EQ(back.database, net.database);
    // plain numbers are used unchanged
    const ConnectionSettings plain = parseConnection(u"driver={SQL server};server=1;uid=2;pwd=3;database=4"_s, u"0"_s);
    EXPECT_EQ(plain.server, u"1"_s);
    EXPECT_EQ(plain.password, u"3"_s);
    EXPECT_FALSE(plain.csMode);
    const ConnectionParams p = connectionParams(net, u"/tmp"_s);
    EXPECT_EQ(p.engine, Engine::Postgres);
    // A "host:port" server is split into host and port, and network settings select the Postgres
    // engine.
    EXPECT_EQ(p.host, u"10.0.0.5"_s);
    EXPECT_EQ(p.port, 5433);
}

TEST(SettingsFile, WrittenForItsOwnerOnlyAndReadBack)
{
    QTemporaryDir home;
    ConnectionSettings s;
    s.server = u"db.site"_s;
    s.login = u"clgl"_s;
    s.password = u"pw"_s;
    s.database = u"materials"_s;
    ASSERT_TRUE(writeSetIni(home.path(), s));
    // The file read back compares equal to the settings written.
    EXPECT_EQ(readSetIni(home.path()).value(), s);
    const QFileInfo fi(setIniPath(home.path()));
    // No group or other read or write bit is set.
    EXPECT_EQ(fi.permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    QFile f(setIniPath(home.path()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // "pw;" would be the plain password followed by the field separator.
    EXPECT_FALSE(text.contains(u"pw;"_s)); // the password does not stand in the clear
    EXPECT_TRUE(text.startsWith(u"driver={SQL server};server="_s));
}

TEST(ConnectDb, MissingSettingsAndBadConnection)
{
    QTemporaryDir home;
    ScriptedPrompter p;
    EXPECT_EQ(connectdb(home.path(), p), nullptr);
    // With no settings file, connectdb returns null and shows only this message.
    EXPECT_EQ(p.texts(), QStringList{u"提示:没有找到连接配套文件,请重新设置"_s});

    ConnectionSettings s;
    s.network = false;
    s.database = u"missing.db"_s;
    ASSERT_TRUE(writeSetIni(home.path(), s));
    // The prompter is cleared so only the failed connection's message is counted.
    p.clear();
    EXPECT_EQ(connectdb(home.path(), p), nullptr);
    ASSERT_EQ(p.texts().size(), 1);
    EXPECT_TRUE(p.texts().first().startsWith(u"无法连接!错误提示:"_s));
}

class ConnectDbTest : public DbTest {};

TEST_F(ConnectDbTest, OpensTheDatabaseNamedBySetIni)
{
    ScriptedPrompter p;
    auto db = connectdb(m_tdb->home(), p);
    ASSERT_NE(db, nullptr) << p.lastText().toStdString();
    EXPECT_EQ(db->engine(), testEngine());
    // The fixture's stqx holds exactly one row.
    EXPECT_EQ(db->scalar(u"SELECT count(*) FROM stqx"_s).toInt(), 1);
    // the work tables are private to each connection
    db->exec(u"INSERT INTO dtmx (code) VALUES ('x')"_s);
    // The row inserted through the new connection is not counted on the fixture's connection.
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM dtmx"_s).toInt(), 0);
}

} // namespace clgl::test
