#include "ui/operators/PasswordWindow.h"

#include "operators/OperatorService.h"
#include "session/Session.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace clgl {

PasswordWindow::PasswordWindow(Session& s, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
{
    setObjectName(QStringLiteral("FrmPWD"));
    setWindowTitle(QStringLiteral("修改登录密码"));
    setModal(true);
    m_user = new QLineEdit(s.zh, this);
    m_user->setReadOnly(true);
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
    form->addRow(QStringLiteral("用户名"), m_user);
    form->addRow(QStringLiteral("旧密码"), m_old);
    form->addRow(QStringLiteral("新密码"), m_new);
    form->addRow(QStringLiteral("确认新密码"), m_confirm);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    ok->setObjectName(QStringLiteral("ok"));
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(ok, &QPushButton::clicked, this, &PasswordWindow::confirm);
    connect(cancel, &QPushButton::clicked, this, &PasswordWindow::cancel);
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
    if (m_s.prompt.ask(QStringLiteral("确定要退出本窗口吗?")))
        reject();
}

} // namespace clgl
