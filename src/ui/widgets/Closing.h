#pragma once

#include <QString>

class QWidget;

namespace clgl {

class Prompter;

// The one habit of closing a window: a window with nothing unsaved closes without a question; a window
// with something unsaved asks first, saying that it will be lost.
inline const QString kUnsavedLostText =
    Qt::StringLiterals::operator""_s(u"已输入的内容尚未保存,退出后将丢失,确定退出吗?", 27);

// Closes the window, or its MDI frame when it has one.
void closeFrame(QWidget* window);
// True when the window may close: nothing unsaved, or the operator agrees to lose it.
bool mayClose(Prompter& prompt, bool unsaved, const QString& question = kUnsavedLostText);
// True when a text box of the window holds what the operator typed since it was filled or saved.
bool anyTypedField(const QWidget* window);
// After a save: what the text boxes hold counts as saved.
void markFieldsSaved(QWidget* window);

} // namespace clgl
