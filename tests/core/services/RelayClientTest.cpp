/*
 * Tests the relay client, which sends queries as UTF-16LE text messages over TCP and reads
 * persisted-recordset XML answers. When the relay is off, slow, sends something broken or drops
 * the connection, the client falls back to its direct database connection. A local fake server
 * runs each query on its own connection to the same test database and can answer late, send
 * malformed or oversized text, or abort the socket. The server also sends the user list that
 * switches the client on, and notices. The tests compare relayed rows with direct rows and check
 * that stray or late answers never satisfy a later query. The statement renderer and the recordset
 * reader are also tested on their own.
 */
#include "services/RelayClient.h"
#include "services/RelayRecordset.h"
#include "services/RelayStatement.h"
#include "stock/StockQueries.h"
#include "support/TestDatabase.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace clgl::test {

namespace {

// Separator between a message's kind letter and its body, used in the P greeting, the user list,
// notices and d requests.
const QChar kSep(1);

// Writes each UTF-16 code unit low byte first, the encoding used in both directions; a character
// outside the BMP comes out as its two surrogates in order.
QByteArray utf16le(const QString& s)
{
    QByteArray b;
    for (QChar c : s) {
        b += char(c.unicode() & 0xff);
        b += char(c.unicode() >> 8);
    }
    return b;
}

// Escapes the characters that could end or break a quoted attribute value; '>' is left as is,
// which XML allows inside attribute values.
QString xmlEscape(const QString& s)
{
    QString out = s;
    out.replace(u'&', u"&amp;"_s).replace(u'<', u"&lt;"_s).replace(u'\'', u"&apos;"_s).replace(u'"', u"&quot;"_s);
    return out;
}

// Rows as a persisted recordset.
QString recordsetXml(const std::vector<Row>& rows, const QStringList& columns)
{
    QString x = u"<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-"
                "00AA00C14882' xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>\n"
                "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>\n"_s;
    // Each column's type comes from the first non-null value in any row: a double gives float, an
    // int or 64-bit int gives int, and anything else gives string. A column that is null in every
    // row stays string.
    for (const QString& c : columns) {
        QString type = u"string"_s;
        for (const Row& r : rows) {
            const QVariant v = r.value(c);
            if (v.isNull())
                continue;
            type = v.typeId() == QMetaType::Double                                       ? u"float"_s
                   : (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) ? u"int"_s
                                                                                         : u"string"_s;
            break;
        }
        x += u"<s:AttributeType name='%1'><s:datatype dt:type='%2'/></s:AttributeType>\n"_s.arg(c, type);
    }
    x += u"</s:ElementType></s:Schema>\n<rs:data>\n"_s;
    for (const Row& r : rows) {
        x += u"<z:row"_s;
        for (const QString& c : columns) {
            // A null is written by leaving the attribute off; the reader test below expects a
            // missing attribute to come back null.
            if (!r.value(c).isNull())
                x += u" %1='%2'"_s.arg(c, xmlEscape(r.value(c).toString()));
        }
        x += u"/>\n"_s;
    }
    return x + u"</rs:data>\n</xml>"_s;
}

// A relay server for the tests: answers "d" messages by running the statement on its own connection,
// in pieces split at odd byte offsets; other behaviours on demand.
class TestRelayServer {
public:
    // Answer replies in pieces, Late replies after 1500 ms on the same socket, Malformed sends
    // unclosed elements, Oversized sends a long body with no end, and Drop aborts the socket.
    enum class Mode { Answer, Late, Malformed, Oversized, Drop };

    explicit TestRelayServer(std::unique_ptr<Database> db)
        : m_db(std::move(db))
    {
        // Port 0 lets the system pick a free port, which the client learns through port().
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // Every connection is kept, so connections() counts each reconnect the client makes,
            // and the newest is the one sendPieces writes to.
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                m_clients << s;
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { read(s); });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    void setMode(Mode m) { m_mode = m; }
    QStringList received() const { return m_received; }
    // Only query messages, which start with d; the greeting and any other traffic stay in
    // received() alone.
    QStringList requests() const { return m_received.filter(QRegularExpression(u"^d"_s)); }
    int connections() const { return int(m_clients.size()); }

