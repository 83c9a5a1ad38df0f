#pragma once

// Window tests: acting on modal dialogs as they open, without polling.

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace clgl::test {

// Calls `f` on every modal window shown while it lives, once the window has entered its own event loop
// (the show event comes before exec() runs, so the call is queued behind it).
class ModalWatcher : public QObject {
public:
    explicit ModalWatcher(std::function<void(QWidget&)> f)
        : m_f(std::move(f))
    {
        qApp->installEventFilter(this);
    }
    ~ModalWatcher() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (w->isWindow() && w->isModal()) {
                QPointer<QWidget> p(w);
                QTimer::singleShot(0, this, [this, p] {
                    if (p && p->isVisible())
                        m_f(*p);
                });
            }
        }
        return false;
    }

private:
    std::function<void(QWidget&)> m_f;
};

// Runs `f` on the next modal dialog of type D that is shown, then stops watching.
template <class D> void onModal(std::function<void(D&)> f)
{
    struct Once : QObject {
        std::function<void(D&)> f;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Show) {
                if (auto* d = qobject_cast<D*>(o); d && d->isModal()) {
                    qApp->removeEventFilter(this);
                    QPointer<D> p(d);
                    QTimer::singleShot(0, qApp, [p, f = f, self = this] {
                        self->deleteLater();
                        if (p)
                            f(*p);
                    });
                }
            }
            return false;
        }
    };
    auto* once = new Once;
    once->f = std::move(f);
    qApp->installEventFilter(once);
}

} // namespace clgl::test
