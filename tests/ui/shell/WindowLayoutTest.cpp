// What a person sees: the login window and the main window show every text uncut. With CLGL_SHOT_DIR set
// the windows are also written there as pictures (run under a real display for the documentation).
#include "ShellTestSupport.h"

#include "operators/AccountTypeService.h"
#include "operators/OperatorService.h"
#include "ui/shell/LoginWindow.h"
#include "ui/shell/MainWindow.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace clgl::test {
namespace {

// Every visible control lies inside the window and is wide enough for its text.
void expectUncut(QWidget* top)
{
    // Showing the window and processing events lets the layout settle, so the geometry read below
    // is the final one and not the size before showing.
    top->show();
    QApplication::processEvents();
    const QRect area = top->rect();
    for (QWidget* w : top->findChildren<QWidget*>()) {
        // Hidden and zero-sized widgets are skipped, because a collapsed widget has no visible
        // text to cut and would only confuse the containment check.
        if (!w->isVisibleTo(top) || w->size().isEmpty())
            continue;
        // mapTo turns the child's origin into the top window's coordinates, so a control nested in
        // several layouts is checked against the whole window.
        const QRect r(w->mapTo(top, QPoint(0, 0)), w->size());
        EXPECT_TRUE(area.contains(r)) << top->objectName().toStdString() << ": " << w->metaObject()->className();
        // Only labels and buttons get the width check, as their minimumSizeHint covers their whole
        // text; any narrower width would clip or elide it.
        if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)) {
            EXPECT_GE(w->width(), w->minimumSizeHint().width())
                << top->objectName().toStdString() << ": " << w->metaObject()->className();
        }
    }
}

void save(QWidget* w, const char* name)
{
    // With the variable unset or empty nothing is written, so the test runs the same with no
    // picture folder.
    const QString dir = qEnvironmentVariable("CLGL_SHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(QDir(dir).filePath(QString::fromLatin1(name)));
}

class WindowLayoutTest : public ShellFixture {
protected:
    void signIn(const QString& name, const QString& pw)
    {
        LoginWindow* w = m_app->createLoginWindow();
        w->nameBox()->setText(name);
        w->passwordBox()->setText(pw);
        // The closer lives until signIn returns, so each modal window that opens during logn is
        // closed at once instead of blocking the test.
        ModalCloser closer;
        // A result of 1 is taken as a completed sign-in; the login window is then deleted here
        // because the test holds it by raw pointer.
        ASSERT_EQ(w->logn(), 1);
        delete w;
    }
    void expectMenusFit(MainWindow* mw)
    {
        // A fixed 1100x720 size makes the check independent of the screen: the menu bar, and the
        // toolbar when shown, must not ask for more width than that.
        mw->resize(1100, 720);
        mw->show();
        QApplication::processEvents();
        EXPECT_LE(mw->menuBar()->sizeHint().width(), mw->width());
        if (mw->toolBar()->isVisible()) {
            EXPECT_LE(mw->toolBar()->sizeHint().width(), mw->width());
        }
    }
};

TEST_F(WindowLayoutTest, LoginWindow)
{
    std::unique_ptr<LoginWindow> w(m_app->createLoginWindow());
    w->nameBox()->setText(kAdminName);
    expectUncut(w.get());
    save(w.get(), "login.png");
}

TEST_F(WindowLayoutTest, MainWindowOfTheAdministrator)
{
    signIn(kAdminName, kAdminPassword);
    MainWindow* mw = m_app->mainWindow();
    expectMenusFit(mw);
    // Activating this menu-bar action before the picture is taken makes the saved image show that
    // menu's entries.
    mw->menuBar()->setActiveAction(mw->menuBarTool(u"mnufile6"_s));
    QApplication::processEvents();
    save(mw, "main-admin.png");
}

TEST_F(WindowLayoutTest, MainWindowOfAnOperator)
{
    {
        // In a separate session on its own connection, the administrator makes an account type
        // with every right and an operator of it; the block ends before the program's own sign-in
        // uses that operator.
        auto db = m_tdb->connect();
        ScriptedPrompter p(true);
        FixedClock clock{QDate(2026, 8, 27)};
        Session admin(*db, p, clock, m_tdb->home());
        ASSERT_EQ(clgl::signIn(admin, kAdminName, kAdminPassword), SignInResult::Ok);
        const int lb = addAccountType(admin, u"仓管员"_s, 1);
        ensureRights(admin, lb);
        ASSERT_TRUE(setAllRights(admin, lb, true));
        OperatorRecord r;
        r.zh = u"clerk"_s;
        r.password = u"Clerk-Pw9"_s;
        r.qslb = lb;
        r.sx = true;
        ASSERT_GT(saveOperator(admin, OperatorMode::New, r), 0);
    }
    signIn(u"clerk"_s, u"Clerk-Pw9"_s);
    Session& s = *m_app->session();
    // Giving the session a project and calling projectOpened brings the main window to its project
    // state, where the toolbar must be visible.
    s.project.ssgc = 1;
    s.project.name = u"滨江花园一期"_s;
    m_app->projectOpened();
    MainWindow* mw = m_app->mainWindow();
    expectMenusFit(mw);
    EXPECT_TRUE(mw->toolBar()->isVisible());
    save(mw, "main-operator.png");
}

} // namespace
} // namespace clgl::test