    // To the newest client: raw text, in pieces of the given byte sizes.
    void sendPieces(const QString& text, const QList<int>& sizes = {})
    {
        // Sizes are byte counts, so an odd size splits a character across two writes; the short
        // spin between pieces lets the client read each piece on its own.
        QTcpSocket* s = m_clients.last();
        const QByteArray bytes = utf16le(text);
        qsizetype at = 0;
        for (int size : sizes) {
            s->write(bytes.mid(at, size));
            s->flush();
            at += size;
            spin(15);
        }
        s->write(bytes.mid(at));
        s->flush();
    }
    // Sends a single n message whose entries each begin with n|: names A and B give n, the
    // separator, then n|An|B.
    void sendUsers(const QStringList& names) { sendPieces(u"n"_s + kSep + u"n|"_s + names.join(u"n|"_s)); }

    // Runs a nested event loop for the given milliseconds so socket and timer events are delivered
    // while a test waits.
    static void spin(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

private:
    // Keeps bytes per socket and decodes only whole two-byte units, so an odd trailing byte waits
    // for its partner. Each read is recorded as one message, so a message split across reads is
    // recorded in pieces.
    void read(QTcpSocket* s)
    {
        QByteArray& buf = m_buffers[s];
        buf += s->readAll();
        QString text;
        for (qsizetype i = 0; i + 1 < buf.size(); i += 2)
            text += QChar(ushort(uchar(buf[i]) | (uchar(buf[i + 1]) << 8)));
        // Removes two bytes per decoded unit, leaving at most one byte behind.
        buf.remove(0, text.size() * 2);
        if (text.isEmpty())
            return;
        m_received << text;
        if (!text.startsWith(u'd'))
            return;
        // Everything after the first |, which drops the request's kind letter, separator and
        // leading number.
        const QString sql = text.section(u'|', 1);
        switch (m_mode) {
        case Mode::Drop:
            s->abort();
            return;
        case Mode::Late:
            // Answers long after the client gave up, on the connection the query came in.
            QTimer::singleShot(1500, s, [this, s, sql] {
                if (s->state() == QAbstractSocket::ConnectedState)
                    s->write(utf16le(answer(sql)));
            });
            return;
        case Mode::Malformed:
            // The elements are never closed, so the reader must report broken XML.
            s->write(utf16le(u"<xml><s:Schema><rs:data><z:row a='1'></xml>"_s));
            return;
        case Mode::Oversized:
            // Never closed, and larger than the maximum answer size the test sets, so the client
            // must refuse it on size.
            s->write(utf16le(u"<xml>"_s + QString(5000, u'x')));
            return;
        case Mode::Answer: {
            // Odd offsets, one of them inside the end marker.
            const QByteArray bytes = utf16le(answer(sql));
            // A cut is skipped unless it lies past the previous cut and before the end, so a short
            // answer still goes out whole. The last cut falls 7 bytes before the end, an odd
            // count, so it lands inside the end marker and also splits a character.
            const qsizetype cuts[] = {1, 77, 333, bytes.size() - 7};
            qsizetype at = 0;
            for (qsizetype cut : cuts) {
                if (cut <= at || cut >= bytes.size())
                    continue;
                s->write(bytes.mid(at, cut - at));
                s->flush();
                at = cut;
                spin(10);
            }
            s->write(bytes.mid(at));
            return;
        }
        }
    }
    QString answer(const QString& sql)
    {
        // Column names are lowercased, so the recordset uses the same names whatever case the
        // engine reports.
        QSqlQuery q = m_db->exec(sql);
        QStringList columns;
        for (int i = 0; i < q.record().count(); ++i)
            columns << q.record().fieldName(i).toLower();
        std::vector<Row> rows;
        while (q.next()) {
            Row r;
            for (int i = 0; i < columns.size(); ++i)
                r.insert(columns[i], q.value(i));
            rows.push_back(r);
        }
        return recordsetXml(rows, columns);
    }

    std::unique_ptr<Database> m_db;
    QTcpServer m_server;
    QList<QTcpSocket*> m_clients;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QStringList m_received;
    Mode m_mode = Mode::Answer;
};

// Flattens each row to key=value pairs joined by ';', with a null written as <null>, so relayed
// and direct results compare as plain string lists that still tell null apart.
QStringList texts(const std::vector<Row>& rows)
{
    QStringList out;
    for (const Row& r : rows) {
        QStringList values;
        for (auto it = r.cbegin(); it != r.cend(); ++it)
            values << it.key() + u'=' + (it.value().isNull() ? u"<null>"_s : it.value().toString());
        out << values.join(u';');
    }
    return out;
}

} // namespace

// Starts a fake relay on a second connection to the same test database, so relayed and direct
// reads see the same rows. It then starts a client with a short timeout and waits until the
// client's first message has reached the server.
class RelayClientTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // One note contains a quote and one is NULL, so escaping and null handling are exercised
        // by every query.
        m_db->exec(u"INSERT INTO ck (id, name, note) VALUES (1, '一号库', 'it''s'), (2, '二号库', NULL)"_s);
        m_server = std::make_unique<TestRelayServer>(m_tdb->connect());
        m_client = std::make_unique<RelayClient>(u"127.0.0.1"_s, m_server->port(), u"张三"_s, m_prompt);
        // Short enough that the Late mode's 1500 ms reply always arrives after the client has
        // given up.
        m_client->setTimeout(1);
        QObject::connect(m_client.get(), &RelayClient::notice, [this](const QString& t) { m_notices << t; });
        ASSERT_TRUE(m_client->start());
        waitFor([this] { return !m_server->received().isEmpty(); });
    }
    // Spins the event loop until the condition holds or 3 seconds pass; callers check afterwards,
    // so a timeout shows up as a failed expectation rather than a hang.
    void waitFor(const std::function<bool()>& done)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 3000)
            TestRelayServer::spin(10);
    }
    // The client is switched on only by a user list arriving from the server.
    void switchOn()
    {
        m_server->sendUsers({u"张三"_s, u"李四"_s});
        waitFor([this] { return m_client->isOn(); });
        ASSERT_TRUE(m_client->isOn());
    }
    std::vector<Row> query() { return relayedRows(*m_db, m_client.get(), m_sql, m_binds); }

    const QString m_sql = u"SELECT id, name, note FROM ck WHERE id >= :low AND name <> :n ORDER BY id"_s;
    // The second value holds a quote and SQL text, so the relayed request shows whether it was
    // rendered as one escaped literal.
    const QVariantMap m_binds{{u"low"_s, 1}, {u"n"_s, u"x'; DROP TABLE ck; --"_s}};
    std::unique_ptr<TestRelayServer> m_server;
    std::unique_ptr<RelayClient> m_client;
    QStringList m_notices;
};

