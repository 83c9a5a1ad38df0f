/*
 * Owns the connection, the session, the main window, the reg.ini site texts and the print
 * providers, and takes the program from sign-in to sign-out. The constructor routes the main
 * window's command keys to dispatch, its close to mainClosing, and application quit to signOut.
 * start runs the login window modally, and a successful login leads on to signedIn. Commands run
 * through programCommands() inside guard. A command's window comes through showWindow, which
 * reuses an open MDI child with the same object name. Teardown signs out first, then releases the
 * window, the session and the database, so the session never outlives its connection.
 */
#include "ui/shell/Application.h"

#include "ui/widgets/Guard.h"

#include "session/ConnectionSettings.h"
#include "session/MenuSet.h"
#include "session/SignIn.h"
#include "ui/shell/Commands.h"
#include "ui/shell/LoginWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/SplashWindow.h"
#include "ui/widgets/AppIcons.h"
#include "ui/widgets/RefusedInput.h"
#include "ui/widgets/ReportPreview.h"
#include "ui/widgets/WindowSizes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace clgl {

Application::Application(QString home, QObject* parent)
    : QObject(parent)
    , m_home(std::move(home))
    , m_prompter(&m_boxes)
    , m_main(std::make_unique<MainWindow>())
    , m_openUrl([](const QUrl& u) { return QDesktopServices::openUrl(u); })
{
    m_main->setWindowIcon(AppIcons::appIcon());
    RefusedInput::install();      // a refused keystroke says why
    WindowSizes::install(m_home); // windows fit the screen and keep their size
    m_boxes.setParentWidget(m_main.get());
    m_main->startupState();
    // The main window gets a predicate that is true only for keys that programCommands() knows.
    m_main->setCommandFilter([](const QString& key) { return programCommands().contains(key); });
    connect(m_main.get(), &MainWindow::commandTriggered, this, &Application::dispatch);
    connect(m_main.get(), &MainWindow::closing, this, &Application::mainClosing);
    // Without a QCoreApplication, for example in tests, there is no aboutToQuit to follow.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &Application::signOut);
}

Application::~Application()
{
    // Signs out while the session and connection still exist. The window and its MDI children go
    // before the session, and the session before the database.
    signOut();
    m_main.reset();
    m_session.reset();
    m_db.reset();
}

void Application::setPrompter(Prompter* p)
{
    m_prompter = p ? p : &m_boxes;
}

bool Application::connectdb()
{
    // The old session refers to the database about to be replaced, so it goes first; the new one
    // takes its title from the site texts.
    m_session.reset();
    m_db = clgl::connectdb(m_home, *m_prompter);
    if (!m_db)
        return false;
    m_session = std::make_unique<Session>(*m_db, *m_prompter, m_clock, m_home);
    m_session->appTitle = m_site.appTitle();
    return true;
}

void Application::applySiteFile()
{
    m_site = readSiteFile(m_home);
    const QString title = m_site.appTitle();
    // Without a session, connectdb copies the title later.
    if (m_session)
        m_session->appTitle = title;
    m_boxes.setAppTitle(title);
    // The application display name is left unset: the window system would append it to every caption,
    // and the main window's caption already carries the title.
    if (!m_site.title.isEmpty())
        m_main->setWindowTitle(title);
}

