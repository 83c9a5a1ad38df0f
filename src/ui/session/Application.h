#pragma once

#include "db/Database.h"
#include "session/Clock.h"
#include "session/Session.h"
#include "ui/widgets/MessageBoxPrompter.h"

#include <QObject>

#include <memory>

namespace clgl {

class MainWindow;

// The running program: the shared connection, the session, the main window and the command dispatch.
class Application : public QObject {
    Q_OBJECT
public:
    explicit Application(QString home, QObject* parent = nullptr);
    ~Application() override;

    // Start-up: the main window in its start-up state, then the connection.
    void start();

    MainWindow* mainWindow() const { return m_main.get(); }
    Session* session() const { return m_session.get(); }
    Database* database() const { return m_db.get(); }
    Prompter& prompter() { return *m_prompter; }
    // Tests replace the message boxes with a scripted prompter.
    void setPrompter(Prompter* p);

    // (Re)opens the shared connection from set.ini; false when it could not (the reason was shown).
    bool connectdb();

private:
    QString m_home;
    Clock m_clock;
    MessageBoxPrompter m_boxes;
    Prompter* m_prompter;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<MainWindow> m_main;
};

} // namespace clgl
