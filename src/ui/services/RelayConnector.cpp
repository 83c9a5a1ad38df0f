/*
 * Starts the relay client for a C/S session. It takes the host from the site file, or else the
 * database server, and creates the client with its waiting strip. Each relay notice is shown in a
 * new self-deleting notice window. The client is recorded in the session and removed from it when
 * the client is destroyed.
 */
#include "ui/services/RelayConnector.h"

#include "services/RelayClient.h"
#include "session/Session.h"
#include "session/SiteFile.h"
#include "ui/services/NoticeWindow.h"
#include "ui/services/RelayStrip.h"
#include "ui/shell/Application.h"
#include "ui/shell/MainWindow.h"

using namespace Qt::StringLiterals;

namespace clgl {

void RelayConnector::start(Application& app)
{
    Session* s = app.session();
    // Returns without a session, outside C/S mode, or when a relay is already set, so running this
    // at every sign-in creates at most one client per session.
    if (!s || !s->csMode || s->relay)
        return;
    // The site file's relay host wins when it is not blank; otherwise the database host is used,
    // with the default port added unless a "host:port" gives one.
    QString hostText = readSiteFile(s->home).relayHost.trimmed();
    if (hostText.isEmpty())
        hostText = s->db.params().host;
    const auto [host, port] = RelayClient::hostAndPort(hostText, kDefaultRelayPort);
    auto* client = new RelayClient(host, port, s->zh, s->prompt, &app);
    new RelayStrip(*client, app.mainWindow());
    QObject::connect(client, &RelayClient::notice, &app, [&app](const QString& text) {
        auto* w = new NoticeWindow(app.mainWindow());
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->showNotice(u"消息"_s, QString(), text);
    });
    s->relay = client;
    // The session is looked up again when the client dies, so the relay pointer is cleared on
    // whatever session is current then.
    QObject::connect(client, &QObject::destroyed, &app, [&app] {
        if (Session* now = app.session())
            now->relay = nullptr;
    });
    client->start();
}

} // namespace clgl
