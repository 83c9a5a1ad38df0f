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
    QString home() const { return m_home; }

    // Runs the command of a menu or tool-bar key.
    void dispatch(const QString& key);
    // Shows a window as an MDI child (or brings the open one of the same objectName to the front).
    QWidget* showMdiChild(QWidget* window);
    QWidget* findMdiChild(const QString& objectName) const;
    // Called by the project opening once the session holds the new project: menus form 2, report menu,
    // caption.
    void projectOpened();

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
