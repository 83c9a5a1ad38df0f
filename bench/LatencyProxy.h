#pragma once

#include <QHostAddress>
#include <QMetaObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <memory>

namespace clgl::bench {

// A slow link on loopback: a forwarder between the benchmark and a server that holds every piece of data
// for a fixed time in each direction, so a round trip costs twice that. Runs in a thread of its own.
class LatencyProxy {
public:
    LatencyProxy(const QString& host, quint16 port, int oneWayMs)
    {
        m_thread.start();
        m_server = new QTcpServer;
        m_server->moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            m_server,
            [this, host, port, oneWayMs] {
                QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this, host, port, oneWayMs] {
                    while (QTcpSocket* client = m_server->nextPendingConnection())
                        forward(client, host, port, oneWayMs);
                });
                m_server->listen(QHostAddress::LocalHost, 0);
                m_port = m_server->serverPort();
            },
            Qt::BlockingQueuedConnection);
    }
    ~LatencyProxy()
    {
        QMetaObject::invokeMethod(
            m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    LatencyProxy(const LatencyProxy&) = delete;
    LatencyProxy& operator=(const LatencyProxy&) = delete;

    quint16 port() const { return m_port; }

private:
    static void forward(QTcpSocket* client, const QString& host, quint16 port, int oneWayMs)
    {
        auto* upstream = new QTcpSocket(client);
        upstream->connectToHost(host, port);
        // Every piece goes at once (no coalescing of small writes): the delay is the proxy's alone.
        client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        upstream->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        for (auto [from, to] : {std::pair{client, upstream}, std::pair{upstream, client}}) {
            QObject::connect(from, &QTcpSocket::readyRead, to, [from, to, oneWayMs] {
                const QByteArray data = from->readAll();
                // Equal delays keep the pieces in their order.
                QTimer::singleShot(oneWayMs, Qt::PreciseTimer, to, [to, data] { to->write(data); });
            });
            QObject::connect(from, &QTcpSocket::disconnected, to, [to, oneWayMs] {
                QTimer::singleShot(oneWayMs, Qt::PreciseTimer, to, [to] { to->disconnectFromHost(); });
            });
        }
        QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    }

    QThread m_thread;
    QTcpServer* m_server = nullptr;
    quint16 m_port = 0;
};

} // namespace clgl::bench
