/*
 * Shows the warehouses of the session database in a tree and hands back the one that is
 * double-clicked or entered. choose checks the node against the database by id and name before
 * keeping it. showEvent empties the choice each time the picker appears, so pick reports nothing
 * unless a choice was made during that showing.
 */
#include "ui/widgets/WarehousePicker.h"

#include "session/Session.h"
#include "ui/widgets/WarehouseTree.h"

#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace clgl {

WarehousePicker::WarehousePicker(Session& s, QWidget* parent)
    : TreePicker(s, {u"FrmXCK"_s, u"选择仓库"_s, {}, u"双击选择仓库名称并退出本窗口"_s, u"刷 新"_s, QSize(300, 380)},
                 parent)
{
    reload();
}

void WarehousePicker::reload()
{
    warehouse_tree::fill(tree(), m_s.db, u"所有仓库"_s);
    tree()->expandAll();
}

void WarehousePicker::choose(QTreeWidgetItem* item)
{
    const int id = warehouse_tree::idOf(item);
    // The root, and nodes without an id, are not choices.
    if (id <= 0 || warehouse_tree::isRoot(item))
        return;
    const auto w = findWarehouse(m_s.db, id);
    // A node whose warehouse is gone, or was renamed after the tree was filled, is ignored until a
    // refresh.
    if (!w || w->name != item->text(0))
        return;
    m_choice = *w;
    accept();
}

void WarehousePicker::showEvent(QShowEvent* e)
{
    m_choice = {};
    QDialog::showEvent(e);
}

std::optional<Warehouse> WarehousePicker::pick(Session& s, QWidget* parent)
{
    const Warehouse w = pickWith<WarehousePicker>(s, parent);
    // An id of 0 or less means no choice was made in this showing.
    if (w.id <= 0)
        return std::nullopt;
    return w;
}

} // namespace clgl
