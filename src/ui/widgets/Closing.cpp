/*
 * Helpers that close a window, or its MDI frame, and that ask before unsaved text would be lost.
 */
#include "ui/widgets/Closing.h"

#include "session/Prompter.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QWidget>

namespace clgl {

void closeFrame(QWidget* window)
{
    // Closing the MDI frame removes the frame together with the window it holds.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        sub->close();
    else
        window->close();
}

bool mayClose(Prompter& prompt, bool unsaved, const QString& question)
{
    // Nothing unsaved returns true without any question.
    return !unsaved || prompt.ask(question);
}

bool anyTypedField(const QWidget* window)
{
    for (const QLineEdit* e : window->findChildren<QLineEdit*>()) {
        // A box counts only when it was edited, is not read-only and holds more than whitespace.
        if (e->isModified() && !e->isReadOnly() && !e->text().trimmed().isEmpty())
            return true;
    }
    return false;
}

void markFieldsSaved(QWidget* window)
{
    for (QLineEdit* e : window->findChildren<QLineEdit*>())
        e->setModified(false);
}

} // namespace clgl
