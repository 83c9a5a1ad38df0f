/*
 * Builds and reads the warehouse tree: one root with a marker key, and one child per warehouse
 * holding a key string and an id in data roles. isRoot and idOf read those roles back, and
 * findWarehouse scans the root's children for an id.
 */
#include "ui/widgets/WarehouseTree.h"

#include "projects/Warehouses.h"

#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace clgl::warehouse_tree {

QTreeWidgetItem* fill(QTreeWidget* tree, Database& db, const QString& rootText)
{
    tree->clear();
    auto* root = new QTreeWidgetItem(tree, {rootText});
    root->setData(0, kKeyRole, u"爷爷"_s);
    for (const Warehouse& w : listWarehouses(db))
        addWarehouse(root, w.id, w.name);
    root->setExpanded(true);
    return root;
}

QTreeWidgetItem* addWarehouse(QTreeWidgetItem* root, int id, const QString& name)
{
    auto* item = new QTreeWidgetItem(root, {name});
    // The key is a fixed prefix followed by the id, so id 7 gives the prefix then "7".
    item->setData(0, kKeyRole, u"父亲"_s + QString::number(id));
    item->setData(0, kIdRole, id);
    return item;
}

int idOf(const QTreeWidgetItem* item)
{
    // A null item, or one without an id role such as the root, gives 0.
    return item ? item->data(0, kIdRole).toInt() : 0;
}

bool isRoot(const QTreeWidgetItem* item)
{
    return item && item->data(0, kKeyRole).toString() == u"爷爷"_s;
}

QTreeWidgetItem* findWarehouse(QTreeWidget* tree, int id)
{
    // An empty tree has no root and finds nothing; only the direct children of the first top-level
    // item are searched.
    if (tree->topLevelItemCount() == 0)
        return nullptr;
    QTreeWidgetItem* root = tree->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i) {
        if (idOf(root->child(i)) == id)
            return root->child(i);
    }
    return nullptr;
}

} // namespace clgl::warehouse_tree