TEST_F(RelayClientTest, QueriesGoDirectUntilTheUserListThenThroughTheRelay)
{
    // The client's first message is the P greeting carrying its user name.
    EXPECT_EQ(m_server->received().value(0), u"P"_s + kSep + u"张三"_s);
    const QStringList direct = texts(m_db->rows(m_sql, m_binds));
    ASSERT_EQ(direct.size(), 2);

    // Before any user list the client is off and reads directly, so the server gets no d request.
    EXPECT_FALSE(m_client->isOn());
    EXPECT_EQ(texts(query()), direct);
    EXPECT_TRUE(m_server->requests().isEmpty());

    switchOn();
    EXPECT_EQ(m_client->users(), (QStringList{u"张三"_s, u"李四"_s}));
    EXPECT_EQ(texts(query()), direct);
    ASSERT_EQ(m_server->requests().size(), 1);
    EXPECT_TRUE(m_server->requests()[0].startsWith(u"d"_s + kSep + u"1|SELECT"_s));
    // The quote in the bound value is doubled inside one literal, so the whole value stays a
    // string.
    EXPECT_TRUE(m_server->requests()[0].contains(u"'x''; DROP TABLE ck; --'"_s));
    EXPECT_TRUE(m_prompt.records().empty());

    // A notice, split inside a character, is shown as its plain text.
    m_server->sendPieces(u"t"_s + kSep + u"<b>今晚停机维护</b>|admin"_s, {3});
    waitFor([this] { return !m_notices.isEmpty(); });
    EXPECT_EQ(m_notices, QStringList{u"<b>今晚停机维护</b>"_s});
}

TEST_F(RelayClientTest, TimeOutRunsDirectAndTheLateAnswerIsNeverTaken)
{
    switchOn();
    m_server->setMode(TestRelayServer::Mode::Late);
    const QStringList direct = texts(m_db->rows(m_sql, m_binds));
    // The late reply does not hold up the result: after the timeout the query is answered from the
    // database.
    EXPECT_EQ(texts(query()), direct);
    EXPECT_EQ(m_server->requests().size(), 1);
    // The client started a new connection; the late answer arrives on the old one and is lost with it.
    waitFor([this] { return m_server->connections() == 2; });
    EXPECT_EQ(m_server->connections(), 2);
    m_server->setMode(TestRelayServer::Mode::Answer);
    // Row 2 is deleted while the stale reply, which still has two rows, is on its way; had it been
    // taken, the next query would return two rows instead of one.
    m_db->exec(u"DELETE FROM ck WHERE id = 2"_s);
    // Longer than the 1500 ms delay, so the late reply has been sent before the next query.
    TestRelayServer::spin(1700);
    switchOn();
    EXPECT_EQ(query().size(), 1u);
}

