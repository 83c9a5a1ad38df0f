/*
 * A three-pane editor: the template register on the left, the open template's category tree in the
 * middle, and on the right a grid that lists either categories or materials. Clicking a register
 * entry opens its TemplateFile into m_file and rebuilds the tree and grid. Tree nodes load their
 * children lazily through addChildren: categories down to kTemplateMaterialLevel, and material
 * leaves below it. Buttons, F2, in-place rename and grid double-click call the file's services,
 * then patch the tree and redisplay the grid instead of reloading. Every dialog is shown through
 * m_runDialog.
 */
#include "ui/catalogue/TemplateWindow.h"

#include "session/Session.h"
#include "ui/catalogue/TemplateDialogs.h"
#include "ui/widgets/GridExport.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/NumberFormat.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// Every tree item keeps its template, category or material id under kIdRole. kMaterialRole marks
// material leaves, which never receive children.
constexpr int kIdRole = Qt::UserRole;
constexpr int kMaterialRole = Qt::UserRole + 1;

// Prices: two decimals; a price never set stays empty.
QString money(const QVariant& v)
{
    return v.isNull() ? QString() : numfmt::money(v.toDouble());
}

// Stacks a heading label, an optional layout and then the body, which takes all the spare height.
QWidget* column(QWidget* parent, const QString& heading, QWidget* body, QLayout* extra = nullptr)
{
    auto* w = new QWidget(parent);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(heading, w));
    if (extra)
        l->addLayout(extra);
    l->addWidget(body, 1);
    return w;
}
} // namespace

