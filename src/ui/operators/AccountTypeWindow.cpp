/*
 * Lets the user pick an account type in the left tree and set, in a grid of menu commands on the
 * right, which commands that type shows and which document rights (new, edit, void, delete) it
 * holds. The constructor builds both trees, fills the grid once from rightsGridRows and the type
 * list from accountTypes, and only then connects the selection and item-change signals. Selecting
 * a type calls ensureRights and rereads the ticks through loadRights. Each tick the user changes
 * is written at once with setCommandRights, and then the grid is reread. m_loading is set while
 * the code writes check states itself, so rowChanged ignores those itemChanged signals.
 */
#include "ui/operators/AccountTypeWindow.h"

#include "operators/AccountTypeService.h"
#include "session/Session.h"
#include "ui/operators/AccountTypeNameDialog.h"
#include "ui/widgets/GridExport.h"
#include "ui/widgets/Guard.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// Item data role holding each type node's lb. The root stores 0 under it, which typeSelected and
// selectType treat as no type.
constexpr int kTypeRole = Qt::UserRole;
// The five tick columns, in the order loadRights pairs them with the fields of a CommandRights
// (xs, add, edit, zf, del). buildGrid and loadRights depend on both this order and the count of
// five.
const AccountTypeWindow::Column kChecks[] = {AccountTypeWindow::ColShown, AccountTypeWindow::ColNew,
                                             AccountTypeWindow::ColEdit, AccountTypeWindow::ColVoid,
                                             AccountTypeWindow::ColDelete};
} // namespace

AccountTypeWindow::AccountTypeWindow(Session& s, QWidget* parent)
    : QWidget(parent)
    , m_s(s)
{
    // Matches the object name given with this window's factory in registerOperatorCommands.
    setObjectName(u"Frmzh"_s);
    setWindowTitle(u"帐号类型设置"_s);

    m_types = new QTreeWidget(this);
    m_types->setHeaderHidden(true);
    m_types->setMinimumWidth(180);
    auto* add = new QPushButton(u"新建类型"_s, this);
    auto* rename = new QPushButton(u"修改类型"_s, this);
    auto* remove = new QPushButton(u"删除类型"_s, this);
    connectGuarded(add, &QPushButton::clicked, this, m_s.prompt, &AccountTypeWindow::newType);
    connectGuarded(rename, &QPushButton::clicked, this, m_s.prompt, &AccountTypeWindow::renameType);
    connectGuarded(remove, &QPushButton::clicked, this, m_s.prompt, &AccountTypeWindow::deleteType);
    auto* typeButtons = new QHBoxLayout;
    typeButtons->addWidget(add);
    typeButtons->addWidget(rename);
    typeButtons->addWidget(remove);
    auto* left = new QVBoxLayout;
    left->addLayout(typeButtons);
    left->addWidget(m_types);

    m_grid = new QTreeWidget(this);

    GridExport::install(m_grid, m_s);
    m_grid->setColumnCount(ColumnCount);
    m_grid->setHeaderLabels({u"序号"_s, u"菜单id"_s, QString(), QString(), u"菜单功能名称"_s, u"权限控制"_s,
                             u"功能简介"_s, QString(), u"保存单据"_s, u"修改单据"_s, u"作废单据"_s, u"删除单据"_s,
                             QString(), QString()});
    // These columns hold per-row data as item text rather than anything the user edits. rowOf and
    // rowChanged read the command id back from ColId.
    for (int c : {int(ColId), int(ColParent), int(ColKey), int(ColType), int(ColState), int(ColBand)})
        m_grid->setColumnHidden(c, true);
    m_grid->setColumnWidth(ColNo, 70);
    m_grid->setColumnWidth(ColCaption, 170);
    m_grid->setColumnWidth(ColShown, 70);
    m_grid->setColumnWidth(ColNote, 250);
    // The four rights' tick columns just wide enough for their captions, so all show at 1366×768.
    for (int c = ColNote + 1; c < ColumnCount; ++c) {
        // Of the columns after ColNote, ColType, ColState and ColBand are hidden, which leaves
        // exactly ColNew, ColEdit, ColVoid and ColDelete. Each gets the width of the longest
        // caption plus a 24-pixel margin.
        if (!m_grid->isColumnHidden(c))
            m_grid->setColumnWidth(c, m_grid->fontMetrics().horizontalAdvance(u"删除单据"_s) + 24);
    }
    auto* all = new QPushButton(u"全部选中"_s, this);
    auto* none = new QPushButton(u"全部取消"_s, this);
    auto* close = new QPushButton(u"取 消"_s, this);
    connectGuarded(all, &QPushButton::clicked, this, m_s.prompt, &AccountTypeWindow::grantAll);
    connectGuarded(none, &QPushButton::clicked, this, m_s.prompt, &AccountTypeWindow::withdrawAll);
    connectGuarded(close, &QPushButton::clicked, this, m_s.prompt, [this] {
        // Inside the main window the frame of the MDI child closes with it.
        if (parentWidget())
            parentWidget()->close();
        else
            QWidget::close();
    });
    auto* gridButtons = new QHBoxLayout;
    gridButtons->addWidget(all);
    gridButtons->addWidget(none);
    gridButtons->addStretch();
    gridButtons->addWidget(close);
    auto* right = new QVBoxLayout;
    right->addLayout(gridButtons);
    right->addWidget(m_grid);

    auto* h = new QHBoxLayout(this);
    h->addLayout(left);
    h->addLayout(right, 1);
    resize(1260, 620); // every column in view on a 1366×768 screen

    // Both fills happen before the two connections below, so neither populating the trees nor the
    // initial unticked state reaches typeSelected or rowChanged. No type is current at the start,
    // so the grid stays unticked until one is chosen.
    buildGrid();
    fillTypes();
    connectGuarded(m_types, &QTreeWidget::currentItemChanged, this, m_s.prompt, &AccountTypeWindow::typeSelected);
    connectGuarded(m_grid, &QTreeWidget::itemChanged, this, m_s.prompt, &AccountTypeWindow::rowChanged);
}