// An answer nobody waits for (a query's late answer on the connection in use) drops that connection, so
// it can never be taken for the answer of the next query.
TEST_F(RelayClientTest, AnAnswerNobodyAskedForIsNeverTakenForTheNextQuery)
{
    switchOn();
    const int before = m_server->connections();
    const QStringList columns{u"id"_s, u"name"_s, u"note"_s};
    // A recordset nobody asked for, sent in three pieces; the client drops that connection and
    // opens a new one, which also switches it off.
    m_server->sendPieces(recordsetXml({Row{{u"id"_s, 99}, {u"name"_s, u"迟到的"_s}, {u"note"_s, QVariant()}}}, columns),
                         {5, 101});
    waitFor([&] { return m_server->connections() == before + 1; });
    EXPECT_EQ(m_server->connections(), before + 1);
    EXPECT_FALSE(m_client->isOn());
    switchOn();
    const QStringList direct = texts(m_db->rows(m_sql, m_binds));
    EXPECT_EQ(texts(query()), direct);
    // Exactly one request was made, so the pushed recordset was not taken as its answer.
    EXPECT_EQ(m_server->requests().size(), 1);
    // An answer nobody asked for is handled without any prompt.
    EXPECT_TRUE(m_prompt.records().empty());
}

TEST_F(RelayClientTest, RefusedAnswersAndDroppedConnectionsFallBackToTheDatabase)
{
    const QStringList direct = texts(m_db->rows(m_sql, m_binds));
    // A cap on an answer's size, below the size of the Oversized reply.
    m_client->setMaxAnswer(4000);
    for (auto mode : {TestRelayServer::Mode::Malformed, TestRelayServer::Mode::Oversized}) {
        switchOn();
        m_server->setMode(mode);
        m_prompt.clear();
        EXPECT_EQ(texts(query()), direct);
        EXPECT_FALSE(m_client->isOn());
        // The program's own sentence, then the reason, in Chinese.
        EXPECT_TRUE(m_prompt.lastText().startsWith(u"数据服务器送来的数据无法读取"_s))
            << m_prompt.lastText().toStdString();
        // No run of three Latin letters, so no English text from the XML reader reaches the
        // message.
        EXPECT_FALSE(m_prompt.lastText().contains(QRegularExpression(u"[A-Za-z]{3}"_s)));
        // Waits for the client's next greeting, so the next round starts on its new connection.
        waitFor([this] { return m_server->received().last().startsWith(u'P'); });
    }
    switchOn();
    m_server->setMode(TestRelayServer::Mode::Drop);
    EXPECT_EQ(texts(query()), direct);
    waitFor([this] { return !m_client->isOn(); });
    EXPECT_FALSE(m_client->isOn());
    // Once the client is off it sends nothing more, so the request count stays where it was.
    const qsizetype asked = m_server->requests().size();
    EXPECT_EQ(texts(query()), direct);
    EXPECT_EQ(m_server->requests().size(), asked); // off: nothing more reaches the relay
}