TemplateWindow::TemplateWindow(Session& s, QWidget* parent)
    : QWidget(parent)
    , m_s(s)
{
    setObjectName(u"TemplateWindow"_s);
    setWindowTitle(u"材料模版编辑"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    // The default runs the dialog modally and returns true only for Accepted; every dialog in this
    // window is shown through it.
    m_runDialog = [](QDialog& d) { return d.exec() == QDialog::Accepted; };

    m_register = new QTreeWidget(this);
    m_register->setObjectName(u"templateTree"_s);
    m_register->setHeaderHidden(true);
    m_register->setContextMenuPolicy(Qt::CustomContextMenu);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(u"categoryTree"_s);
    m_tree->setHeaderHidden(true);
    // Clicks never start editing; only changeItem starts it, through editItem, and only on items
    // flagged editable.
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* newButton = new QPushButton(u"新 建"_s, this);
    newButton->setToolTip(u"新增下级目录"_s);
    auto* changeButton = new QPushButton(u"修 改"_s, this);
    auto* deleteButton = new QPushButton(u"删 除"_s, this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(newButton);
    buttons->addWidget(changeButton);
    buttons->addWidget(deleteButton);

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(u"templateGrid"_s);
    GridExport::install(m_grid, m_s);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The show functions turn sorting off while filling and back on afterwards.
    m_grid->setSortingEnabled(true);
    m_grid->verticalHeader()->hide();
    m_grid->setAlternatingRowColors(true);

    auto* heading = new QLabel(u"模版编辑"_s, this);
    heading->setStyleSheet(u"font-size: 14pt; font-weight: bold"_s);
    auto* split = new QSplitter(this);
    split->addWidget(column(this, u"现有模版列表"_s, m_register));
    split->addWidget(column(this, u"材料列表"_s, m_tree, buttons));
    split->addWidget(m_grid);
    split->setSizes({200, 260, 700});
    // Only the grid grows when the window widens.
    split->setStretchFactor(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(split, 1);

    connectGuarded(m_register, &QTreeWidget::itemClicked, this, m_s.prompt, [this](QTreeWidgetItem* i) {
        // Single clicks on the root heading or on the "新建模版" node do nothing; only entries under
        // the root open a template.
        if (i != m_newNode && i->parent())
            openTemplate(i->data(0, kIdRole).toInt());
    });
    connectGuarded(m_register, &QTreeWidget::itemDoubleClicked, this, m_s.prompt, [this](QTreeWidgetItem* i) {
        // Double-clicking "新建模版" creates an entry; double-clicking any other entry under the root
        // edits its name and file.
        if (i == m_newNode)
            newTemplate();
        else if (i->parent())
            changeTemplate(i);
    });
    connectGuarded(m_register, &QTreeWidget::customContextMenuRequested, this, m_s.prompt, [this](const QPoint& p) {
        QTreeWidgetItem* i = m_register->itemAt(p);
        // No menu appears over empty space, the root or the new-template node.
        if (!i || !i->parent() || i == m_newNode)
            return;
        QMenu menu(this);
        menu.addAction(u"新建模板"_s, this, &TemplateWindow::newTemplate);
        menu.addAction(u"修改模板"_s, this, [this, i] { changeTemplate(i); });
        menu.addAction(u"删除模板"_s, this, [this, i] { deleteTemplate(i); });
        menu.exec(m_register->viewport()->mapToGlobal(p));
    });
    connectGuarded(m_tree, &QTreeWidget::itemClicked, this, m_s.prompt, [this](QTreeWidgetItem* i) { selectNode(i); });
    connectGuarded(m_tree, &QTreeWidget::itemChanged, this, m_s.prompt,
                   [this](QTreeWidgetItem* i) { renameInPlace(i); });
    connectGuarded(newButton, &QPushButton::clicked, this, m_s.prompt, &TemplateWindow::newItem);
    connectGuarded(changeButton, &QPushButton::clicked, this, m_s.prompt, &TemplateWindow::changeItem);
    connectGuarded(deleteButton, &QPushButton::clicked, this, m_s.prompt, &TemplateWindow::deleteItem);
    connectGuarded(m_grid, &QTableWidget::cellDoubleClicked, this, m_s.prompt,
                   [this](int row, int) { editMaterialRow(row); });
    // F2 fires only while the category tree has focus, and does the same as the 修改 button.
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), m_tree);
    f2->setContext(Qt::WidgetShortcut);
    connectGuarded(f2, &QShortcut::activated, this, m_s.prompt, &TemplateWindow::changeItem);

    loadRegister();
}

void TemplateWindow::loadRegister()
{
    m_register->clear();
    // There is one root. Entries follow in the order templates() returns them, and "新建模版" is added
    // last, which newTemplate relies on when inserting before it.
    auto* root = new QTreeWidgetItem(m_register, {u"现有模版"_s});
    for (const TemplateEntry& t : templates(m_s.db)) {
        auto* item = new QTreeWidgetItem(root, {t.mbmc});
        item->setData(0, kIdRole, t.mbid);
    }
    m_newNode = new QTreeWidgetItem(root, {u"新建模版"_s});
    root->setExpanded(true);
}

QTreeWidgetItem* TemplateWindow::templateItem(int mbid) const
{
    QTreeWidgetItem* root = m_register->topLevelItem(0);
    // Only the root's direct children are searched, skipping the new-template node. The result is
    // nullptr when there is no root or no match.
    for (int i = 0; root && i < root->childCount(); ++i) {
        if (root->child(i) != m_newNode && root->child(i)->data(0, kIdRole).toInt() == mbid)
            return root->child(i);
    }
    return nullptr;
}

void TemplateWindow::openTemplate(int mbid)
{
    const auto entry = templateById(m_s.db, mbid);
    // An unknown entry, or one with a blank path, is ignored and leaves the current file and panes
    // as they were.
    if (!entry || entry->path.trimmed().isEmpty())
        return;
    // The panes are cleared after the open attempt, so when the open fails (null m_file) tree and
    // grid are left empty.
    m_file = TemplateFile::open(m_s, mbid);
    m_tree->clear();
    m_grid->clear();
    m_grid->setRowCount(0);
    m_grid->setColumnCount(0);
    if (!m_file)
        return;
    auto* root = new QTreeWidgetItem(m_tree, {kAllMaterialsText});
    root->setData(0, kIdRole, kRootCategory);
    addChildren(root);
    root->setExpanded(true);
    showMaterials(m_file->allMaterials());
}

int TemplateWindow::levelOf(QTreeWidgetItem* item) const
{
    // Counts the item itself plus each ancestor, so the root is level 1 and its children level 2.
    // Example: a grandchild of the root gives 3. nullptr gives 0.
    int level = 1;
    for (QTreeWidgetItem* p = item ? item->parent() : nullptr; p; p = p->parent())
        ++level;
    return item ? level : 0;
}

void TemplateWindow::addChildren(QTreeWidgetItem* item)
{
    // Each node loads only once: an item that already has children, or a material leaf, is
    // skipped. Nodes added later must therefore be inserted by hand, as newItem does.
    if (!m_file || item->childCount() > 0 || item->data(0, kMaterialRole).toBool())
        return;
    const QString id = item->data(0, kIdRole).toString();
    // Signals are blocked so that creating items does not reach itemChanged and renameInPlace.
    const QSignalBlocker block(m_tree);
    // At kTemplateMaterialLevel the children are materials, flagged with kMaterialRole and not
    // editable. Above that level they are editable categories.
    if (levelOf(item) == kTemplateMaterialLevel) {
        for (const TemplateMaterial& m : m_file->materials(id)) {
            auto* child = new QTreeWidgetItem(item, {m.name});
            child->setData(0, kIdRole, m.id);
            child->setData(0, kMaterialRole, true);
        }
        return;
    }
    for (const CategoryNode& c : m_file->categories(id)) {
        auto* child = new QTreeWidgetItem(item, {c.name});
        child->setData(0, kIdRole, c.id);
        child->setFlags(child->flags() | Qt::ItemIsEditable);
    }
}

void TemplateWindow::showCategories(const std::vector<CategoryNode>& rows, const QString& pid)
{
    // Sorting is turned off while filling, because a sorting table would move rows as items are
    // set and scatter a row's cells.
    m_grid->setSortingEnabled(false);
    m_grid->clear();
    m_grid->setColumnCount(3);
    m_grid->setHorizontalHeaderLabels({u"类别编号"_s, u"所属类别"_s, u"类别名称"_s});
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        m_grid->setItem(r, 0, new QTableWidgetItem(rows[size_t(r)].id));
        // Every row shows the same parent id: the id of the node whose children are listed.
        m_grid->setItem(r, 1, new QTableWidgetItem(pid));
        m_grid->setItem(r, 2, new QTableWidgetItem(rows[size_t(r)].name));
    }
    m_grid->resizeColumnsToContents();
    m_grid->setSortingEnabled(true);
}

