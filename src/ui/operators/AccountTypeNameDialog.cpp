/*
 * Names a new account type when lb is 0, or renames type lb when lb is positive, and sets the
 * type's project scope. The constructor sets m_s.callMode to 321 or 322 and preselects the scope
 * from the stored type. confirm saves through addAccountType or renameAccountType, records the
 * type id and name, resets callMode to 0 and accepts. Cancel also resets callMode. A failed save
 * leaves the dialog open with callMode still set.
 */
#include "ui/operators/AccountTypeNameDialog.h"

#include "operators/AccountTypeService.h"
#include "session/Session.h"
#include "ui/widgets/Guard.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

AccountTypeNameDialog::AccountTypeNameDialog(Session& s, int lb, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
    , m_lb(lb)
{
    setObjectName(u"Frmtjzh"_s);
    setWindowTitle(u"帐号类型名称"_s);
    setModal(true);
    m_s.callMode = lb > 0 ? 322 : 321;
    auto* form = new QFormLayout;
    // The type is looked up once; when no stored type is found, the current-name box is empty.
    const auto type = lb > 0 ? accountType(s.db, lb) : std::nullopt;
    if (lb > 0) {
        m_current = new QLineEdit(type ? type->mc : QString(), this);
        m_current->setReadOnly(true);
        form->addRow(u"要修改的类型名称"_s, m_current);
    }
    m_name = new QLineEdit(this);
    m_name->setMaxLength(20);
    form->addRow(u"新的帐号类型名称"_s, m_name);
    m_all = new QRadioButton(u"所有工程"_s, this);
    m_own = new QRadioButton(u"所辖工程"_s, this);
    auto* group = new QButtonGroup(this);
    group->addButton(m_all);
    group->addButton(m_own);
    (type && type->fw == 0 ? m_all : m_own)->setChecked(true);
    auto* scope = new QHBoxLayout;
    scope->addWidget(m_all);
    scope->addWidget(m_own);
    scope->addStretch();
    form->addRow(u"可操作工程范围:"_s, scope);

    auto* ok = new QPushButton(u"确定"_s, this);
    auto* cancel = new QPushButton(u"取消"_s, this);
    connectGuarded(ok, &QPushButton::clicked, this, m_s.prompt, &AccountTypeNameDialog::confirm);
    connectGuarded(cancel, &QPushButton::clicked, this, m_s.prompt, [this] {
        m_s.callMode = 0;
        reject();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addLayout(buttons);
    setMinimumWidth(360);
}

void AccountTypeNameDialog::confirm()
{
    // The choice is mapped back to the stored values: 0 for all projects, 1 for own projects.
    const int fw = m_all->isChecked() ? 0 : 1;
    if (m_lb > 0) {
        // A failed rename returns here, leaving the dialog open so the user can correct the name.
        if (!renameAccountType(m_s, m_lb, m_name->text(), fw))
            return;
        m_saved = m_lb;
        // The name is read back from the database, so savedName holds the stored name rather than
        // the typed text.
        const auto t = accountType(m_s.db, m_lb);
        m_savedName = t ? t->mc : QString();
    } else {
        m_saved = addAccountType(m_s, m_name->text(), fw);
        // addAccountType returns 0 when nothing was added, and the dialog then stays open.
        if (m_saved == 0)
            return;
        // savedName holds the typed name with its surrounding spaces trimmed.
        m_savedName = m_name->text().trimmed();
    }
    m_s.callMode = 0;
    accept();
}

} // namespace clgl
