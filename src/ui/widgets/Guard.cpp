/*
 * Turns an exception from a call into core into a message for the operator, and keeps the event
 * loop running when one escapes a handler. failureText builds the text and showFailure logs and
 * shows it. GuardedApplication::notify is the last catch: it shows the failure through the
 * prompter stored by setPrompter, and shows nothing until one is set.
 */
#include "ui/widgets/Guard.h"

#include "db/Database.h"
#include "session/Prompter.h"

#include <QDebug>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
Prompter* g_netPrompter = nullptr;
}

QString failureText(const std::exception& e)
{
    QString detail;
    // A DbError supplies its own message; any other exception falls back to what() in the local
    // 8-bit encoding.
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        detail = db->message();
    else
        detail = QString::fromLocal8Bit(e.what());
    QString text = u"数据库操作失败,本次操作没有完成,数据未作改动。"_s;
    // Only a non-blank detail is added, after an empty line; a blank what() leaves the fixed
    // sentence alone.
    if (!detail.trimmed().isEmpty())
        text += u"\n\n"_s + detail.trimmed();
    return text;
}

void showFailure(Prompter& p, const std::exception& e) noexcept
{
    try {
        qWarning().noquote() << "operation failed:" << QString::fromLocal8Bit(e.what());
        p.error(failureText(e));
    } catch (...) {
        // Showing failed as well (the prompter itself threw): the log line above is all that is left.
        qCritical() << "the failure could not be shown";
    }
}

GuardedApplication::GuardedApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        qCritical().noquote() << "unguarded failure in an event handler of" << receiver->metaObject()->className()
                              << receiver->objectName() << ":" << QString::fromLocal8Bit(e.what());
        if (g_netPrompter)
            showFailure(*g_netPrompter, e);
    } catch (...) {
        qCritical() << "unguarded failure in an event handler of" << receiver->metaObject()->className();
    }
    // Reached only after a caught failure; the event then counts as not handled.
    return false;
}

void GuardedApplication::setPrompter(Prompter* p)
{
    g_netPrompter = p;
}

} // namespace clgl
