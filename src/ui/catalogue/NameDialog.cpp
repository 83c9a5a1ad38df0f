/*
 * Builds a modal dialog with one length-limited name box and two icon buttons, and hands the typed
 * text to the caller's save function. Both the "确定" button and Return in the box lead to
 * confirm(), which runs the save through guard() with the prompter. The dialog accepts only when
 * both the guard and the save report success; otherwise it stays open with the text as typed. "取消"
 * rejects without ever calling the save.
 */
#include "ui/catalogue/NameDialog.h"

#include "ui/widgets/Guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

NameDialog::NameDialog(Prompter& prompt, const QString& caption, const QString& label, const QString& text,
                       std::function<bool(const QString&)> save, QWidget* parent)
    : QDialog(parent)
    , m_prompt(prompt)
    , m_save(std::move(save))
{
    setObjectName(u"NameDialog"_s);
    setWindowTitle(caption);
    setModal(true);
    m_name = new QLineEdit(text, this);
    m_name->setObjectName(u"nameBox"_s);
    // The box holds at most 20 characters, so the save function never receives a longer name typed
    // here.
    m_name->setMaxLength(20);
    m_name->setMinimumWidth(220);
    auto* ok = new QToolButton(this);
    ok->setObjectName(u"okButton"_s);
    ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    ok->setToolTip(u"确定"_s);
    auto* cancel = new QToolButton(this);
    cancel->setObjectName(u"cancelButton"_s);
    cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    cancel->setToolTip(u"取消"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(label, this));
    layout->addWidget(m_name);
    layout->addLayout(buttons);
    // confirm() runs its save through the guard.
    connect(ok, &QToolButton::clicked, this, &NameDialog::confirm);
    connect(m_name, &QLineEdit::returnPressed, this, &NameDialog::confirm);
    connect(cancel, &QToolButton::clicked, this, &QDialog::reject);
}

void NameDialog::confirm()
{
    // saved starts false and is set only inside the guarded call, so accept() needs both the
    // guard's result and the save's own result to be true.
    bool saved = false;
    if (guard(m_prompt, [&] { saved = m_save(m_name->text()); }) && saved)
        accept();
}

} // namespace clgl
