#pragma once

#include "db/Database.h"
#include "session/Clock.h"
#include "session/LoginService.h"
#include "session/PrintCommand.h"
#include "session/Session.h"
#include "session/SiteFile.h"
#include "ui/shell/Commands.h"
#include "ui/widgets/MessageBoxPrompter.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

namespace clgl {

class MainWindow;
class LoginWindow;

// The running program: the shared connection, the session, the main window and the command dispatch.
class Application : public QObject {
    Q_OBJECT
public:
    explicit Application(QString home, QObject* parent = nullptr);
    ~Application() override;

    // Start-up: the main window in its start-up state, then the login window, modally.
    void start();

    MainWindow* mainWindow() const { return m_main.get(); }
    Session* session() const { return m_session.get(); }
    Database* database() const { return m_db.get(); }
    Prompter& prompter() { return *m_prompter; }
    // Tests replace the message boxes with a scripted prompter.
    void setPrompter(Prompter* p);

    // (Re)opens the shared connection from set.ini; false when it could not (the reason was shown).
    bool connectdb();
    bool connected() const { return m_db != nullptr; }
    QString home() const { return m_home; }
    const SiteTexts& site() const { return m_site; }
    // Reads reg.ini and applies its title to the session, the program and the main window caption.
    void applySiteFile();

    // The login window (not yet shown); start() shows it modally.
    LoginWindow* createLoginWindow();
    // After `logn` succeeded: menus form 1, the main window, the splash, the project window for operators.
    void signedIn();
    // The exit command: asks, then closes the main window (which signs out).
    void exitCommand();
    // The sign-out: login = 0, the connection closed. Nothing when nobody has signed in.
    void signOut();

    // Runs the command of a menu or tool-bar key; nothing when none is registered for it.
    void dispatch(const QString& key);
    // Shows a window as an MDI child (or brings the open one of the same objectName to the front and
    // deletes the new one). Commands register an MdiWindow instead, which builds nothing when open.
    QWidget* showMdiChild(QWidget* window);
    // The window of a command: the open child of its object name, else a new one from its factory.
    QWidget* showWindow(const MdiWindow& w);
    QWidget* findMdiChild(const QString& objectName) const;
    // Called by the project opening once the session holds the new project: menus form 2, report menu,
    // caption.
    void projectOpened();

    // The print preview: a printable window offers its current row for its printTarget value while
    // it exists (owner).
    void setPrintSource(int printTarget, QObject* owner, std::function<PrintSource()> source);
    void printPreview();

    // Files and addresses are opened with the desktop's handler through this seam (tests record them).
    void setUrlOpener(std::function<bool(const QUrl&)> opener) { m_openUrl = std::move(opener); }
    bool openUrl(const QUrl& url);
    // Milliseconds the splash window stays; 0 = no splash (tests).
    void setSplashDuration(int ms) { m_splashMs = ms; }
    // Opens a program-folder file with the desktop's handler, or tells `missing` when it is not there.
    void openProgramFile(const QString& fileName, const QString& missing);

signals:
    // Emitted before the sign-out closes the connection, so that pickers can unload.
    void signingOut();

private:
    void bringForward(QWidget* open);
    void mainClosing(QCloseEvent* e);

    struct PrintProvider {
        QPointer<QObject> owner;
        std::function<PrintSource()> source;
    };

    QString m_home;
    Clock m_clock;
    MessageBoxPrompter m_boxes;
    Prompter* m_prompter;
    SiteTexts m_site;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<MainWindow> m_main;
    QHash<int, PrintProvider> m_print;
    std::function<bool(const QUrl&)> m_openUrl;
    int m_splashMs = 1500;
};

} // namespace clgl
