/*
 * A dialog that lists the project's departments and adds, renames and deletes them through the
 * department calls, keyed by the id shown in column 0. Names come from askName, which is set to
 * askDepartmentName in the constructor. Adding reloads the whole list, while renaming and deleting
 * update the single item only when the call succeeds.
 */
#include "ui/widgets/DepartmentsWindow.h"

#include "parties/Departments.h"
#include "session/Session.h"
#include "ui/widgets/Guard.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

// Returns nullopt on cancel. The validator rejects any whitespace and the box holds at most 20
// characters, but an empty name can still be returned.
std::optional<QString> askDepartmentName(QWidget* parent, const QString& current)
{
    QDialog d(parent);
    d.setWindowTitle(u"部门名称"_s);
    auto* box = new QLineEdit(current, &d);
    box->setMaxLength(20);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[^\\s]*"_s), box));
    auto* buttons = new QDialogButtonBox(&d);
    buttons->addButton(u"确定"_s, QDialogButtonBox::AcceptRole);
    buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    auto* lay = new QVBoxLayout(&d);
    lay->addWidget(new QLabel(u"部门名称"_s, &d));
    lay->addWidget(box);
    lay->addWidget(buttons);
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return box->text();
}

DepartmentsWindow::DepartmentsWindow(Session& s, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
    , m_list(new QTreeWidget(this))
{
    setObjectName(u"DepartmentsWindow"_s);
    setWindowTitle(u"项目部门管理"_s);
    // askName is a replaceable function member; onAdd and onEdit ask for names only through it.
    askName = [this](const QString& current) { return askDepartmentName(this, current); };
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({u"部门编号"_s, u"部门名称"_s});
    m_list->header()->resizeSection(0, 90);

    auto* buttons = new QHBoxLayout;
    auto add = [&](const QString& text, const char* name, auto slot) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // autoDefault is off so Enter in the dialog does not press one of these buttons.
        b->setAutoDefault(false);
        connectGuarded(b, &QPushButton::clicked, this, m_s.prompt, slot);
        buttons->addWidget(b);
    };
    add(u"添加(&A)"_s, "add", &DepartmentsWindow::onAdd);
    add(u"修改(&E)"_s, "edit", &DepartmentsWindow::onEdit);
    add(u"删除(&D)"_s, "delete", &DepartmentsWindow::onDelete);
    // Cancel uses QDialog::reject, which closes the window without any further step.
    add(u"取消(&Q)"_s, "close", &DepartmentsWindow::reject);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_list);
    lay->addLayout(buttons);
    resize(420, 360);
    reload();
}

void DepartmentsWindow::reload()
{
    m_list->clear();
    for (const Department& d : projectDepartments(m_s))
        new QTreeWidgetItem(m_list, {QString::number(d.id), d.name});
}

void DepartmentsWindow::onAdd()
{
    const auto name = askName(QString());
    if (!name)
        return;
    // The list reloads only when addDepartment returns a positive value.
    if (addDepartment(m_s, *name) > 0)
        reload();
}

void DepartmentsWindow::onEdit()
{
    QTreeWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    const auto name = askName(item->text(1));
    if (name && renameDepartment(m_s, item->text(0).toInt(), *name))
        item->setText(1, name->trimmed().left(20));
}

void DepartmentsWindow::onDelete()
{
    QTreeWidgetItem* item = m_list->currentItem();
    if (!item || item->text(0).isEmpty())
        return;
    if (deleteDepartment(m_s, item->text(0).toInt()))
        delete item;
}

} // namespace clgl