void AccountTypeWindow::buildGrid()
{
    // Held true while items are created and ticked, because each setCheckState may emit
    // itemChanged.
    m_loading = true;
    m_grid->clear();
    const auto gridRows = rightsGridRows(m_s.db);
    // Filled in two passes: first every top-level id (id1 == 0) is registered with nullptr, then
    // the item is stored when that row is built. A child listed before its group row still finds
    // nullptr and lands at top level. For example, rows [id 5/id1 0, id 7/id1 5] put 7 under 5,
    // but the reverse order leaves 7 on its own.
    QHash<int, QTreeWidgetItem*> groups;
    for (const RightsGridRow& g : gridRows) {
        if (g.id1 == 0)
            groups.insert(g.id, nullptr);
    }
    int n = 0;
    for (const RightsGridRow& g : gridRows) {
        // Entries whose menu is not offered (the menu is always available) stand on their own.
        QTreeWidgetItem* parent = g.id1 != 0 ? groups.value(g.id1, nullptr) : nullptr;
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_grid);
        // Numbers run 1, 2, 3… over gridRows in order, across groups and children alike, not
        // restarting per group.
        item->setText(ColNo, QString::number(++n));
        item->setText(ColId, QString::number(g.id));
        item->setText(ColParent, QString::number(g.id1));
        item->setText(ColKey, g.cd);
        item->setText(ColCaption, g.mc);
        item->setText(ColNote, g.note);
        item->setText(ColState, QString::number(g.zt));
        item->setText(ColBand, g.fl);
        // ItemIsEditable is left out, so the check boxes toggle but no cell text can be edited.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        for (Column c : kChecks)
            item->setCheckState(c, Qt::Unchecked);
        // A top-level row becomes the parent for later rows naming it in id1, and its caption is
        // drawn in bold.
        if (g.id1 == 0 && groups.contains(g.id)) {
            groups[g.id] = item;
            QFont f = item->font(ColCaption);
            f.setBold(true);
            item->setFont(ColCaption, f);
        }
    }
    m_grid->expandAll();
    m_loading = false;
}

std::vector<QTreeWidgetItem*> AccountTypeWindow::rows() const
{
    std::vector<QTreeWidgetItem*> out;
    // The iterator walks pre-order, so the vector holds each group followed by its children and
    // covers rows at every level.
    for (QTreeWidgetItemIterator it(m_grid); *it; ++it)
        out.push_back(*it);
    return out;
}

// Linear scan over every row comparing the ColId text as an integer. With duplicate ids, the first
// in tree order wins.
QTreeWidgetItem* AccountTypeWindow::rowOf(int commandId) const
{
    for (QTreeWidgetItem* r : rows()) {
        if (r->text(ColId).toInt() == commandId)
            return r;
    }
    return nullptr;
}

void AccountTypeWindow::fillTypes()
{
    m_types->clear();
    // The root is recreated on every fill, so the old m_root is gone after clear. Types are added
    // only as its children, which typeNode relies on.
    m_root = new QTreeWidgetItem(m_types, {u"帐号类型列表"_s});
    m_root->setData(0, kTypeRole, 0);
    for (const AccountType& t : accountTypes(m_s.db)) {
        auto* item = new QTreeWidgetItem(m_root, {t.mc});
        item->setData(0, kTypeRole, t.lb);
    }
    m_types->expandAll();
}

// Searches only the direct children of m_root and returns nullptr when none carries this lb.
QTreeWidgetItem* AccountTypeWindow::typeNode(int lb) const
{
    for (int i = 0; i < m_root->childCount(); ++i) {
        if (m_root->child(i)->data(0, kTypeRole).toInt() == lb)
            return m_root->child(i);
    }
    return nullptr;
}

