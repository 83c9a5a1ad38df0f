#pragma once

#include "db/Database.h"
#include "session/RowSource.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>

#include <optional>
#include <vector>

namespace clgl {

class Prompter;

// The client of the data relay ("客户端"): a TCP connection to the relay server that answers reading
// queries with recordsets. Messages are UTF-16LE text: a one-letter code, the character 1, fields
// separated by "|". The relay is on only after the server's first user list ("n"); until then, and
// after a dropped connection, every query runs directly on the database. Writes never go through it.
class RelayClient : public QObject, public RowSource {
    Q_OBJECT
public:
    RelayClient(QString host, quint16 port, QString login, Prompter& prompt, QObject* parent = nullptr);
    ~RelayClient() override;

    // "host" or "host:port"; port is used when the text has none.
    static std::pair<QString, quint16> hostAndPort(const QString& text, quint16 port);

    // Connects and sends the sign-on message; false (the server cannot be reached has been told)
    // when the connection fails within the time-out.
    bool start(int timeoutMs = 5000);
    bool isOn() const { return m_on; }
    // A reading statement rendered from its bound values (renderStatement), answered by the relay when
    // it is on; nothing otherwise, nor for a value without a safe literal form.
    std::optional<std::vector<Row>> rows(const QString& sql, const QVariantMap& binds) override;
    QStringList users() const { return m_users; }
    // Seconds a query waits for its answer before it runs directly.
    void setTimeout(int seconds) { m_timeoutSeconds = seconds; }
    int timeoutSeconds() const { return m_timeoutSeconds; }
    // The largest answer taken, in characters.
    void setMaxAnswer(qsizetype chars) { m_maxAnswer = chars; }

    // Sends a rendered reading statement and waits for its answer: the rows, or nothing when the relay
    // is off, the wait timed out or was cancelled, or the answer was refused (the caller then runs
    // the statement directly).
    std::optional<std::vector<Row>> query(const QString& sql);
    // The operator gives up waiting (double click on the strip).
    void cancel();

signals:
    void notice(const QString& text); // "t": shown in the notice window, as plain text
    void waiting(int seconds);        // every second while a query waits
    void waitEnded();
    void relayChanged(bool on);

private:
    void connectSocket();
    void received();
    void handleMessage(const QString& message);
    void setOn(bool on);
    void send(const QString& message);
    // Drops the connection (an answer nobody waits for came on it) and starts a new one.
    void abandonConnection();

    QString m_host;
    quint16 m_port;
    QString m_login;
    Prompter& m_prompt;
    QTcpSocket* m_socket = nullptr;
    bool m_on = false;
    QStringList m_users;
    int m_requestNo = 0;
    int m_timeoutSeconds = 30;
    qsizetype m_maxAnswer = 8 * 1024 * 1024;

    QByteArray m_bytes; // received bytes not yet decoded (an odd trailing byte)
    QString m_text;     // a message being received
    QTimer m_quiet;     // ends a message when no more of it arrives
    QString m_answer;   // the answer being assembled
    bool m_inAnswer = false;
    std::optional<QString> m_complete; // a whole answer, waiting to be taken
    bool m_waiting = false;
    bool m_gaveUp = false;
};

// A reading statement through the relay when it is on, else (and whenever the relay gives no answer)
// directly on the database. The statement is rendered from its bound values by renderStatement.
std::vector<Row> relayedRows(Database& db, RelayClient* relay, const QString& sql, const QVariantMap& binds = {});

// The relay's port when the host names none.
inline constexpr quint16 kDefaultRelayPort = 7788;

} // namespace clgl
