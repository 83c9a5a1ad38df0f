#pragma once

#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace clgl {

class PackageDownload;
class Prompter;

// The notice window: borderless, kept out of the task bar. In notice mode it slides in at the lower right
// of its anchor window with the headings and the news, and closes after 30 seconds or at a click; in
// download mode it fetches the upgrade package with its progress figures and "停止升级".
class NoticeWindow : public QWidget {
    Q_OBJECT
public:
    explicit NoticeWindow(QWidget* anchor = nullptr);
    ~NoticeWindow() override;

    // Notice mode: the news as plain text.
    void showNotice(const QString& left, const QString& right, const QString& news);
    // Download mode: fetches the package, then asks or tells as the download ended; launch runs the
    // package (true = it was started). Returns when the download has ended.
    bool download(const QUrl& url, const QString& sha256, const QString& home, Prompter& prompt,
                  const std::function<bool(const QString& file)>& launch);

    bool downloadMode() const { return m_downloadMode; }
    QPlainTextEdit* newsBox() const { return m_news; }
    QLabel* leftHeading() const { return m_left; }
    QLabel* rightHeading() const { return m_right; }
    QLineEdit* percentBox() const { return m_percent; }
    QProgressBar* progressBar() const { return m_bar; }
    QLabel* sizeValue() const { return m_size; }
    QPushButton* stopButton() const { return m_stop; }
    // One 500 ms tick of the notice timer; at the 60th the notice closes (download mode never does).
    void tick();
    void stopDownload(); // "停止升级"

protected:
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void setDownloadWidgetsVisible(bool visible);
    void updateFigures();
    void placeAndSlide();

    QPointer<QWidget> m_anchor;
    QLabel* m_left;
    QLabel* m_right;
    QPlainTextEdit* m_news;
    QLineEdit* m_percent;
    QProgressBar* m_bar;
    QLabel* m_size;
    QLabel* m_speed;
    QLabel* m_elapsed;
    QLabel* m_remaining;
    QList<QWidget*> m_downloadWidgets;
    QPushButton* m_stop;
    QTimer m_ticks;
    QTimer m_slide;
    QTimer m_second;
    int m_tickCount = 0;
    int m_slideLeft = 0;
    bool m_downloadMode = false;
    PackageDownload* m_download = nullptr;
    qint64 m_received = 0;
    qint64 m_total = -1;
    qint64 m_lastSecondBytes = 0;
    int m_seconds = 0;
};

} // namespace clgl