void AccountTypeWindow::selectType(int lb)
{
    // An lb of 0 or below selects the root, and an lb with no node falls back to the root too.
    // Through typeSelected, the root turns into m_lb 0.
    QTreeWidgetItem* it = lb > 0 ? typeNode(lb) : m_root;
    m_types->setCurrentItem(it ? it : m_root);
}

void AccountTypeWindow::typeSelected()
{
    QTreeWidgetItem* it = m_types->currentItem();
    // The root or no current item gives m_lb 0. Otherwise the lb stored on the node is used.
    m_lb = it && it != m_root ? it->data(0, kTypeRole).toInt() : 0;
    if (m_lb > 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // ensureRights is called for the new type before its rights are read, under a wait cursor.
        ensureRights(m_s, m_lb);
        QApplication::restoreOverrideCursor();
    }
    loadRights();
}

void AccountTypeWindow::loadRights()
{
    m_loading = true;
    // With no type, an empty hash is used, so every box is unticked and ColType is cleared. A
    // command missing from the hash gets a default-constructed CommandRights.
    const auto rights = m_lb > 0 ? clgl::loadRights(m_s.db, m_lb) : QHash<int, CommandRights>();
    for (QTreeWidgetItem* r : rows()) {
        const CommandRights c = rights.value(r->text(ColId).toInt());
        // Same order as kChecks: xs→ColShown, add→ColNew, edit→ColEdit, zf→ColVoid, del→ColDelete.
        const bool values[] = {c.xs, c.add, c.edit, c.zf, c.del};
        for (int i = 0; i < 5; ++i)
            r->setCheckState(kChecks[i], values[i] ? Qt::Checked : Qt::Unchecked);
        r->setText(ColType, m_lb > 0 ? QString::number(m_lb) : QString());
    }
    m_loading = false;
}

void AccountTypeWindow::rowChanged(QTreeWidgetItem* item, int column)
{
    // Skips writes made by the code itself while m_loading is set, and any change while no type is
    // selected.
    if (m_loading || m_lb <= 0)
        return;
    // Changes in any column other than the five tick columns are not saved.
    if (column != ColShown && column != ColNew && column != ColEdit && column != ColVoid && column != ColDelete)
        return;
    // All five ticks of the row are saved together, not just the changed one. For example, ticking
    // ColEdit on a row with only ColShown ticked saves xs and edit as true and the other three as
    // false.
    CommandRights c;
    c.xs = item->checkState(ColShown) == Qt::Checked;
    c.add = item->checkState(ColNew) == Qt::Checked;
    c.edit = item->checkState(ColEdit) == Qt::Checked;
    c.zf = item->checkState(ColVoid) == Qt::Checked;
    c.del = item->checkState(ColDelete) == Qt::Checked;
    setCommandRights(m_s, m_lb, item->text(ColId).toInt(), c);
    // The parent menu and the same-caption commands may have changed too; a refusal undoes the tick.
    loadRights();
}

void AccountTypeWindow::grantAll()
{
    // Covers every command of the type. The grid is reread only when setAllRights reports success;
    // otherwise the ticks stay as they were.
    if (m_lb > 0 && setAllRights(m_s, m_lb, true))
        loadRights();
}

void AccountTypeWindow::withdrawAll()
{
    if (m_lb > 0 && setAllRights(m_s, m_lb, false))
        loadRights();
}

void AccountTypeWindow::newType()
{
    // Type 0 is passed for a new type. If the dialog is rejected or savedType is 0, nothing is
    // added. On success a child of m_root is appended with the saved name and id, but it is not
    // made current.
    AccountTypeNameDialog dlg(m_s, 0, this);
    if (dlg.exec() != QDialog::Accepted || dlg.savedType() == 0)
        return;
    auto* item = new QTreeWidgetItem(m_root, {dlg.savedName()});
    item->setData(0, kTypeRole, dlg.savedType());
}

void AccountTypeWindow::renameType()
{
    if (m_lb <= 0)
        return;
    // On acceptance the node's caption is updated in place. If no node has m_lb, the tree is left
    // unchanged.
    AccountTypeNameDialog dlg(m_s, m_lb, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    if (QTreeWidgetItem* item = typeNode(m_lb))
        item->setText(0, dlg.savedName());
}

void AccountTypeWindow::deleteType()
{
    if (m_lb <= 0)
        return;
    // Copied first because deleting the current node changes the current item, which runs
    // typeSelected and may overwrite m_lb.
    const int lb = m_lb;
    if (!deleteAccountType(m_s, lb))
        return;
    // The node is removed, and then the root is made current, which through typeSelected sets m_lb
    // to 0 and unticks the grid.
    delete typeNode(lb);
    m_types->setCurrentItem(m_root);
}

} // namespace clgl
