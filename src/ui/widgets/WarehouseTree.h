#pragma once

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

namespace clgl {

class Database;

// The tree the warehouse windows share: the root "所有仓库" (key "爷爷") and one node per warehouse
// (key "父亲" + id). Node data: Qt::UserRole the key, Qt::UserRole + 1 the id.
namespace warehouse_tree {
constexpr int kKeyRole = 0x0100;
constexpr int kIdRole = 0x0101;
QTreeWidgetItem* fill(QTreeWidget* tree, Database& db, const QString& rootText);
// 0 for the root or no node.
int idOf(const QTreeWidgetItem* item);
bool isRoot(const QTreeWidgetItem* item);
QTreeWidgetItem* addWarehouse(QTreeWidgetItem* root, int id, const QString& name);
QTreeWidgetItem* findWarehouse(QTreeWidget* tree, int id);
} // namespace warehouse_tree

} // namespace clgl
