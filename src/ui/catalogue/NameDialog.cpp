#include "ui/catalogue/NameDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace clgl {

NameDialog::NameDialog(const QString& caption, const QString& label, const QString& text,
                       std::function<bool(const QString&)> save, QWidget* parent)
    : QDialog(parent)
    , m_save(std::move(save))
{
    setObjectName(QStringLiteral("NameDialog"));
    setWindowTitle(caption);
    setModal(true);
    m_name = new QLineEdit(text, this);
    m_name->setObjectName(QStringLiteral("nameBox"));
    m_name->setMaxLength(20);
    m_name->setMinimumWidth(220);
    auto* ok = new QToolButton(this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    ok->setToolTip(QStringLiteral("确定"));
    auto* cancel = new QToolButton(this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    cancel->setToolTip(QStringLiteral("取消"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(label, this));
    layout->addWidget(m_name);
    layout->addLayout(buttons);
    connect(ok, &QToolButton::clicked, this, &NameDialog::confirm);
    connect(m_name, &QLineEdit::returnPressed, this, &NameDialog::confirm);
    connect(cancel, &QToolButton::clicked, this, &QDialog::reject);
}

void NameDialog::confirm()
{
    if (m_save(m_name->text()))
        accept();
}

} // namespace clgl