void TemplateWindow::showMaterials(const std::vector<TemplateMaterial>& rows)
{
    m_grid->setSortingEnabled(false);
    m_grid->clear();
    m_grid->setColumnCount(9);
    m_grid->setHorizontalHeaderLabels({u"材料ID"_s, u"类别ID"_s, u"材料名称"_s, u"单位"_s, u"型号规格"_s, u"市场单价"_s,
                                       u"定额单价"_s, u"内部单价"_s, u"备注"_s});
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const TemplateMaterial& m = rows[size_t(r)];
        const QStringList cells = {m.id,           m.pid,         m.name,        m.unit, m.spec,
                                   money(m.price), money(m.dedj), money(m.nbdj), m.note};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Columns 5 to 7 are the three prices.
            if (c >= 5 && c <= 7)
                numfmt::alignNumber(item);
            m_grid->setItem(r, c, item);
        }
    }
    m_grid->resizeColumnsToContents();
    m_grid->setSortingEnabled(true);
}

void TemplateWindow::showChildren(QTreeWidgetItem* item, bool newestFirst)
{
    const QString id = item->data(0, kIdRole).toString();
    // Three cases: a material leaf shows just that material, a node at the material level lists
    // its materials, and any other node lists its subcategories.
    if (item->data(0, kMaterialRole).toBool()) {
        if (const auto m = m_file->material(id))
            showMaterials({*m});
    } else if (levelOf(item) == kTemplateMaterialLevel) {
        showMaterials(m_file->materials(id));
    } else {
        auto rows = m_file->categories(id);
        // Reverses the order that categories() returns; newItem asks for this after adding a
        // category.
        if (newestFirst)
            std::reverse(rows.begin(), rows.end());
        showCategories(rows, id);
    }
}

void TemplateWindow::selectNode(QTreeWidgetItem* item)
{
    if (!item || !m_file)
        return;
    m_tree->setCurrentItem(item);
    addChildren(item);
    showChildren(item);
    item->setExpanded(true);
}

bool TemplateWindow::selectNodeById(const QString& id, bool material)
{
    // The search is depth-first over loaded items only, so children that addChildren has not
    // loaded yet are never found. The material flag must match as well as the id, which keeps a
    // category and a material with the same id text apart.
    std::function<QTreeWidgetItem*(QTreeWidgetItem*)> find = [&](QTreeWidgetItem* i) -> QTreeWidgetItem* {
        if (i->data(0, kIdRole).toString() == id && i->data(0, kMaterialRole).toBool() == material)
            return i;
        for (int c = 0; c < i->childCount(); ++c) {
            if (QTreeWidgetItem* f = find(i->child(c)))
                return f;
        }
        return nullptr;
    };
    QTreeWidgetItem* root = m_tree->topLevelItem(0);
    QTreeWidgetItem* f = root ? find(root) : nullptr;
    if (f)
        selectNode(f);
    return f != nullptr;
}

void TemplateWindow::newItem()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!m_file || !item || item->data(0, kMaterialRole).toBool())
        return;
    const QString id = item->data(0, kIdRole).toString();
    // At the material level, "新建" adds a material; above it, it adds a subcategory.
    if (levelOf(item) == kTemplateMaterialLevel) {
        TemplateMaterialDialog d(m_s, *m_file, id, QString(), this);
        if (!m_runDialog(d))
            return;
        addChildren(item);
        // addChildren does nothing for a node that is already loaded, so the new material is
        // appended by hand only when the tree holds fewer children than the file now lists. A node
        // loaded just now already includes it.
        if (!d.materialId().isEmpty() && item->childCount() < int(m_file->materials(id).size())) {
            const QSignalBlocker block(m_tree);
            auto* child = new QTreeWidgetItem(item, {d.materialName()});
            child->setData(0, kIdRole, d.materialId());
            child->setData(0, kMaterialRole, true);
        }
        showChildren(item);
        return;
    }
    TemplateCategoryDialog d(m_s, *m_file, id, this);
    if (!m_runDialog(d))
        return;
    addChildren(item);
    // The same count check as for materials keeps a just-loaded node from getting the new category
    // twice.
    if (item->childCount() < int(m_file->categories(id).size())) {
        const QSignalBlocker block(m_tree);
        auto* child = new QTreeWidgetItem(item, {d.nameBox()->text().trimmed()});
        child->setData(0, kIdRole, d.newId());
        child->setFlags(child->flags() | Qt::ItemIsEditable);
    }
    item->setExpanded(true);
    showChildren(item, true);
}

