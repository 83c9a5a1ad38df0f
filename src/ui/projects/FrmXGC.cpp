/*
 * Shows warehouses and their projects in a tree and returns the project the user double-clicks or
 * confirms with Enter. Projects load lazily: the first click on a warehouse node fills every
 * warehouse's children at once, and m_loaded blocks repeats until reload rebuilds the tree. pick
 * keeps one dialog per session and reuses it.
 */
#include "ui/projects/FrmXGC.h"

#include "session/Session.h"
#include "ui/projects/ProjectTree.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

FrmXGC::FrmXGC(Session& s, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
    , m_tree(new QTreeWidget(this))
{
    setObjectName(u"FrmXGC"_s);
    setWindowTitle(u"工程选择"_s);
    m_tree->setHeaderHidden(true);
    auto* hint = new QLabel(u"双击选择工程名称并退出本窗口"_s, this);
    auto* refresh = new QPushButton(u"刷新"_s, this);
    refresh->setObjectName(u"refresh"_s);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_tree);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(hint, 1);
    bottom->addWidget(refresh);
    lay->addLayout(bottom);
    resize(320, 420);
    connect(refresh, &QPushButton::clicked, this, &FrmXGC::reload);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { expandWarehouse(i); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* i) { choose(i); });
    reload();
}

void FrmXGC::reload()
{
    project_tree::fill(m_tree, pickerTree(m_s), u"所有仓库工程"_s, false);
    // The rebuilt tree has no project children yet, so the next warehouse click must load them
    // again.
    m_loaded = false;
    // Remembered so showEvent can rebuild the tree once the open project has changed since this
    // fill.
    m_shownFor = m_s.project.ssgc;
}

void FrmXGC::expandWarehouse(QTreeWidgetItem* item)
{
    if (project_tree::kindOf(item) != project_tree::WarehouseNode || m_loaded)
        return;
    m_loaded = true;
    // Projects are matched to warehouse nodes by id among the children of the first top-level
    // item, so one click fills every warehouse, not only the clicked one.
    QTreeWidgetItem* root = m_tree->topLevelItem(0);
    for (const WarehouseProjects& w : pickerTree(m_s)) {
        for (int i = 0; i < root->childCount(); ++i) {
            if (project_tree::idOf(root->child(i)) == w.warehouse.id)
                project_tree::addProjects(root->child(i), w.projects);
        }
    }
    item->setExpanded(true);
}

void FrmXGC::choose(QTreeWidgetItem* item)
{
    if (project_tree::kindOf(item) != project_tree::ProjectNodeKind)
        return;
    const auto p = findProject(m_s.db, project_tree::idOf(item));
    if (!p)
        return;
    m_choice = *p;
    accept();
}

void FrmXGC::showEvent(QShowEvent* e)
{
    // Cleared first so a dialog closed without a choice returns an empty ProjectRef.
    m_choice = {};
    if (m_shownFor != m_s.project.ssgc) // the open project changed: it must not be offered
        reload();
    QDialog::showEvent(e);
}

void FrmXGC::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_tree->currentItem()) {
        choose(m_tree->currentItem());
        return;
    }
    QDialog::keyPressEvent(e);
}

ProjectRef FrmXGC::pick(Session& s, QWidget* parent)
{
    static QPointer<FrmXGC> instance;
    static Session* owner = nullptr;
    // A dialog built for another session is discarded; deleting a null QPointer target does
    // nothing.
    if (!instance || owner != &s) {
        delete instance.data();
        instance = new FrmXGC(s, parent);
        owner = &s;
    }
    instance->exec();
    const ProjectRef p = instance->choice();
    // During session close the dialog is freed; the QPointer then reads null and the next call
    // builds a new one.
    if (s.closingFlag)
        delete instance.data();
    return p;
}

} // namespace clgl
