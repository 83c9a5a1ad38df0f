/*
 * Maintains the payees of one group, either suppliers or staff, in a list. The radio buttons
 * switch m_group through setGroup, which reloads the list from listPayees. Add and edit open a
 * PayeeDialog through the runDialog callable and reload afterwards. Delete goes through
 * deletePayee and then drops the row. The hidden last column carries each row's id, and edit and
 * delete use it to find the payee.
 */
#include "ui/parties/PartiesWindow.h"

#include "parties/Payees.h"
#include "session/Session.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/PayeeDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

PartiesWindow::PartiesWindow(Session& s, int group, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
    , m_group(group)
    , m_suppliers(new QRadioButton(u"供应商"_s, this))
    , m_staff(new QRadioButton(u"内部员工"_s, this))
    , m_list(new QTreeWidget(this))
{
    setObjectName(u"PartiesWindow"_s);
    setWindowTitle(u"供应商及内部员工维护"_s);
    // The default runDialog shows the dialog modally and reports its saved() flag.
    runDialog = [](PayeeDialog& d) {
        d.exec();
        return d.saved();
    };
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({u"编号"_s, u"名称"_s, u"联系电话"_s, u"联系地址"_s, u"开户行"_s, u"银行帐号"_s, u"id"_s});
    const int widths[] = {110, 160, 110, 170, 120, 150, 40};
    for (int i = 0; i < 7; ++i)
        m_list->header()->resizeSection(i, widths[i]);
    // Column 6 is hidden but holds the payee id that onEdit and onDelete read.
    m_list->setColumnHidden(6, true); // the row id is the program's, not the operator's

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
        // Every button slot runs through connectGuarded with the session's prompt.
        connectGuarded(b, &QPushButton::clicked, this, m_s.prompt, slot);
        buttons->addWidget(b);
    };
    add(u"添加(&A)"_s, "add", &PartiesWindow::onAdd);
    add(u"修改(&E)"_s, "edit", &PartiesWindow::onEdit);
    add(u"删除(&D)"_s, "delete", &PartiesWindow::onDelete);
    add(u"退出(&Q)"_s, "close", &PartiesWindow::accept);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(options);
    lay->addWidget(m_list, 1);
    lay->addLayout(buttons);
    resize(900, 460);

    // toggled fires for both buttons on a switch; only the one being turned on acts, so a switch
    // reloads once.
    connectGuarded(m_suppliers, &QRadioButton::toggled, this, m_s.prompt, [this](bool on) {
        if (on)
            setGroup(payee::kSupplier);
    });
    connectGuarded(m_staff, &QRadioButton::toggled, this, m_s.prompt, [this](bool on) {
        if (on)
            setGroup(payee::kStaff);
    });
    (group == payee::kStaff ? m_staff : m_suppliers)->setChecked(true);
    // Checking a radio button just above fires toggled and reloads through setGroup; that also
    // sets m_group to kSupplier for any group other than kStaff. This call then loads the list
    // again.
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
    // The add dialog uses the window's current group and a title that matches it.
    PayeeDialog d(m_s, m_group, PayeeMode::Add, m_group == payee::kStaff ? u"添加员工"_s : u"添加供应商"_s, this);
    runDialog(d);
    reload();
}

void PartiesWindow::onEdit()
{
    QTreeWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    // The payee is looked up again by id; if it is no longer found, nothing opens.
    const auto p = findPayee(m_s, item->text(6).toInt());
    if (!p)
        return;
    // The dialog takes the payee's own stored type, not the window's group.
    PayeeDialog d(m_s, p->type, PayeeMode::Modify, p->type == payee::kStaff ? u"修改员工信息"_s : u"修改供应商信息"_s,
                  this);
    d.setPayee(*p);
    if (runDialog(d))
        item->setText(1, d.payee().name());
    // The list is reloaded whether or not the dialog saved.
    reload();
}

void PartiesWindow::onDelete()
{
    QTreeWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    // The row is removed only when deletePayee succeeds.
    if (deletePayee(m_s, item->text(6).toInt()))
        delete item;
}

} // namespace clgl
