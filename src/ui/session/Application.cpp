#include "ui/session/Application.h"

#include "session/ConnectionSettings.h"
#include "ui/session/MainWindow.h"

namespace clgl {

Application::Application(QString home, QObject* parent)
    : QObject(parent)
    , m_home(std::move(home))
    , m_prompter(&m_boxes)
    , m_main(std::make_unique<MainWindow>())
{
    m_boxes.setParentWidget(m_main.get());
}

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

} // namespace clgl
