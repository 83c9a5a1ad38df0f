/*
 * A small frameless strip whose progress bar follows the relay client's waiting signal. It is
 * hidden again on waitEnded, and a double click cancels the wait.
 */
#include "ui/services/RelayStrip.h"

#include "services/RelayClient.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

using namespace Qt::StringLiterals;

namespace clgl {

RelayStrip::RelayStrip(RelayClient& client, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_client(client)
{
    setObjectName(u"frmclient"_s);
    setWindowTitle(u"客户端"_s);
    m_label = new QLabel(u"更新数据"_s, this);
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(8, 4, 8, 4);
    h->addWidget(m_label);
    h->addWidget(m_bar, 1);
    resize(320, 32);

    // The bar's range is the client's timeout, and longer waits are capped at its end. Example:
    // with a 30 s timeout, 12 s shows 12 of 30. The strip appears only once the wait reaches 5
    // seconds, so short waits never show it.
    connect(&client, &RelayClient::waiting, this, [this](int seconds) {
        m_bar->setRange(0, m_client.timeoutSeconds());
        m_bar->setValue(std::min(seconds, m_client.timeoutSeconds()));
        if (seconds >= 5 && !isVisible())
            show();
    });
    // The bar goes back to 0 so the next wait starts empty.
    connect(&client, &RelayClient::waitEnded, this, [this] {
        hide();
        m_bar->setValue(0);
    });
}

// Cancelling through the client ends the wait; the strip hides at once without waiting for
// waitEnded.
void RelayStrip::mouseDoubleClickEvent(QMouseEvent*)
{
    m_client.cancel();
    hide();
}

} // namespace clgl
