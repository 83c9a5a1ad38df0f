/*
 * Modal dialog in which the logged-in operator changes their password. The user name from the
 * session is shown read-only, and the three masked boxes are passed to changePassword on confirm.
 * The result decides which boxes are cleared, and cancel closes the dialog only when mayClose
 * allows.
 */
#include "ui/operators/PasswordWindow.h"

#include "operators/OperatorService.h"
#include "session/Session.h"
#include "ui/widgets/Closing.h"
#include "ui/widgets/Guard.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

PasswordWindow::PasswordWindow(Session& s, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
{
    setObjectName(u"FrmPWD"_s);
    setWindowTitle(u"修改登录密码"_s);
    setModal(true);
    m_user = new QLineEdit(s.zh, this);
    m_user->setReadOnly(true);
    // Builds one masked box limited to 40 characters. It is used for the old password, the new
    // password and the confirmation.
    auto masked = [this] {
        auto* e = new QLineEdit(this);
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(40);
        return e;
    };
    m_old = masked();
    m_new = masked();
    m_confirm = masked();
    auto* form = new QFormLayout;
    form->addRow(u"用户名"_s, m_user);
    form->addRow(u"旧密码"_s, m_old);
    form->addRow(u"新密码"_s, m_new);
    form->addRow(u"确认新密码"_s, m_confirm);
    auto* ok = new QPushButton(u"确定"_s, this);
    auto* cancel = new QPushButton(u"取消"_s, this);
    ok->setObjectName(u"ok"_s);
    cancel->setObjectName(u"cancel"_s);
    connectGuarded(ok, &QPushButton::clicked, this, m_s.prompt, &PasswordWindow::confirm);
    connectGuarded(cancel, &QPushButton::clicked, this, m_s.prompt, &PasswordWindow::cancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addLayout(buttons);
    setMinimumWidth(340);
}

void PasswordWindow::confirm()
{
    // WrongOld clears only the old box, Mismatch clears the two new boxes, and Changed clears all
    // three. Any other result keeps the input. The dialog stays open in every case.
    switch (changePassword(m_s, m_old->text(), m_new->text(), m_confirm->text())) {
    case PasswordChange::WrongOld:
        m_old->clear();
        break;
    case PasswordChange::Mismatch:
        m_new->clear();
        m_confirm->clear();
        break;
    case PasswordChange::Changed:
        m_old->clear();
        m_new->clear();
        m_confirm->clear();
        break;
    default:
        break;
    }
}

void PasswordWindow::cancel()
{
    if (mayClose(m_s.prompt, anyTypedField(this)))
        reject();
}

} // namespace clgl
