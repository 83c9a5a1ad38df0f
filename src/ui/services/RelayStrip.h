#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace clgl {

class RelayClient;

// frmclient ("客户端"): the borderless strip with a progress bar and "更新数据" shown while a query
// waits for the relay's answer; it appears after five seconds, and a double click gives up waiting
// (the query then runs directly on the database).
class RelayStrip : public QWidget {
    Q_OBJECT
public:
    explicit RelayStrip(RelayClient& client, QWidget* parent = nullptr);

    QProgressBar* progressBar() const { return m_bar; }

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    RelayClient& m_client;
    QLabel* m_label;
    QProgressBar* m_bar;
};

} // namespace clgl
