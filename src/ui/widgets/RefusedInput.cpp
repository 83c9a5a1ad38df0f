/*
 * An application-wide event filter that previews each printable key press on an editable QLineEdit
 * with a validator. When the validator would reject the resulting text, it records a reason, shows
 * it in the main window's status bar or as a tooltip, and emits refused. One instance is kept in a
 * QPointer and created on demand with qApp as parent. The filter never consumes the key; the box's
 * own validator still decides what is entered.
 */
#include "ui/widgets/RefusedInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>
#include <QToolTip>
#include <QValidator>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// A per-box reason is kept as a dynamic property on the box itself.
constexpr const char* kReasonProperty = "refusedReason";

QPointer<RefusedInput>& watcher()
{
    // The QPointer becomes null if the instance is destroyed, which lets install create a new one.
    static QPointer<RefusedInput> w;
    return w;
}

// What the box takes, read from its validator: a number box takes digits and "." and perhaps a sign.
QString takes(const QValidator* v)
{
    int pos = 0;
    QString minus = u"-1"_s;
    // Each probe resets pos to 0 because validate may move it. "-1", "a" and "1" test whether the
    // validator accepts a sign, letters and digits.
    const bool signOk = v->validate(minus, pos) != QValidator::Invalid;
    QString letter = u"a"_s;
    pos = 0;
    const bool lettersOk = v->validate(letter, pos) != QValidator::Invalid;
    QString digit = u"1"_s;
    pos = 0;
    const bool digitsOk = v->validate(digit, pos) != QValidator::Invalid;
    // Only a validator that accepts digits and refuses letters gets the number message, with or
    // without the sign wording.
    if (digitsOk && !lettersOk)
        return signOk ? u"此处只能输入数字、小数点和负号"_s : u"此处只能输入数字和小数点,不能输入负号或字母"_s;
    return u"此处不能输入该字符"_s;
}

QMainWindow* mainWindowOf(QWidget* w)
{
    // The box's own ancestor main window is preferred; otherwise the first visible top-level main
    // window is used.
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (auto* m = qobject_cast<QMainWindow*>(p))
            return m;
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* m = qobject_cast<QMainWindow*>(top); m && m->isVisible())
            return m;
    }
    return nullptr;
}
} // namespace

void RefusedInput::install()
{
    // install can be called repeatedly; only the first call, or the first after the instance is
    // gone, creates and installs the filter.
    if (!watcher()) {
        watcher() = new RefusedInput;
        watcher()->setParent(qApp);
        qApp->installEventFilter(watcher());
    }
}

RefusedInput* RefusedInput::instance()
{
    install();
    return watcher();
}

void RefusedInput::setReason(QLineEdit* box, const QString& reason)
{
    box->setProperty(kReasonProperty, reason);
}

QString RefusedInput::reasonFor(const QLineEdit* box, const QString& key)
{
    const QString own = box->property(kReasonProperty).toString();
    // The box's own reason wins. Without one, the reason is derived from its validator.
    const QString why = own.isEmpty() && box->validator() ? takes(box->validator()) : own;
    const QString shown = key == u"-"_s ? u"−"_s : key;
    return u"不能输入\u201C%1\u201D:%2"_s.arg(shown, why);
}

bool RefusedInput::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box || !box->validator() || box->isReadOnly())
        return false;
    const auto* k = static_cast<QKeyEvent*>(event);
    const QString text = k->text();
    // Empty or non-printing text and Ctrl/Alt shortcuts pass through unchecked.
    if (text.isEmpty() || !text.at(0).isPrint() || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // The text as the key would leave it, checked before the box sees the key.
    QString after = box->text();
    int start = box->cursorPosition();
    if (box->hasSelectedText()) {
        start = box->selectionStart();
        // A selection is replaced by the key. For "12.5" with "2." selected (start 1) and "x"
        // typed, the text becomes "1x5" with pos 2.
        after.remove(start, box->selectedText().size());
    }
    after.insert(start, text);
    int pos = start + int(text.size());
    if (box->validator()->validate(after, pos) == QValidator::Invalid)
        show(box, reasonFor(box, text));
    // Always false, so the box still receives the key and applies its validator as usual.
    return false;
}

void RefusedInput::show(QLineEdit* box, const QString& reason)
{
    m_last = reason;
    // The status-bar message lasts 6000 ms. The tooltip appears below the box only when no main
    // window is visible. m_last is set and refused is emitted in every case.
    if (QMainWindow* m = mainWindowOf(box); m && m->isVisible())
        m->statusBar()->showMessage(reason, 6000);
    else if (box->isVisible())
        QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), reason, box);
    emit refused(reason);
}

} // namespace clgl