void TemplateWindow::changeItem()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!m_file || !item)
        return;
    if (item->data(0, kMaterialRole).toBool()) {
        // An empty parent is passed because the dialog takes the parent from the stored material.
        TemplateMaterialDialog d(m_s, *m_file, {}, item->data(0, kIdRole).toString(), this);
        if (m_runDialog(d)) {
            const QSignalBlocker block(m_tree);
            item->setText(0, d.materialName());
            showChildren(item);
        }
        return;
    }
    const int level = levelOf(item);
    // Only categories from level 2 to kTemplateMaterialLevel are renamed in place; the root at
    // level 1 is not.
    if (level >= 2 && level <= kTemplateMaterialLevel) {
        m_renameFrom = item->text(0);
        m_tree->editItem(item);
    }
}

void TemplateWindow::renameInPlace(QTreeWidgetItem* item)
{
    // m_renaming keeps the setText calls below from re-entering this method through itemChanged.
    if (m_renaming || !m_file || item->data(0, kMaterialRole).toBool())
        return;
    m_renaming = true;
    const QString typed = item->text(0);
    // A blank name or a failed rename restores the stored name, while a success shows the trimmed
    // text.
    if (typed.trimmed().isEmpty() || !m_file->renameCategory(m_s, item->data(0, kIdRole).toString(), typed)) {
        if (const auto c = m_file->category(item->data(0, kIdRole).toString()))
            item->setText(0, c->name);
    } else {
        item->setText(0, typed.trimmed());
    }
    m_renaming = false;
}

void TemplateWindow::deleteItem()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    // The root has no parent, so it cannot be deleted.
    if (!m_file || !item || !item->parent())
        return;
    const QString id = item->data(0, kIdRole).toString();
    QTreeWidgetItem* parent = item->parent();
    if (item->data(0, kMaterialRole).toBool()) {
        if (!m_file->deleteMaterial(m_s, id))
            return;
        // Deleting the QTreeWidgetItem also removes it from the tree.
        delete item;
        showChildren(parent);
        return;
    }
    if (m_file->deleteCategory(m_s, id))
        delete item;
}

void TemplateWindow::newTemplate()
{
    // The dialog's result is not used. A new entry is detected by the register growing; the last
    // entry templates() returns is then taken as the new one and inserted just above the "新建模版"
    // node.
    const int before = int(templates(m_s.db).size());
    TemplateNameDialog d(m_s, 0, this);
    m_runDialog(d);
    const auto all = templates(m_s.db);
    if (int(all.size()) > before) {
        QTreeWidgetItem* root = m_register->topLevelItem(0);
        auto* item = new QTreeWidgetItem({all.back().mbmc});
        item->setData(0, kIdRole, all.back().mbid);
        root->insertChild(root->indexOfChild(m_newNode), item);
    }
}

void TemplateWindow::changeTemplate(QTreeWidgetItem* templateItem)
{
    const int mbid = templateItem->data(0, kIdRole).toInt();
    if (!canChangeTemplate(m_s, mbid))
        return;
    TemplateNameDialog d(m_s, mbid, this);
    // The item text changes only when the dialog was accepted with a non-empty saved name.
    if (m_runDialog(d) && !d.savedName().isEmpty())
        templateItem->setText(0, d.savedName());
}

void TemplateWindow::deleteTemplate(QTreeWidgetItem* templateItem)
{
    if (clgl::deleteTemplate(m_s, templateItem->data(0, kIdRole).toInt()))
        delete templateItem;
}

void TemplateWindow::editMaterialRow(int gridRow)
{
    // Only the material grid has 9 columns, so a double-click in the category grid does nothing.
    // Column 0 holds the material id.
    if (!m_file || m_grid->columnCount() != 9 || !m_grid->item(gridRow, 0))
        return;
    TemplateMaterialDialog d(m_s, *m_file, {}, m_grid->item(gridRow, 0)->text(), this);
    // After a save, the matching tree leaf is selected, which also narrows the grid to that one
    // material. If the leaf is not loaded, the grid stays as it was.
    if (m_runDialog(d))
        selectNodeById(d.materialId(), true);
}

} // namespace clgl
