#pragma once

#include "projects/Projects.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace clgl {

// Nodes of the project trees: the root ("爷爷"), warehouses ("父亲" + id) and projects ("儿子" + id).
namespace project_tree {
enum Kind { Root = 0, WarehouseNode = 1, ProjectNodeKind = 2 };
constexpr int kKindRole = 0x0100;
constexpr int kIdRole = 0x0101;
constexpr int kKeyRole = 0x0102;
QTreeWidgetItem* fill(QTreeWidget* tree, const std::vector<WarehouseProjects>& data, const QString& rootText,
                      bool withProjects = true);
void addProjects(QTreeWidgetItem* warehouse, const std::vector<ProjectNode>& projects);
int kindOf(const QTreeWidgetItem* item);
int idOf(const QTreeWidgetItem* item);
QTreeWidgetItem* findProject(QTreeWidget* tree, int xmid);
} // namespace project_tree

} // namespace clgl
