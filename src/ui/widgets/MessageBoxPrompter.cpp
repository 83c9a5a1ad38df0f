#include "ui/widgets/MessageBoxPrompter.h"

#include "session/Session.h"

#include <QApplication>
#include <QMessageBox>

namespace clgl {

MessageBoxPrompter::MessageBoxPrompter(QWidget* parent, QString appTitle)
    : m_parent(parent)
    , m_title(std::move(appTitle))
{
}

QString MessageBoxPrompter::titleOr(const QString& t) const
{
    // One title for the program's own boxes (the short maker's name included); a box with a title of its
    // own ("温馨提示") keeps it.
    if (!t.isEmpty() && t != u"青杉软件")
        return t;
    return m_title.isEmpty() ? builtInAppTitle() : m_title;
}

void MessageBoxPrompter::info(const QString& text, const QString& title)
{
    QMessageBox::information(m_parent ? m_parent.data() : QApplication::activeWindow(), titleOr(title), text);
}

void MessageBoxPrompter::warn(const QString& text, const QString& title)
{
    QMessageBox::warning(m_parent ? m_parent.data() : QApplication::activeWindow(), titleOr(title), text);
}

void MessageBoxPrompter::error(const QString& text, const QString& title)
{
    QMessageBox::critical(m_parent ? m_parent.data() : QApplication::activeWindow(), titleOr(title), text);
}

bool MessageBoxPrompter::ask(const QString& text, const QString& title, bool)
{
    // Every question has the one pair of answers, "是" and "否"; "确定" alone is for information.
    QWidget* p = m_parent ? m_parent.data() : QApplication::activeWindow();
    return QMessageBox::question(p, titleOr(title), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
           QMessageBox::Yes;
}

} // namespace clgl
