#include "services/RelayClient.h"

#include "services/RelayRecordset.h"
#include "services/RelayStatement.h"
#include "session/Prompter.h"

#include <QElapsedTimer>
#include <QEventLoop>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

const QChar kSep(1);
const QString kAnswerStart = u"<xml"_s;
const QString kAnswerEnd = u"</xml>"_s;

} // namespace

RelayClient::RelayClient(QString host, quint16 port, QString login, Prompter& prompt, QObject* parent)
    : QObject(parent)
    , m_host(std::move(host))
    , m_port(port)
    , m_login(std::move(login))
    , m_prompt(prompt)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(30);
    connect(&m_quiet, &QTimer::timeout, this, [this] {
        const QString message = m_text;
        m_text.clear();
        handleMessage(message);
    });
}

RelayClient::~RelayClient()
{
    if (m_socket)
        m_socket->abort();
}

std::pair<QString, quint16> RelayClient::hostAndPort(const QString& text, quint16 port)
{
    const QString t = text.trimmed();
    const int colon = t.lastIndexOf(u':');
    if (colon > 0 && !t.contains(u']')) {
        bool ok = false;
        const uint p = t.mid(colon + 1).toUInt(&ok);
        if (ok && p > 0 && p < 65536)
            return {t.left(colon), quint16(p)};
    }
    return {t, port};
}

void RelayClient::setOn(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    emit relayChanged(on);
}

void RelayClient::connectSocket()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
    }
    setOn(false);
    m_bytes.clear();
    m_text.clear();
    m_quiet.stop();
    m_answer.clear();
    m_inAnswer = false;
    m_complete.reset();
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, [this] { send(u"P"_s + kSep + m_login); });
    connect(m_socket, &QTcpSocket::readyRead, this, &RelayClient::received);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
        setOn(false);
        m_socket->abort();
    });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] { setOn(false); });
    m_socket->connectToHost(m_host, m_port);
}

