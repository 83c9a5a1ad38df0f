/*
 * Lists the open project's departments by number and name, and lets the operator add, rename and
 * delete them. Names are asked for through the askName callable, which the constructor sets to the
 * modal askDepartmentName. Each change goes through the Departments functions, and the list
 * changes only when the call succeeds: a full reload after adding, an in-place edit after
 * renaming, and removal of the item after deleting.
 */
#include "ui/parties/DepartmentsWindow.h"

#include "parties/Departments.h"
#include "session/Session.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace clgl {

// Returns nullopt when the dialog is cancelled. Otherwise it returns the typed text, which may be
// empty, is at most 20 characters long and contains no whitespace.
std::optional<QString> askDepartmentName(QWidget* parent, const QString& current)
{
    QDialog d(parent);
    d.setWindowTitle(QStringLiteral("部门名称"));
    auto* box = new QLineEdit(current, &d);
    box->setMaxLength(20);
    // The pattern matches only strings with no whitespace character, so spaces cannot be typed
    // into the name.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\\s]*")), box));
    auto* buttons = new QDialogButtonBox(&d);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    auto* lay = new QVBoxLayout(&d);
    lay->addWidget(new QLabel(QStringLiteral("部门名称"), &d));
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
    setObjectName(QStringLiteral("DepartmentsWindow"));
    setWindowTitle(QStringLiteral("项目部门管理"));
    // askName is a replaceable callable; this sets the interactive default.
    askName = [this](const QString& current) { return askDepartmentName(this, current); };
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("部门编号"), QStringLiteral("部门名称")});
    m_list->header()->resizeSection(0, 90);

    auto* buttons = new QHBoxLayout;
    auto add = [&](const QString& text, const char* name, auto slot) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    add(QStringLiteral("添加(&A)"), "add", &DepartmentsWindow::onAdd);
    add(QStringLiteral("修改(&E)"), "edit", &DepartmentsWindow::onEdit);
    add(QStringLiteral("删除(&D)"), "delete", &DepartmentsWindow::onDelete);
    add(QStringLiteral("取消(&Q)"), "close", &DepartmentsWindow::reject);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_list);
    lay->addLayout(buttons);
    resize(420, 360);
    reload();
}

void DepartmentsWindow::reload()
{
    m_list->clear();
    // Column 0 holds the id as text and column 1 the name; edit and delete read the id back from
    // column 0.
    for (const Department& d : projectDepartments(m_s))
        new QTreeWidgetItem(m_list, {QString::number(d.id), d.name});
}

void DepartmentsWindow::onAdd()
{
    const auto name = askName(QString());
    if (!name)
        return;
    // The list is reloaded only when addDepartment returns a positive id.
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
    // Items with no id text are ignored.
    if (!item || item->text(0).isEmpty())
        return;
    // The item is removed locally instead of reloading the whole list.
    if (deleteDepartment(m_s, item->text(0).toInt()))
        delete item;
}

} // namespace clgl