void Application::start()
{
    m_main->startupState();
    m_main->show();
    LoginWindow* login = createLoginWindow();
    const int r = login->exec();
    delete login;
    // A rejected login closes the main window, which is not signed in, so mainClosing skips its
    // steps. quit only works in a running event loop, so it is queued.
    if (r != QDialog::Accepted) {
        m_main->close();
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
}

LoginWindow* Application::createLoginWindow()
{
    return new LoginWindow(*this, m_main.get());
}

void Application::signedIn()
{
    if (!m_session || !m_session->signedIn())
        return;
    // Menus follow form 1 for the operator's qslb.
    MenuState st = m_main->menuState();
    menusetForm1(st, m_session->qslb, m_session->appTitle);
    m_main->applyMenuState(st);
    m_main->statusTool()->setText(u"操作员: "_s + m_session->zh);
    // A minimized window stays minimized.
    if (!m_main->isMinimized())
        m_main->show();
    if (m_splashMs > 0) {
        // The splash is modal and blocks for m_splashMs milliseconds; 0 skips it.
        SplashWindow splash(m_session->appTitle, m_splashMs, m_main.get());
        splash.exec();
    }
    programCommands().signedIn(*this);
    // For a non-zero qslb, the open-project command runs at once.
    if (m_session->qslb != 0)
        dispatch(u"mifopen"_s);
}

void Application::exitCommand()
{
    if (!m_prompter->ask(u"确定要退出本系统吗?"_s))
        return;
    // The sign-out is marked here only for a signed-in session with a non-zero qslb; closing the
    // window below reaches signOut through mainClosing.
    if (m_session && m_session->signedIn() && m_session->qslb != 0) {
        try {
            markSignedOut(*m_session);
        } catch (const DbError& e) {
            // Leaving goes on: the sign-out below tries again, and the log keeps why this one failed.
            qWarning().noquote() << "the sign-out could not be recorded:" << e.message();
        }
    }
    m_main->close();
}

void Application::signOut()
{
    // Reached from the window's close, from aboutToQuit and from the destructor; this check makes
    // it do nothing when no one is signed in.
    if (!m_session || !m_session->signedIn())
        return;
    // The flag is set before signingOut so that receivers can see the program is closing.
    m_session->closingFlag = true;
    emit signingOut();
    try {
        clgl::signOut(*m_session);
    } catch (const DbError& e) {
        // The connection may already be gone; nothing more can be recorded then but the log line.
        qWarning().noquote() << "the sign-out could not be recorded:" << e.message();
    }
    m_session->zhid.clear();
    m_session->qslb = -1;
}

void Application::mainClosing(QCloseEvent*)
{
    if (!m_session || !m_session->signedIn())
        return;
    // Children close while the session still exists. After that the print providers, the session
    // and the database are released in that order, and the program quits. A close without a
    // signed-in session skips all of this.
    m_main->mdiArea()->closeAllSubWindows();
    signOut();
    m_print.clear();
    m_session.reset();
    m_db.reset();
    QCoreApplication::quit();
}

void Application::dispatch(const QString& key)
{
    // An unknown key, or a command whose needs the session does not meet, does nothing.
    guard(prompter(), [&] { programCommands().run(key, *this); });
}

QWidget* Application::findMdiChild(const QString& objectName) const
{
    for (QMdiSubWindow* sw : m_main->mdiArea()->subWindowList()) {
        if (sw->widget() && sw->widget()->objectName() == objectName)
            return sw->widget();
    }
    return nullptr;
}

void Application::bringForward(QWidget* open)
{
    auto* sw = qobject_cast<QMdiSubWindow*>(open->parentWidget());
    // A minimized child, or a widget whose parent is not an MDI sub-window, is left as it is.
    if (sw && !sw->isMinimized()) {
        sw->show();
        m_main->mdiArea()->setActiveSubWindow(sw);
    }
}

QWidget* Application::showMdiChild(QWidget* window)
{
    if (QWidget* open = findMdiChild(window->objectName())) {
        delete window;
        bringForward(open);
        return open;
    }
    // The size the window was built for, before the frame takes it in.
    window->setProperty("clglIntended", window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint());
    QMdiSubWindow* sw = m_main->mdiArea()->addSubWindow(window);
    sw->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    sw->show();
    m_main->mdiArea()->setActiveSubWindow(sw);
    return window;
}

QWidget* Application::showWindow(const MdiWindow& w)
{
    // An open child is reused without calling the factory.
    QWidget* shown = findMdiChild(w.objectName);
    if (shown) {
        bringForward(shown);
    } else {
        // With no session or no factory, nothing is built and nullptr is returned.
        if (!m_session || !w.create)
            return nullptr;
        QWidget* window = w.create(*this, *m_session);
        if (!window)
            return nullptr;
        // The object name from the registration wins, so later lookups by that name find this
        // window.
        if (window->objectName() != w.objectName) {
            qWarning("window %s registered as %s", qPrintable(window->objectName()), qPrintable(w.objectName));
            window->setObjectName(w.objectName);
        }
        shown = showMdiChild(window);
    }
    // Maximising also applies to a child that was reused.
    if (w.maximised && shown->parentWidget())
        shown->parentWidget()->showMaximized();
    return shown;
}

void Application::projectOpened()
{
    if (!m_session)
        return;
    MenuState st = m_main->menuState();
    // Menus follow form 2, read from the database for the operator's qslb.
    menusetForm2(st, *m_db, m_session->qslb);
    // For example, the title T and project P give the caption "T 当前工程:(P)".
    st.windowCaption = m_session->appTitle + u" 当前工程:("_s + m_session->project.name + QLatin1Char(')');
    m_main->applyMenuState(st);
    m_main->setReportMenu(reportMenu(*m_db));
}

void Application::setPrintSource(int printTarget, QObject* owner, std::function<PrintSource()> source)
{
    // Only one provider is kept per target; a later call replaces it.
    m_print.insert(printTarget, {owner, std::move(source)});
}

void Application::printPreview()
{
    if (!m_session)
        return;
    const int target = m_session->printTarget;
    PrintSource src;
    bool have = false;
    const auto it = m_print.constFind(target);
    // A provider whose owner has been destroyed has a null QPointer and is skipped, so decidePrint
    // gets nullptr.
    if (it != m_print.cend() && it->owner && it->source) {
        src = it->source();
        have = true;
    }
    const PrintDecision d = decidePrint(target, have ? &src : nullptr);
    if (d.action == PrintDecision::Action::Message)
        m_prompter->info(d.message);
    else if (d.action == PrintDecision::Action::Preview)
        showReportPreview(m_main.get(), *m_session, d.report, d.code);
}

bool Application::openUrl(const QUrl& url)
{
    // An invalid or empty URL, or a missing opener, gives false without opening anything.
    return url.isValid() && !url.isEmpty() && m_openUrl && m_openUrl(url);
}

void Application::openProgramFile(const QString& fileName, const QString& missing)
{
    // The file name is resolved against the program folder; if the file is not there, the missing
    // message is shown instead.
    const QString path = QDir(m_home).filePath(fileName);
    if (!QFile::exists(path)) {
        m_prompter->info(missing);
        return;
    }
    openUrl(QUrl::fromLocalFile(path));
}

} // namespace clgl
