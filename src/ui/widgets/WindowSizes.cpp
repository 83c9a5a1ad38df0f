/*
 * An application-wide event filter sizes each watched window on its first show and stores its size
 * when it hides. Watched windows are MDI frames and top-level dialogs other than message, file and
 * progress dialogs. On Show the filter takes the size stored under "size/" plus the window's name
 * in windows.ini in the home folder, or else the window's intended size. It raises that to the
 * minimum size hint and then shrinks it to the space available. On Hide it writes the current size
 * back. A single instance is held in a static QPointer and parented to qApp, so windows shown
 * before install are not sized.
 */
#include "ui/widgets/WindowSizes.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// Holds the one filter instance; the QPointer turns null if the object is deleted, and install
// then makes a new one.
QPointer<WindowSizes>& watcher()
{
    static QPointer<WindowSizes> w;
    return w;
}

QString iniPath(const QString& home)
{
    return QDir(home).filePath(u"windows.ini"_s);
}

// The name a window is remembered by: its own, or its content's for an MDI frame.
QString nameOf(QWidget* w)
{
    // An MDI frame takes its content's objectName, so the frame needs no name of its own; a frame
    // without content gets an empty name, and the filter skips it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
        return sub->widget() ? sub->widget()->objectName() : QString();
    return w->objectName();
}

// MDI frames pass whether or not they are top level; other widgets must be top-level QDialogs and
// not one of the three standard dialog kinds.
bool watched(QWidget* w)
{
    if (qobject_cast<QMdiSubWindow*>(w))
        return true;
    return w->isWindow() && qobject_cast<QDialog*>(w) && !w->inherits("QMessageBox") && !w->inherits("QFileDialog") &&
           !w->inherits("QProgressDialog");
}

// The size the window was built for: an MDI frame around its content's own size (or size hint).
QSize intendedSize(QWidget* w)
{
    // Example: content intended at 600x400, frame width 4 and title 22 give 608x430, then each
    // side is raised to the frame's current size if that is larger.
    auto* sub = qobject_cast<QMdiSubWindow*>(w);
    if (!sub || !sub->widget())
        return w->size();
    QWidget* content = sub->widget();
    // "clglIntended" is set by eventFilter on the frame's first Show; until then the size hint is
    // used.
    const QSize inner = content->property("clglIntended").toSize().isValid()
                            ? content->property("clglIntended").toSize()
                            : content->sizeHint();
    const int border = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
    const int title = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
    return (inner + QSize(2 * border, title + 2 * border)).expandedTo(sub->size());
}

QSize availableFor(QWidget* w)
{
    // An MDI frame must fit its area's viewport, not the screen; with no screen at all the invalid
    // QSize makes fitted leave the size unchanged.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w); sub && sub->mdiArea())
        return sub->mdiArea()->viewport()->size();
    const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() : QSize();
}
} // namespace

WindowSizes::WindowSizes(QString home)
    : m_home(std::move(home))
{
}

// A second call keeps the existing filter and only points it at the new home folder.
void WindowSizes::install(const QString& home)
{
    if (watcher()) {
        watcher()->m_home = home;
        return;
    }
    watcher() = new WindowSizes(home);
    watcher()->setParent(qApp);
    qApp->installEventFilter(watcher());
}

QSize WindowSizes::remembered(const QString& home, const QString& name)
{
    // An empty home or name yields an invalid QSize, which callers read as "nothing remembered".
    if (home.isEmpty() || name.isEmpty())
        return {};
    const QSettings ini(iniPath(home), QSettings::IniFormat);
    return ini.value(u"size/"_s + name).toSize();
}

QSize WindowSizes::fitted(QSize wanted, QSize available)
{
    // An invalid or empty area means no limit is known. Example: wanted 1200x900 with 1024x768
    // available gives 1024x768.
    if (!available.isValid() || available.isEmpty())
        return wanted;
    return wanted.boundedTo(available);
}

bool WindowSizes::eventFilter(QObject* o, QEvent* e)
{
    // Every path returns false, so the event always reaches the widget as well.
    if (!o->isWidgetType() || (e->type() != QEvent::Show && e->type() != QEvent::Hide))
        return false;
    auto* w = static_cast<QWidget*>(o);
    // Maximized and minimized windows are neither resized nor stored, so a stored size is always a
    // normal-state one.
    if (!watched(w) || w->isMaximized() || w->isMinimized())
        return false;
    // The content's intended size is captured once, on the frame's first Show and before anything
    // resizes it: its explicit size if it was resized, otherwise its size hint.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w);
        sub && sub->widget() && e->type() == QEvent::Show && !sub->widget()->property("clglIntended").isValid())
        sub->widget()->setProperty("clglIntended", sub->widget()->testAttribute(Qt::WA_Resized)
                                                       ? sub->widget()->size()
                                                       : sub->widget()->sizeHint());
    const QString name = nameOf(w);
    if (name.isEmpty())
        return false;
    if (e->type() == QEvent::Show) {
        // Only the first show sizes the window; later shows keep whatever size the user left.
        if (w->property("clglSized").toBool())
            return false;
        w->setProperty("clglSized", true);
        QSize size = remembered(m_home, name);
        if (!size.isValid())
            size = intendedSize(w);
        // The minimum hint is clipped to the available space first, so it can never push the
        // window past it. Example: a minimum of 800x600 with 1024x500 available gives a floor of
        // 800x500.
        size = size.expandedTo(w->minimumSizeHint().boundedTo(availableFor(w)));
        const QSize fit = fitted(size, availableFor(w));
        if (fit != w->size())
            w->resize(fit);
    } else if (!m_home.isEmpty() && w->property("clglSized").toBool()) {
        // Only windows this filter has sized store their size, and nothing is written without a
        // home folder.
        QSettings ini(iniPath(m_home), QSettings::IniFormat);
        ini.setValue(u"size/"_s + name, w->size());
    }
    return false;
}

} // namespace clgl
