/*
 * Builds and reads the three-level warehouse/project trees. Each item stores its kind, id and key
 * in data roles on column 0. fill creates the root and warehouses, optionally with projects, and
 * addProjects adds projects later. kindOf and idOf read the roles back, returning -1 and 0 for a
 * null item. findProject locates a project node by id.
 */
#include "ui/widgets/ProjectTree.h"

#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace clgl::project_tree {

namespace {
QTreeWidgetItem* node(QTreeWidgetItem* parent, QTreeWidget* tree, Kind kind, int id, const QString& text)
{
    // With no parent the item becomes a top-level item of `tree`.
    auto* item = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(tree, {text});
    static const QString prefixes[] = {u"爷爷"_s, u"父亲"_s, u"儿子"_s};
    item->setData(0, kKindRole, int(kind));
    item->setData(0, kIdRole, id);
    // The root's key is the bare prefix. Other nodes index the prefix array by kind value and
    // append the id, so warehouse 7 gets "父亲7".
    item->setData(0, kKeyRole, kind == Root ? prefixes[0] : prefixes[kind] + QString::number(id));
    return item;
}
} // namespace

QTreeWidgetItem* fill(QTreeWidget* tree, const std::vector<WarehouseProjects>& data, const QString& rootText,
                      bool withProjects)
{
    // Previous items are dropped, so each fill rebuilds the tree from scratch.
    tree->clear();
    QTreeWidgetItem* root = node(nullptr, tree, Root, 0, rootText);
    for (const auto& w : data) {
        QTreeWidgetItem* wn = node(root, tree, WarehouseNode, w.warehouse.id, w.warehouse.name);
        // Without projects the warehouses stay collapsed and empty for a later addProjects.
        if (withProjects) {
            addProjects(wn, w.projects);
            wn->setExpanded(true);
        }
    }
    root->setExpanded(true);
    return root;
}

void addProjects(QTreeWidgetItem* warehouse, const std::vector<ProjectNode>& projects)
{
    for (const ProjectNode& p : projects)
        node(warehouse, nullptr, ProjectNodeKind, p.xmid, p.name);
}

int kindOf(const QTreeWidgetItem* item)
{
    // -1 matches no Kind value, so callers' kind checks fail for a null item.
    return item ? item->data(0, kKindRole).toInt() : -1;
}

int idOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kIdRole).toInt() : 0;
}

QTreeWidgetItem* findProject(QTreeWidget* tree, int xmid)
{
    // Visits every item in the tree and returns the first project node with this id, or nullptr.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (kindOf(*it) == ProjectNodeKind && idOf(*it) == xmid)
            return *it;
    }
    return nullptr;
}

} // namespace clgl::project_tree
