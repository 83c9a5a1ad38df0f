/*
 * A TreePicker for choosing a project. reload fills the tree with warehouses only, and the first
 * click on a warehouse node loads the projects under all warehouses at once. Choosing a project
 * node looks the project up and accepts the dialog. m_loaded tracks that one-time load and resets
 * on each reload. m_shownFor remembers the open project the tree was built for, and showEvent
 * rebuilds the tree when that project has changed.
 */
#include "ui/widgets/ProjectPicker.h"

#include "session/Session.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/ProjectTree.h"

#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace clgl {

ProjectPicker::ProjectPicker(Session& s, QWidget* parent)
    : TreePicker(s, {u"FrmXGC"_s, u"工程选择"_s, {}, u"双击选择工程名称并退出本窗口"_s, u"刷新"_s, QSize(320, 420)},
                 parent)
{
    reload();
}

void ProjectPicker::reload()
{
    // Passing false leaves warehouse nodes empty until expandWarehouse fills them.
    project_tree::fill(tree(), pickerTree(m_s), u"所有仓库工程"_s, false);
    m_loaded = false;
    m_shownFor = m_s.project.ssgc;
}

void ProjectPicker::expandWarehouse(QTreeWidgetItem* item)
{
    // Only a warehouse click triggers the load, and only the first one after a reload.
    if (project_tree::kindOf(item) != project_tree::WarehouseNode || m_loaded)
        return;
    m_loaded = true;
    QTreeWidgetItem* root = tree()->topLevelItem(0);
    // Fetches the data again and attaches each warehouse's projects to the root child with the
    // same id.
    for (const WarehouseProjects& w : pickerTree(m_s)) {
        for (int i = 0; i < root->childCount(); ++i) {
            if (project_tree::idOf(root->child(i)) == w.warehouse.id)
                project_tree::addProjects(root->child(i), w.projects);
        }
    }
    item->setExpanded(true);
}

void ProjectPicker::choose(QTreeWidgetItem* item)
{
    if (project_tree::kindOf(item) != project_tree::ProjectNodeKind)
        return;
    // A project the database no longer finds leaves the picker open without a choice.
    const auto p = findProject(m_s.db, project_tree::idOf(item));
    if (!p)
        return;
    m_choice = *p;
    accept();
}

void ProjectPicker::showEvent(QShowEvent* e)
{
    // Cleared on every show, so a choice from an earlier use is not handed back again.
    m_choice = {};
    if (m_shownFor != m_s.project.ssgc) // the open project changed: it must not be offered
        guard(m_s.prompt, [this] { reload(); });
    QDialog::showEvent(e);
}

} // namespace clgl