// Placeholders of the form :name become literals: numbers bare, strings quoted with each quote
// doubled (O'Neil becomes 'O''Neil'), dates quoted in ISO form, null as NULL. Placeholders inside
// quotes or double quotes, and :: casts, are left alone; a backslash is kept as it is and only the
// quote is doubled.
TEST(RelayStatement, RendersBoundValuesAsLiterals)
{
    const struct {
        const char* sql;
        QVariantMap binds;
        const char16_t* expected;
    } cases[] = {
        {"SELECT * FROM t WHERE a = :a AND b = :b",
         {{u"a"_s, 5}, {u"b"_s, u"O'Neil"_s}},
         u"SELECT * FROM t WHERE a = 5 AND b = 'O''Neil'"},
        {"SELECT ':a' || \":a\" FROM t WHERE d = :d",
         {{u"d"_s, QDate(2026, 8, 27)}},
         u"SELECT ':a' || \":a\" FROM t WHERE d = '2026-08-27'"},
        {"SELECT x::text FROM t WHERE v = :v AND n IS :n",
         {{u"v"_s, 1.5}, {u"n"_s, QVariant()}},
         u"SELECT x::text FROM t WHERE v = 1.5 AND n IS NULL"},
        {"SELECT :s", {{u"s"_s, u"a\\'; --"_s}}, u"SELECT 'a\\''; --'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(renderStatement(QString::fromUtf8(c.sql), c.binds), QString::fromUtf16(c.expected));
    }
    // A placeholder with no value, a NaN, and a byte array cannot be rendered and throw
    // invalid_argument.
    EXPECT_THROW(renderStatement(u"SELECT :missing"_s, {}), std::invalid_argument);
    EXPECT_THROW(renderStatement(u"SELECT :v"_s, {{u"v"_s, qQNaN()}}), std::invalid_argument);
    EXPECT_THROW(renderStatement(u"SELECT :v"_s, {{u"v"_s, QByteArray("x")}}), std::invalid_argument);
}

TEST(RelayRecordsetReader, RefusesDtdsEntitiesAndBrokenXml)
{
    QString error;
    // Round trip through the fake server's encoder: the escaped ampersand comes back as the plain
    // character, and the missing attribute comes back null.
    const auto rows = RelayRecordset::parse(
        recordsetXml({Row{{u"id"_s, 1}, {u"name"_s, u"a&b"_s}}, Row{{u"id"_s, 2}, {u"name"_s, QVariant()}}},
                     {u"id"_s, u"name"_s}),
        &error);
    ASSERT_TRUE(rows) << error.toStdString();
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].value(u"name"_s).toString(), u"a&b"_s);
    EXPECT_EQ((*rows)[0].value(u"id"_s).toLongLong(), 1);
    EXPECT_TRUE((*rows)[1].value(u"name"_s).isNull());

    // Each is refused: a DTD declaring an entity, a reference to an entity, an attribute the
    // schema never declared, an unclosed document, and text that is not XML. In every case the
    // error must be free of English words.
    for (const char* bad : {"<!DOCTYPE xml [<!ENTITY e 'boom'>]><xml><rs:data/></xml>",
                            "<xml><s:AttributeType name='a'/><rs:data><z:row a='&e;'/></rs:data></xml>",
                            "<xml><s:AttributeType name='a'/><rs:data><z:row b='1'/></rs:data></xml>",
                            "<xml><s:AttributeType name='a'/><rs:data><z:row a='1'>", "not xml"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(RelayRecordset::parse(QString::fromUtf8(bad), &error));
        EXPECT_FALSE(error.contains(QRegularExpression(u"[A-Za-z]{3}"_s))) << error.toStdString();
    }
    // A prefix never declared: the reader's English text stays out of the message.
    EXPECT_FALSE(RelayRecordset::parse(u"<xml><s:Schema/><rs:data/></xml>"_s, &error));
    EXPECT_TRUE(error.startsWith(u"数据格式不正确"_s)) << error.toStdString();
    // The last argument is a size limit; the text is 111 characters against a limit of 50, so the
    // parse fails.
    EXPECT_FALSE(RelayRecordset::parse(u"<xml>"_s + QString(100, u' ') + u"</xml>"_s, &error, 50));
}

// In C/S mode the query windows' reads go through the session's relay; a read inside a save's
// transaction, or with C/S mode off, goes to the database.
TEST_F(RelayClientTest, QueryWindowsReadThroughTheSessionsRelay)
{
    switchOn();
    m_s->project.ssgc = 1;
    m_s->project.ssck = 1;
    m_s->relay = m_client.get();
    m_s->csMode = true;
    // With C/S mode on and the relay set, the stock query goes out as one d request with the
    // project's ssgc and ssck values rendered into it.
    stockRows(*m_s);
    ASSERT_EQ(m_server->requests().size(), 1);
    EXPECT_TRUE(m_server->requests()[0].contains(u"FROM kc WHERE ssgc = 1 AND ssck = 1"_s));
    {
        Transaction tx(*m_db);
        stockRows(*m_s);
    }
    m_s->csMode = false;
    stockRows(*m_s);
    // Still one request: neither the read inside the transaction nor the read with C/S mode off
    // reached the relay.
    EXPECT_EQ(m_server->requests().size(), 1);
    // Cleared before the fixture destroys the client, so the session keeps no pointer to a client
    // that is gone.
    m_s->relay = nullptr;
}

} // namespace clgl::test
