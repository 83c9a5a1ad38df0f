/*
 * A frameless, always-on-top window with two modes that share its widgets. showNotice fills the
 * headings and news, hides the download widgets, starts the 500 ms tick timer and slides in from
 * the anchor's right edge; the 60th tick or a mouse press closes it. download turns on download
 * mode, shows the percent box, bar, figures and stop button, and runs a PackageDownload. During
 * the run, its progress signal and a one-second timer keep the figures current, and afterwards the
 * outcome goes to PackageDownload::finish. m_downloadMode decides whether ticks and clicks close
 * the window.
 */
#include "ui/services/NoticeWindow.h"

#include "services/UpdateCheck.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// Seconds as hours:minutes:seconds without leading zeros.
QString clockText(qint64 seconds)
{
    // Example: 3725 seconds gives "1:2:5", because the minutes and seconds are not zero-padded.
    return u"%1:%2:%3"_s.arg(seconds / 3600).arg(seconds / 60 % 60).arg(seconds % 60);
}

} // namespace

NoticeWindow::NoticeWindow(QWidget* anchor)
    : QWidget(anchor, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_anchor(anchor)
{
    setObjectName(u"NoticeWindow"_s);
    // Showing the notice does not take focus from the window the operator is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    QFont font(u"宋体"_s, 9);
    setFont(font);
    setAutoFillBackground(true);
    setStyleSheet(u"NoticeWindow { border: 1px solid #8a8a8a; }"_s);

    // Headings and value labels filter their events through this window, so a press on them closes
    // a notice just as a press on the window does. For the news box, the viewport is filtered
    // because that child receives the presses.
    auto heading = [this] {
        auto* l = new QLabel(this);
        l->setStyleSheet(u"color: red; font-weight: bold;"_s);
        l->installEventFilter(this);
        return l;
    };
    m_left = heading();
    m_right = heading();
    m_right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_news = new QPlainTextEdit(this);
    m_news->setReadOnly(true);
    m_news->setToolTip(u"点击关闭本窗口"_s);
    m_news->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_news->viewport()->installEventFilter(this);
    m_percent = new QLineEdit(this);
    m_percent->setReadOnly(true);
    m_percent->setAlignment(Qt::AlignCenter);
    m_percent->setFixedWidth(60);
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    auto value = [this] {
        auto* l = new QLabel(this);
        l->installEventFilter(this);
        return l;
    };
    m_size = value();
    m_speed = value();
    m_elapsed = value();
    m_remaining = value();
    m_stop = new QPushButton(u"停止升级"_s, this);
    connect(m_stop, &QPushButton::clicked, this, &NoticeWindow::stopDownload);

    auto* top = new QHBoxLayout;
    top->addWidget(m_left);
    top->addStretch();
    top->addWidget(m_right);
    auto* progress = new QHBoxLayout;
    progress->addWidget(m_percent);
    progress->addWidget(m_bar, 1);
    auto* figures = new QGridLayout;
    // The four caption and value pairs go two per row: i=0 in row 0, columns 0 and 1; i=1 in row
    // 0, columns 2 and 3; i=2 and i=3 the same in row 1. Stretch on columns 1 and 3 widens the
    // values.
    const QList<std::pair<QString, QLabel*>> rows = {
        {u"文件大小:"_s, m_size}, {u"下载速度:"_s, m_speed}, {u"用时:"_s, m_elapsed}, {u"剩余时间:"_s, m_remaining}};
    for (int i = 0; i < rows.size(); ++i) {
        auto* caption = new QLabel(rows[i].first, this);
        figures->addWidget(caption, i / 2, (i % 2) * 2);
        figures->addWidget(rows[i].second, i / 2, (i % 2) * 2 + 1);
        // m_downloadWidgets collects every widget shown only in download mode, so
        // setDownloadWidgetsVisible can toggle them together.
        m_downloadWidgets << caption << rows[i].second;
    }
    figures->setColumnStretch(1, 1);
    figures->setColumnStretch(3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_stop);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(8, 6, 8, 8);
    v->addLayout(top);
    v->addWidget(m_news, 1);
    v->addLayout(progress);
    v->addLayout(figures);
    v->addLayout(buttons);
    m_downloadWidgets << m_percent << m_bar << m_stop;
    setDownloadWidgetsVisible(false);
    resize(360, 220);

    m_ticks.setInterval(500);
    connect(&m_ticks, &QTimer::timeout, this, &NoticeWindow::tick);
    m_slide.setInterval(10);
    // Every 10 ms the left edge moves 14 px until it reaches the anchor's right edge minus the
    // width minus 7 px. Example: a 360 px window starting at the anchor's right edge needs 367 px,
    // so it stops on the 27th step (378 px), clamped back to the rest position.
    connect(&m_slide, &QTimer::timeout, this, [this] {
        const int step = 14; // 200 twips
        m_slideLeft -= step;
        const int restX = m_anchor ? m_anchor->mapToGlobal(QPoint(m_anchor->width(), 0)).x() - width() - 7 : x() - step;
        if (m_slideLeft <= restX) {
            m_slideLeft = restX;
            m_slide.stop();
        }
        move(m_slideLeft, y());
    });
    m_second.setInterval(1000);
    // The speed is the bytes received since the previous second, in KB. The remaining time is
    // shown only when both the speed and the total are positive, which rules out division by zero.
    // Example: 1,048,576 bytes left at 65,536 B/s shows "0:0:16".
    connect(&m_second, &QTimer::timeout, this, [this] {
        ++m_seconds;
        const qint64 perSecond = m_received - m_lastSecondBytes;
        m_lastSecondBytes = m_received;
        m_speed->setText(QString::number(perSecond / 1024) + u"KB/s"_s);
        m_elapsed->setText(clockText(m_seconds));
        if (perSecond > 0 && m_total > 0)
            m_remaining->setText(clockText((m_total - m_received) / perSecond));
    });
}

NoticeWindow::~NoticeWindow() = default;

void NoticeWindow::setDownloadWidgetsVisible(bool visible)
{
    for (QWidget* w : m_downloadWidgets)
        w->setVisible(visible);
}

void NoticeWindow::placeAndSlide()
{
    // Without an anchor the window just appears where it is, with no slide.
    if (!m_anchor) {
        show();
        return;
    }
    // The window starts with its left edge at the anchor's right edge and its bottom at the
    // anchor's bottom, just outside the anchor, and the slide timer brings it in.
    const QPoint bottomRight = m_anchor->mapToGlobal(QPoint(m_anchor->width(), m_anchor->height()));
    m_slideLeft = bottomRight.x();
    move(m_slideLeft, bottomRight.y() - height());
    show();
    raise();
    m_slide.start();
}

void NoticeWindow::showNotice(const QString& left, const QString& right, const QString& news)
{
    // Clearing download mode lets ticks and clicks close the window again.
    m_downloadMode = false;
    setDownloadWidgetsVisible(false);
    m_left->setText(left);
    m_right->setText(right);
    m_news->setPlainText(news);
    // Resetting the count gives each notice the full 60 ticks (30 s), even when an earlier notice
    // was still counting.
    m_tickCount = 0;
    m_ticks.start();
    placeAndSlide();
}

void NoticeWindow::tick()
{
    // In download mode a tick does nothing, so only the stop button or the end of the download
    // closes the window.
    if (m_downloadMode)
        return;
    if (++m_tickCount >= 60) {
        m_ticks.stop();
        close();
    }
}

// Outside download mode a press closes the notice and hands activation back to the anchor. In
// download mode the press goes to normal handling.
void NoticeWindow::mousePressEvent(QMouseEvent* e)
{
    if (!m_downloadMode) {
        close();
        if (m_anchor)
            m_anchor->activateWindow();
        return;
    }
    QWidget::mousePressEvent(e);
}

bool NoticeWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress && !m_downloadMode) {
        close();
        if (m_anchor)
            m_anchor->activateWindow();
        // Returning true consumes the press, so the label or news viewport under the cursor does
        // not act on it as well.
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void NoticeWindow::updateFigures()
{
    // Received bytes are capped at the total, so the bar cannot pass its end. Example: 307,200 of
    // 1,228,800 bytes gives a bar value of 250 of 1000 and "25%". The 0..1000 range moves the bar
    // in finer steps than the percentage.
    if (m_total > 0) {
        m_bar->setRange(0, 1000);
        m_bar->setValue(int(std::min<qint64>(m_received, m_total) * 1000 / m_total));
        m_percent->setText(QString::number(std::min<qint64>(m_received, m_total) * 100 / m_total) + u"%"_s);
        m_size->setText(QString::number(m_total / 1024) + u"kb"_s);
    } else {
        // The size is not known: the bar runs without an end.
        m_bar->setRange(0, 0);
        // Without a known total, the percent box shows the kilobytes received so far instead of a
        // percentage.
        m_percent->setText(QString::number(m_received / 1024) + u"kb"_s);
        m_size->setText(u"-"_s);
    }
}

// Stops a running download when there is one, then closes the window either way.
void NoticeWindow::stopDownload()
{
    if (m_download)
        m_download->stop();
    close();
}

bool NoticeWindow::download(const QUrl& url, const QString& sha256, const QString& home, Prompter& prompt,
                            const std::function<bool(const QString& file)>& launch)
{
    // Every figure is reset, and a total of -1 means "unknown", so the first updateFigures shows
    // an endless bar until progress reports a size.
    m_downloadMode = true;
    m_ticks.stop();
    setDownloadWidgetsVisible(true);
    // A fixed news height leaves room below it for the percent row, the figures and the stop
    // button.
    m_news->setFixedHeight(145); // 2175 twips
    m_received = 0;
    m_total = -1;
    m_seconds = 0;
    m_lastSecondBytes = 0;
    m_stop->setText(u"停止升级"_s);
    m_percent->clear();
    updateFigures();
    adjustSize();
    // A window already visible, such as one still showing the check's news, stays where it is
    // instead of sliding in again.
    if (!isVisible())
        placeAndSlide();
    // d lives only inside this call. m_download points at it while it runs, so stopDownload can
    // reach it, and is cleared before d goes out of scope.
    PackageDownload d(home, url, sha256);
    m_download = &d;
    connect(&d, &PackageDownload::progress, this, [this](qint64 got, qint64 total) {
        m_received = got;
        m_total = total;
        updateFigures();
    });
    // The one-second figures timer runs only for the duration of d.run().
    m_second.start();
    const PackageDownload::Outcome o = d.run();
    m_second.stop();
    m_download = nullptr;
    // "完成" shows in both the percent box and the button only when the outcome is ok.
    if (o.ok) {
        m_percent->setText(u"完成"_s);
        m_stop->setText(u"完成"_s);
    }
    // The window is hidden before finish asks or tells, so this always-on-top window does not
    // cover those prompts.
    hide();
    const bool launched = PackageDownload::finish(o, home, prompt, launch);
    // The window closes after finish, and the result is whether launch reported that it started
    // the package.
    close();
    return launched;
}

} // namespace clgl