bool RelayClient::start(int timeoutMs)
{
    connectSocket();
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(m_socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
    connect(m_socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(timeoutMs);
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        return true;
    m_socket->abort();
    m_prompt.info(u"无法连接到数据服务器,系统将直接访问数据库。"_s);
    return false;
}

void RelayClient::send(const QString& message)
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    QByteArray bytes(reinterpret_cast<const char*>(message.utf16()), message.size() * 2);
    if (QSysInfo::ByteOrder == QSysInfo::BigEndian) {
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
            std::swap(bytes[i], bytes[i + 1]);
    }
    m_socket->write(bytes);
}

void RelayClient::received()
{
    m_bytes += m_socket->readAll();
    // Only whole UTF-16 units are decoded; an odd last byte waits for the next piece.
    const qsizetype whole = m_bytes.size() & ~qsizetype(1);
    QString text;
    text.resize(whole / 2);
    for (qsizetype i = 0; i < whole / 2; ++i)
        text[i] = QChar(ushort(uchar(m_bytes[2 * i]) | (uchar(m_bytes[2 * i + 1]) << 8)));
    m_bytes.remove(0, whole);
    if (text.isEmpty())
        return;

    if (!m_inAnswer) {
        // A message has no end mark of its own: pieces that arrive close together are one message,
        // handled once the line has been quiet for a moment, unless an answer starts in them.
        m_text += text;
        const qsizetype start = m_text.indexOf(kAnswerStart);
        if (start < 0) {
            m_quiet.start();
            return;
        }
        m_quiet.stop();
        if (start > 0)
            handleMessage(m_text.left(start));
        text = m_text.mid(start);
        m_text.clear();
        m_inAnswer = true;
        m_answer.clear();
    }
    // While an answer is open every piece belongs to it, whatever it starts with, up to its end marker.
    m_answer += text;
    const qsizetype end = m_answer.indexOf(kAnswerEnd);
    if (end >= 0) {
        const QString rest = m_answer.mid(end + kAnswerEnd.size());
        m_answer.truncate(end + kAnswerEnd.size());
        m_inAnswer = false;
        if (!m_waiting) {
            // Nobody asked: the answer of a query given up on. Answers carry no request number, so the
            // connection starts afresh and this one can never be read as the answer to the next query.
            abandonConnection();
            return;
        }
        m_complete = m_answer;
        m_answer.clear();
        if (!rest.trimmed().isEmpty())
            handleMessage(rest);
    } else if (m_answer.size() > m_maxAnswer) {
        // Too large to take: the rest of it must never be read as an answer.
        if (!m_waiting) {
            abandonConnection();
            return;
        }
        m_complete = m_answer;
        m_inAnswer = false;
        m_answer.clear();
    }
}

void RelayClient::abandonConnection()
{
    // Later, outside the socket's own signal: the socket is replaced.
    QMetaObject::invokeMethod(
        this, [this] { connectSocket(); }, Qt::QueuedConnection);
    if (m_socket)
        m_socket->disconnect(this);
    setOn(false);
}

void RelayClient::handleMessage(const QString& message)
{
    if (message.isEmpty())
        return;
    const QChar code = message.front();
    if (code == u'n' || code == u'l') {
        QStringList pieces = message.split(QString(code) + u'|');
        if (code == u'n')
            m_users.clear();
        for (qsizetype i = 1; i < pieces.size(); ++i) {
            const QString name = pieces[i].trimmed();
            if (!name.isEmpty())
                m_users << name;
        }
        if (code == u'n')
            setOn(true);
    } else if (code == u't') {
        QString body = message.mid(1);
        if (body.startsWith(kSep))
            body = body.mid(1);
        emit notice(body.section(u'|', 0, 0));
    }
    // "z", "q", "y" and anything else are ignored.
}

void RelayClient::cancel()
{
    m_gaveUp = true;
}

std::optional<std::vector<Row>> RelayClient::query(const QString& sql)
{
    if (!m_on || !m_socket || m_waiting)
        return std::nullopt;
    m_complete.reset();
    m_gaveUp = false;
    m_waiting = true;
    send(u"d"_s + kSep + QString::number(++m_requestNo) + u'|' + sql);

    QEventLoop loop;
    QTimer tick;
    tick.setInterval(100);
    QElapsedTimer clock;
    clock.start();
    int shown = 0;
    connect(&tick, &QTimer::timeout, &loop, [&] {
        const int seconds = int(clock.elapsed() / 1000);
        if (seconds != shown) {
            shown = seconds;
            emit waiting(seconds);
        }
        if (m_complete || m_gaveUp || !m_on || clock.elapsed() >= qint64(m_timeoutSeconds) * 1000)
            loop.quit();
    });
    tick.start();
    if (!m_complete)
        loop.exec();
    tick.stop();
    m_waiting = false;
    emit waitEnded();

    if (!m_complete) {
        // Timed out or given up: answers carry no request number, so the late answer must never reach
        // the next query. A live socket is dropped with everything that may still come on it.
        if (m_socket && m_socket->state() != QAbstractSocket::UnconnectedState)
            connectSocket();
        return std::nullopt;
    }
    const QString xml = *m_complete;
    m_complete.reset();
    QString error;
    auto rows = RelayRecordset::parse(xml, &error, m_maxAnswer);
    if (!rows) {
        m_prompt.error(u"数据服务器送来的数据无法读取, 已直接从数据库读取。\n"_s + error);
        connectSocket();
        return std::nullopt;
    }
    return rows;
}

std::optional<std::vector<Row>> RelayClient::rows(const QString& sql, const QVariantMap& binds)
{
    if (!isOn())
        return std::nullopt;
    try {
        return query(renderStatement(sql, binds));
    } catch (const std::invalid_argument&) {
        return std::nullopt; // a value without a safe literal form goes to the database as a bound value
    }
}

std::vector<Row> relayedRows(Database& db, RelayClient* relay, const QString& sql, const QVariantMap& binds)
{
    if (relay) {
        if (auto rows = relay->rows(sql, binds))
            return std::move(*rows);
    }
    return db.rows(sql, binds);
}

} // namespace clgl
