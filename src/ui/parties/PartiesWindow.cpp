#include "ui/parties/PartiesWindow.h"

#include "parties/Payees.h"
#include "session/Session.h"
#include "ui/parties/PayeeDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace clgl {

PartiesWindow::PartiesWindow(Session& s, int group, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
    , m_group(group)
    , m_suppliers(new QRadioButton(QStringLiteral("供应商"), this))
    , m_staff(new QRadioButton(QStringLiteral("内部员工"), this))
    , m_list(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("PartiesWindow"));
    setWindowTitle(QStringLiteral("供应商及内部员工维护"));
    runDialog = [](PayeeDialog& d) {
        d.exec();
        return d.saved();
    };
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("联系电话"),
                             QStringLiteral("联系地址"), QStringLiteral("开户行"), QStringLiteral("银行帐号"),
                             QStringLiteral("id")});
    const int widths[] = {110, 160, 110, 170, 120, 150, 40};
    for (int i = 0; i < 7; ++i)
        m_list->header()->resizeSection(i, widths[i]);

    auto* options = new QHBoxLayout;
    options->addWidget(m_suppliers);
    options->addWidget(m_staff);
    options->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto add = [&](const QString& text, const char* name, auto slot) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    add(QStringLiteral("添加(&A)"), "add", &PartiesWindow::onAdd);
    add(QStringLiteral("修改(&E)"), "edit", &PartiesWindow::onEdit);
    add(QStringLiteral("删除(&D)"), "delete", &PartiesWindow::onDelete);
    add(QStringLiteral("退出(&Q)"), "close", &PartiesWindow::accept);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(options);
    lay->addWidget(m_list, 1);
    lay->addLayout(buttons);
    resize(900, 460);

    connect(m_suppliers, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setGroup(payee::kSupplier);
    });
    connect(m_staff, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setGroup(payee::kStaff);
    });
    (group == payee::kStaff ? m_staff : m_suppliers)->setChecked(true);
    reload();
}

void PartiesWindow::setGroup(int group)
{
    m_group = group;
    reload();
}

void PartiesWindow::reload()
{
    m_list->clear();
    for (const PayeeLine& l : listPayees(m_s, m_group))
        new QTreeWidgetItem(m_list, {l.payeeNo, l.name, l.tel, l.address, l.bankmc, l.bankbh, QString::number(l.id)});
}

void PartiesWindow::onAdd()
{
    PayeeDialog d(m_s, m_group, PayeeMode::Add,
                  m_group == payee::kStaff ? QStringLiteral("添加员工") : QStringLiteral("添加供应商"), this);
    runDialog(d);
    reload();
}

void PartiesWindow::onEdit()
{
    QTreeWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    const auto p = findPayee(m_s, item->text(6).toInt());
    if (!p)
        return;
    PayeeDialog d(m_s, p->type, PayeeMode::Modify,
                  p->type == payee::kStaff ? QStringLiteral("修改员工信息") : QStringLiteral("修改供应商信息"), this);
    d.setPayee(*p);
    if (runDialog(d))
        item->setText(1, d.payee().name());
    reload();
}

void PartiesWindow::onDelete()
{
    QTreeWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    if (deletePayee(m_s, item->text(6).toInt()))
        delete item;
}

} // namespace clgl
