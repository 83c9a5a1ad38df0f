/*
 * Runs the sign-in at start-up. The frameless dialog is first filled from the remembered login
 * file, and the database work waits for the first paint, so the window is on screen before
 * connectShown runs. logn checks the boxes, connects if needed, signs in through clgl::logn and
 * closes the dialog before telling the application. The exit button, Escape and closing all reach
 * exitProgram, which ends the program. The configure check box opens the connection settings and
 * reconnects only when they were saved.
 */
#include "ui/shell/LoginWindow.h"

#include "db/Database.h"
#include "services/Restore.h"
#include "session/LoginFile.h"
#include "session/LoginService.h"
#include "session/Session.h"
#include "ui/shell/Application.h"
#include "ui/shell/ConnectionSettingsDialog.h"
#include "ui/shell/MainWindow.h"
#include "ui/widgets/Guard.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

// Without a system frame, paintEvent draws the whole background and its border.
LoginWindow::LoginWindow(Application& app, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_app(app)
{
    setObjectName(u"frmLogin"_s);
    setWindowTitle(u"用户登陆"_s);
    setModal(true);
    setFixedSize(460, 280);

    m_app.applySiteFile(); // the site's title, in this window too
    auto* title = new QLabel(app.site().appTitle(), this);
    title->setObjectName(u"title"_s);
    QFont tf = title->font();
    tf.setPointSize(tf.pointSize() + 6);
    tf.setBold(true);
    title->setFont(tf);
    title->setStyleSheet(u"color: white;"_s);
    title->setAlignment(Qt::AlignCenter);
    auto* heading = new QLabel(u"用户登陆"_s, this);
    heading->setStyleSheet(u"color: #dfe9f3;"_s);
    heading->setAlignment(Qt::AlignCenter);

    m_name = new QLineEdit(this);
    m_name->setObjectName(u"Text1_0"_s);
    m_name->setMaxLength(40);
    m_password = new QLineEdit(this);
    m_password->setObjectName(u"Text1_1"_s);
    m_password->setEchoMode(QLineEdit::Password);
    m_remember = new QCheckBox(u"记住密码"_s, this);
    m_configure = new QCheckBox(u"配置连接"_s, this);
    m_signIn = new QPushButton(u"登录"_s, this);
    m_signIn->setObjectName(u"Image1_0"_s);
    m_exit = new QPushButton(u"退出"_s, this);
    m_exit->setObjectName(u"Image1_1"_s);
    // Not auto-default, so Return in a box does not also press a button; the password box's own
    // returnPressed already calls logn.
    for (QPushButton* b : {m_signIn, m_exit}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumWidth(72);
    }
    const QString light = u"color: white;"_s;
    m_remember->setStyleSheet(light);
    m_configure->setStyleSheet(light);

    auto* nameLabel = new QLabel(u"用户名:"_s, this);
    auto* pwLabel = new QLabel(u"密  码:"_s, this);
    nameLabel->setStyleSheet(light);
    pwLabel->setStyleSheet(light);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(12);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(m_signIn, 0, 2);
    grid->addWidget(pwLabel, 1, 0);
    grid->addWidget(m_password, 1, 1);
    grid->addWidget(m_exit, 1, 2);
    auto* checks = new QHBoxLayout;
    checks->addWidget(m_remember);
    checks->addStretch();
    checks->addWidget(m_configure);
    grid->addLayout(checks, 2, 1);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(40, 28, 40, 28);
    v->addWidget(title);
    v->addWidget(heading);
    v->addStretch();
    v->addLayout(grid);
    v->addStretch();

    // Return in the name box only moves on to the password.
    connect(m_name, &QLineEdit::returnPressed, m_password, [this] { m_password->setFocus(); });
    connectGuarded(m_password, &QLineEdit::returnPressed, this, m_app.prompter(), [this] { logn(); });
    connectGuarded(m_signIn, &QPushButton::clicked, this, m_app.prompter(), [this] { logn(); });
    connectGuarded(m_exit, &QPushButton::clicked, this, m_app.prompter(), &LoginWindow::exitProgram);
    connectGuarded(m_configure, &QCheckBox::toggled, this, m_app.prompter(), &LoginWindow::configureToggled);

    load();
    // The connection waits for the window to be on screen (see paintEvent); until it is made, the sign-in
    // waits too.
    m_connectPending = true;
    // Enabled only when a connection already exists; connectShown enables it after its attempt.
    m_signIn->setEnabled(m_app.connected());
    // Centred on the primary screen; left where it is when there is none.
    if (QScreen* sc = QGuiApplication::primaryScreen())
        move(sc->availableGeometry().center() - rect().center());
}

void LoginWindow::load()
{
    const RememberedLogin remembered = readLoginFile(m_app.home());
    m_name->setText(remembered.name);
    // A remembered login puts the stored token, not a typed password, in the box; m_token keeps it
    // so logn can send it as rememberedToken.
    if (remembered.remembered()) {
        m_token = remembered.token;
        m_password->setText(m_token);
        m_remember->setChecked(true);
    } else if (!remembered.name.isEmpty()) {
        m_password->setFocus(); // the last name is there: the password is what is left to type
    }
    // Any session already present loses its open project before a new sign-in.
    if (Session* s = m_app.session())
        s->project = {};
}

void LoginWindow::connectShown()
{
    // Runs once: the flag is cleared first. If sign-in is pressed before the queued call arrives,
    // logn does this work and the queued call then returns at once.
    if (!m_connectPending)
        return;
    m_connectPending = false;
    // An interrupted restore is cleared before the weekly local maintenance and the connection
    // touch the data.
    Restore::removeInterrupted(m_app.home());
    if (isLocalInstallation(m_app.home()))
        weeklyLocalMaintenance(m_app.home(), m_app.prompter(), Clock());
    if (!m_app.connected())
        m_app.connectdb();
    if (Session* s = m_app.session())
        s->project = {};
    // After a failure the button stays usable: signing in tries the connection again.
    m_signIn->setEnabled(true);
}

int LoginWindow::logn()
{
    // An empty name or password, spaces not counted, returns 0 without connecting or prompting.
    if (m_name->text().trimmed().isEmpty() || m_password->text().trimmed().isEmpty())
        return 0;
    // Sign-in pressed before the first-paint work ran does that work now.
    if (m_connectPending)
        connectShown();
    // Each sign-in retries a failed connection; a second failure returns 0.
    if (!m_app.connected() && !m_app.connectdb())
        return 0;
    try {
        LoginRequest r;
        r.name = m_name->text();
        r.password = m_password->text();
        r.remember = m_remember->isChecked();
        r.rememberedToken = m_token;
        // Any result other than Ok returns 0 and leaves the window open for another try.
        if (clgl::logn(*m_app.session(), r, computerName()) != SignInResult::Ok)
            return 0;
        // The dialog is closed with Accepted before the application is told, so signedIn runs with
        // this window already hidden.
        done(QDialog::Accepted);
        m_app.signedIn();
    } catch (const DbError& e) {
        m_app.prompter().info(e.message());
        return 0;
    }
    return 1;
}

void LoginWindow::exitProgram()
{
    m_app.mainWindow()->close();
    // The base reject is named directly; the override would call exitProgram again.
    QDialog::reject();
    QCoreApplication::quit();
}

// Escape or closing this window ends the program instead of leaving the main window without an
// operator.
void LoginWindow::reject()
{
    exitProgram();
}

void LoginWindow::configureToggled(bool on)
{
    // Unchecking the box at the end of this method re-enters here with false and stops.
    if (!on)
        return;
    ConnectionSettingsDialog dlg(m_app.home(), this);
    bool saved = false;
    // saved is set only through the dialog's signal, so Cancel or closing the dialog leaves the
    // connection as it was.
    connectGuarded(&dlg, &ConnectionSettingsDialog::saved, this, m_app.prompter(), [&saved] { saved = true; });
    dlg.exec();
    if (saved)
        m_app.connectdb();
    m_configure->setChecked(false);
}

void LoginWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A vertical gradient from the top to the bottom edge.
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x1f, 0x5f, 0x8b));
    g.setColorAt(1, QColor(0x2e, 0x8b, 0x57));
    p.fillRect(rect(), g);
    p.setPen(QColor(255, 255, 255, 60));
    // Adjusted by one pixel so the right and bottom edges of the border fall inside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // Once the window has been painted, the connection is made (a queued call: the painted window
    // reaches the screen first).
    if (m_connectPending && !m_connectQueued) {
        // m_connectQueued keeps repaints from queueing a second call; m_connectPending stops it
        // once the work has run.
        m_connectQueued = true;
        QMetaObject::invokeMethod(
            this, [this] { guard(m_app.prompter(), [this] { connectShown(); }); }, Qt::QueuedConnection);
    }
}

} // namespace clgl
