/*
 * A dialog for choosing a warehouse from a tree. A choice is made by double-click or by Enter on
 * the current item, and it is kept only when the item's id and name match a stored warehouse. The
 * choice is reset each time the dialog is shown. pick() keeps one dialog for each session in a
 * static and reuses it until the session changes or is closing.
 */
#include "ui/projects/FrmXCK.h"

#include "session/Session.h"
#include "ui/projects/WarehouseTree.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

FrmXCK::FrmXCK(Session& s, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
    , m_tree(new QTreeWidget(this))
{
    setObjectName(u"FrmXCK"_s);
    setWindowTitle(u"选择仓库"_s);
    m_tree->setHeaderHidden(true);
    auto* hint = new QLabel(u"双击选择仓库名称并退出本窗口"_s, this);
    auto* refresh = new QPushButton(u"刷 新"_s, this);
    refresh->setObjectName(u"refresh"_s);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_tree);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(hint, 1);
    bottom->addWidget(refresh);
    lay->addLayout(bottom);
    resize(300, 380);
    connect(refresh, &QPushButton::clicked, this, &FrmXCK::reload);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* i) { choose(i); });
    reload();
}

void FrmXCK::reload()
{
    warehouse_tree::fill(m_tree, m_s.db, u"所有仓库"_s);
    m_tree->expandAll();
}

void FrmXCK::choose(QTreeWidgetItem* item)
{
    const int id = warehouse_tree::idOf(item);
    if (id <= 0 || warehouse_tree::isRoot(item))
        return;
    const auto w = findWarehouse(m_s.db, id);
    // The name must equal the item's text, so a tree entry whose warehouse was renamed is refused
    // until Refresh.
    if (!w || w->name != item->text(0))
        return;
    m_choice = *w;
    accept();
}

void FrmXCK::showEvent(QShowEvent* e)
{
    // Resetting on every show means that closing without a choice returns an empty Warehouse.
    m_choice = {};
    QDialog::showEvent(e);
}

void FrmXCK::keyPressEvent(QKeyEvent* e)
{
    // Enter with a current item chooses it instead of taking the dialog's default action.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_tree->currentItem()) {
        choose(m_tree->currentItem());
        return;
    }
    QDialog::keyPressEvent(e);
}

std::optional<Warehouse> FrmXCK::pick(Session& s, QWidget* parent)
{
    static QPointer<FrmXCK> instance;
    static Session* owner = nullptr;
    // The dialog is rebuilt when the QPointer has gone null or when the session differs from the
    // one it was made for.
    if (!instance || owner != &s) {
        delete instance.data();
        instance = new FrmXCK(s, parent);
        owner = &s;
    }
    instance->exec();
    const Warehouse w = instance->choice();
    // A closing session deletes the dialog after its choice has been copied out.
    if (s.closingFlag)
        delete instance.data();
    // An id of 0 or less, including the reset choice left by closing without choosing, gives no
    // result.
    if (w.id <= 0)
        return std::nullopt;
    return w;
}

} // namespace clgl
