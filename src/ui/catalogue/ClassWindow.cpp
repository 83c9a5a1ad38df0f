/*
 * Shows the material classes in a flat list, with buttons to create, rename and delete a class.
 * Creating and renaming run a NameDialog whose callback stores the name through saveClass, then
 * reload the whole list. Deleting removes only the list item, and only after deleteClass succeeds.
 * m_runDialog decides how the name dialog is run.
 */
#include "ui/catalogue/ClassWindow.h"

#include "catalogue/ClassService.h"
#include "session/Session.h"
#include "ui/catalogue/NameDialog.h"
#include "ui/widgets/Guard.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

ClassWindow::ClassWindow(Session& s, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
{
    setObjectName(u"ClassWindow"_s);
    setWindowTitle(u"设置材料分类"_s);
    setModal(true);
    // The default runner is a modal exec that counts as success only when the dialog is accepted.
    m_runDialog = [](QDialog& d) { return d.exec() == QDialog::Accepted; };
    m_list = new QTreeWidget(this);
    m_list->setObjectName(u"classList"_s);
    m_list->setHeaderLabels({u"分类编号"_s, u"分类名称"_s});
    m_list->setRootIsDecorated(false);
    m_list->setColumnWidth(0, 90);
    auto* buttons = new QHBoxLayout;
    const std::pair<QString, void (ClassWindow::*)()> commands[] = {
        {u"新建(&N)"_s, &ClassWindow::newClass},
        {u"修改(&E)"_s, &ClassWindow::renameClass},
        {u"删除(&D)"_s, &ClassWindow::deleteClass},
    };
    for (const auto& [text, slot] : commands) {
        auto* b = new QPushButton(text, this);
        connectGuarded(b, &QPushButton::clicked, this, m_s.prompt, slot);
        buttons->addWidget(b);
    }
    auto* quit = new QPushButton(u"退出(&Q)"_s, this);
    connectGuarded(quit, &QPushButton::clicked, this, m_s.prompt, &QDialog::reject);
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    resize(420, 360);
    reload();
}

void ClassWindow::reload()
{
    m_list->clear();
    for (const MaterialClass& c : materialClasses(m_s)) {
        // Column 0 shows the id as text and also keeps it as an int under Qt::UserRole, which
        // rename and delete read back.
        auto* item = new QTreeWidgetItem(m_list, {QString::number(c.id), c.mc});
        item->setData(0, Qt::UserRole, c.id);
    }
}

void ClassWindow::newClass()
{
    NameDialog d(
        m_s.prompt, u"材料分类名称"_s, u"材料分类名称"_s, QString(),
        [this](const QString& name) { return saveClass(m_s, std::nullopt, name).has_value(); }, this);
    m_runDialog(d);
    // The list reloads whether the dialog was accepted or not.
    reload();
}

void ClassWindow::renameClass()
{
    QTreeWidgetItem* item = m_list->currentItem();
    // Nothing happens without a selected item that shows an id.
    if (!item || item->text(0).isEmpty())
        return;
    const int id = item->data(0, Qt::UserRole).toInt();
    // canRenameClass can refuse before any dialog opens.
    if (!canRenameClass(m_s, id))
        return;
    NameDialog d(
        m_s.prompt, u"材料分类名称"_s, u"材料分类名称"_s, item->text(1),
        [this, id](const QString& name) { return saveClass(m_s, id, name).has_value(); }, this);
    m_runDialog(d);
    reload();
}

void ClassWindow::deleteClass()
{
    QTreeWidgetItem* item = m_list->currentItem();
    if (!item || item->text(0).isEmpty())
        return;
    // The qualified name calls the service function, not this member of the same name. Only on
    // success is the tree item deleted, and no reload follows.
    if (clgl::deleteClass(m_s, item->data(0, Qt::UserRole).toInt()))
        delete item;
}

} // namespace clgl
