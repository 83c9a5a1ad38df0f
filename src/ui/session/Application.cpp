/*
 * Holds the database connection, the session and the main window, and turns the main window's
 * command keys into registered commands. The constructor parents the message-box prompter to the
 * main window and connects commandTriggered to dispatch. start shows the start-up state and then
 * connects. showMdiChild keeps at most one MDI child per object name.
 */
#include "ui/session/Application.h"

#include "session/ConnectionSettings.h"
#include "ui/session/Commands.h"
#include "ui/session/MainWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace clgl {

Application::Application(QString home, QObject* parent)
    : QObject(parent)
    , m_home(std::move(home))
    , m_prompter(&m_boxes)
    , m_main(std::make_unique<MainWindow>())
{
    m_boxes.setParentWidget(m_main.get());
    connect(m_main.get(), &MainWindow::commandTriggered, this, &Application::dispatch);
}

// The session is built over *m_db, so it is released before the database.
Application::~Application()
{
    m_session.reset();
    m_db.reset();
}

void Application::setPrompter(Prompter* p)
{
    m_prompter = p ? p : &m_boxes;
}

bool Application::connectdb()
{
    // The old session refers to the database about to be replaced, so it goes first.
    m_session.reset();
    m_db = clgl::connectdb(m_home, *m_prompter);
    if (!m_db)
        return false;
    m_session = std::make_unique<Session>(*m_db, *m_prompter, m_clock, m_home);
    return true;
}

void Application::start()
{
    m_main->startupState();
    m_main->show();
    connectdb();
}

namespace {
const CommandRegistry& commands()
{
    // Built once, on the first dispatch, and shared by every later call.
    static const CommandRegistry r = [] {
        CommandRegistry c;
        registerAllCommands(c);
        return c;
    }();
    return r;
}
} // namespace

void Application::dispatch(const QString& key)
{
    if (const CommandHandler* h = commands().find(key))
        (*h)(*this);
}

QWidget* Application::findMdiChild(const QString& objectName) const
{
    for (QMdiSubWindow* sw : m_main->mdiArea()->subWindowList()) {
        if (sw->widget() && sw->widget()->objectName() == objectName)
            return sw->widget();
    }
    return nullptr;
}

QWidget* Application::showMdiChild(QWidget* window)
{
    // A child with the same object name is already open: the new window is discarded and the open
    // one is reused. A minimized child stays minimized.
    if (QWidget* open = findMdiChild(window->objectName())) {
        delete window;
        if (!open->parentWidget()->isMinimized()) {
            open->parentWidget()->show();
            m_main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(open->parentWidget()));
        }
        return open;
    }
    QMdiSubWindow* sw = m_main->mdiArea()->addSubWindow(window);
    sw->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    sw->show();
    return window;
}

void Application::projectOpened()
{
}

} // namespace clgl
