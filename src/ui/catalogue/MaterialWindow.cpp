/*
 * Builds the material management window: a category tree filled on demand on the left, and on the
 * right a grid of the selected category's materials backed by MaterialGridModel. Clicking a tree
 * item stores its id in m_selected, loads its child categories the first time, and refills the
 * grid. Category and material commands all act on m_selected and the tree's current item. Every
 * button, shortcut and tree signal is connected through connectGuarded with the session prompt,
 * and dialogs run through m_runDialog so they can be replaced.
 */
#include "ui/catalogue/MaterialWindow.h"

#include "catalogue/CategoryService.h"
#include "catalogue/ClassService.h"
#include "catalogue/MaterialPickerQuery.h"
#include "catalogue/MaterialService.h"
#include "session/Session.h"
#include "ui/catalogue/MaterialGridModel.h"
#include "ui/catalogue/MaterialLabelsDialog.h"
#include "ui/catalogue/NameDialog.h"
#include "ui/importing/ImportWindow.h"
#include "ui/widgets/GridExport.h"
#include "ui/widgets/Guard.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <set>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// Tree items keep their category id under this role; the item text is only the display name.
constexpr int kIdRole = Qt::UserRole;

// Sizes the columns to their contents without cutting a caption.
void fitColumns(QTableView* v)
{
    v->resizeColumnsToContents();
    const QFontMetrics fm(v->horizontalHeader()->font());
    // resizeColumnsToContents can leave a column narrower than its caption. Each such column is
    // widened to the caption width plus 20 pixels, so a 60-pixel caption raises a 50-pixel column
    // to 80.
    for (int c = 0; c < v->model()->columnCount(); ++c) {
        const int need = fm.horizontalAdvance(v->model()->headerData(c, Qt::Horizontal).toString()) + 20;
        if (v->columnWidth(c) < need)
            v->setColumnWidth(c, need);
    }
}

// Editors of the grid: the class column offers the classes ("id:name", free typing allowed), the
// conversion factor takes digits and "." only.
class MaterialDelegate : public QStyledItemDelegate {
public:
    // The class choices are captured once, when the delegate is created.
    MaterialDelegate(QStringList classes, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_classes(std::move(classes))
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The class editor is an editable combo, so an entry the operator types is passed on as
        // typed.
        if (index.column() == MaterialGridModel::Class) {
            auto* box = new QComboBox(parent);
            box->setEditable(true);
            box->addItems(m_classes);
            return box;
        }
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        // Only digits and dots can be typed into the factor cell, so a sign or an exponent cannot
        // be entered.
        if (auto* edit = qobject_cast<QLineEdit*>(w); edit && index.column() == MaterialGridModel::Hsxs)
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9.]*"_s), edit));
        return w;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // The combo starts from the model's EditRole text, the "id:name" form, so it matches
            // the drop-down entries.
            box->setEditText(index.data(Qt::EditRole).toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // Whatever the combo shows, picked or typed, goes to setData as plain text.
            model->setData(index, box->currentText());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    QStringList m_classes;
};
} // namespace

MaterialWindow::MaterialWindow(Session& s, QWidget* parent)
    : QWidget(parent)
    , m_s(s)
{
    setObjectName(u"MaterialWindow"_s);
    setWindowTitle(u"工程材料管理"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    // By default dialogs run modally; setDialogRunner can swap this runner.
    m_runDialog = [](QDialog& d) { return d.exec() == QDialog::Accepted; };

    auto button = [this](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        return b;
    };
    auto* add = button(u"添加(&A)"_s, u"addCategory"_s);
    auto* edit = button(u"修改(&E)"_s, u"renameCategory"_s);
    auto* del = button(u"删除(&D)"_s, u"deleteCategory"_s);
    auto* refresh = button(u"刷新(&F)"_s, u"refreshTree"_s);
    auto* catButtons = new QHBoxLayout;
    for (QPushButton* b : {add, edit, del, refresh})
        catButtons->addWidget(b);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(u"categoryTree"_s);
    m_tree->setHeaderHidden(true);
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addLayout(catButtons);
    leftLayout->addWidget(m_tree);

    m_query = new QLineEdit(this);
    m_query->setObjectName(u"queryBox"_s);
    m_query->setMinimumWidth(120);
    auto* find = button(u"查询"_s, u"queryButton"_s);
    auto* addMat = button(u"添加材料"_s, u"addMaterial"_s);
    auto* delRow = button(u"删除行"_s, u"deleteRow"_s);
    auto* labels = button(u"打印标签"_s, u"printLabels"_s);
    labels->setToolTip(u"为选中的材料打印带二维码的标签,扫码枪扫描标签即可在单据中添加该材料"_s);
    auto* importSheet = button(u"从表格导入…"_s, u"importSheet"_s);
    importSheet->setToolTip(u"从Excel表格或CSV文件导入材料库或工程的期初库存"_s);
    auto* close = button(u"退出"_s, u"quit"_s);
    auto* matButtons = new QHBoxLayout;
    matButtons->addWidget(new QLabel(u"材料名称查询"_s, this));
    matButtons->addWidget(m_query, 1);
    matButtons->addWidget(find);
    matButtons->addSpacing(8);
    matButtons->addWidget(addMat);
    matButtons->addWidget(delRow);
    matButtons->addWidget(labels);
    matButtons->addWidget(importSheet);
    matButtons->addWidget(close);

    m_model = new MaterialGridModel(s, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(u"materialGrid"_s);
    GridExport::install(m_grid, m_s);
    m_grid->setModel(m_model);
    // The class list is read once here, so classes added later reach this editor only in a new
    // window.
    m_grid->setItemDelegate(new MaterialDelegate(classChoices(s), m_grid));
    // The id stays in the model but is hidden from the operator.
    m_grid->setColumnHidden(MaterialGridModel::Id, true);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Typing any key starts editing the current cell.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->horizontalHeader()->setHighlightSections(false);
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(matButtons);
    rightLayout->addWidget(m_grid);

    auto* split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(1, 3);
    split->setSizes({260, 740});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);

    connectGuarded(add, &QPushButton::clicked, this, m_s.prompt, &MaterialWindow::addCategory);
    connectGuarded(edit, &QPushButton::clicked, this, m_s.prompt, &MaterialWindow::renameCategory);
    connectGuarded(del, &QPushButton::clicked, this, m_s.prompt, &MaterialWindow::deleteCategory);
    connectGuarded(refresh, &QPushButton::clicked, this, m_s.prompt, [this] { refreshTree(); });
    connectGuarded(find, &QPushButton::clicked, this, m_s.prompt, [this] { query(m_query->text()); });
    connectGuarded(m_query, &QLineEdit::returnPressed, this, m_s.prompt, [this] { query(m_query->text()); });
    connectGuarded(addMat, &QPushButton::clicked, this, m_s.prompt, &MaterialWindow::addMaterial);
    connectGuarded(delRow, &QPushButton::clicked, this, m_s.prompt,
                   [this] { deleteRow(m_grid->currentIndex().row()); });
    connectGuarded(labels, &QPushButton::clicked, this, m_s.prompt, &MaterialWindow::printLabels);
    // The import dialog runs modally; the tree is then rebuilt so that any categories the import
    // added appear.
    connectGuarded(importSheet, &QPushButton::clicked, this, m_s.prompt, [this] {
        ImportWindow w(m_s, {ImportTarget::Catalogue, ImportTarget::OpeningStock}, {}, this);
        w.exec();
        refreshTree(); // the categories an import added
    });
    connectGuarded(close, &QPushButton::clicked, this, m_s.prompt, &MaterialWindow::quit);
    connectGuarded(m_tree, &QTreeWidget::itemClicked, this, m_s.prompt,
                   [this](QTreeWidgetItem* i) { selectCategory(i); });

    // F5 rebuilds the tree and F6 and F7 expand and collapse it. With WidgetWithChildrenShortcut
    // they fire only while focus is inside this window.
    for (auto [key, slot] :
         {std::pair{Qt::Key_F5, &MaterialWindow::refreshTreeKey}, std::pair{Qt::Key_F6, &MaterialWindow::expandAll},
          std::pair{Qt::Key_F7, &MaterialWindow::collapseAll}}) {
        auto* sc = new QShortcut(QKeySequence(key), this);
        sc->setContext(Qt::WidgetWithChildrenShortcut);
        connectGuarded(sc, &QShortcut::activated, this, m_s.prompt, slot);
    }
    resize(1000, 620);
    // Only this first build passes opening as true; F5 and the refresh button pass false, which
    // reaches subCategories as true.
    refreshTree(true);
}

void MaterialWindow::refreshTree(bool opening)
{
    // Builds only two levels, the all-materials root with its top-level categories plus the
    // supplement item; selectCategory fills deeper levels later. clear() destroys the old items,
    // but m_selected keeps its id.
    m_tree->clear();
    auto* root = new QTreeWidgetItem(m_tree, {kAllMaterialsText});
    root->setData(0, kIdRole, kRootCategory);
    for (const CategoryNode& c : subCategories(m_s, kRootCategory, !opening)) {
        auto* item = new QTreeWidgetItem(root, {c.name});
        item->setData(0, kIdRole, c.id);
        item->setExpanded(true);
    }
    auto* supplement = new QTreeWidgetItem(m_tree, {kSupplementText});
    supplement->setData(0, kIdRole, kSupplementCategory);
    root->setExpanded(true);
}

int MaterialWindow::depthOf(QTreeWidgetItem* item) const
{
    if (!item)
        return -1;
    if (item->data(0, kIdRole).toString() == kSupplementCategory)
        return 9;
    int d = 0;
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        ++d;
    return d;
}

void MaterialWindow::showMaterials(const QString& category)
{
    m_model->setRows(categoryMaterials(m_s, category), category);
    // The first material's name cell becomes current, so keyboard editing starts there; with no
    // rows nothing is made current.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, MaterialGridModel::Name));
    fitColumns(m_grid);
}

void MaterialWindow::selectCategory(QTreeWidgetItem* item)
{
    if (!item)
        return;
    m_tree->setCurrentItem(item);
    m_selected = item->data(0, kIdRole).toString();
    // Children are fetched only for an item that has none yet, so a category is normally queried
    // once per tree build. A category that really has no children is queried again on every click.
    // The supplement item never gets children.
    if (item->childCount() == 0 && m_selected != kSupplementCategory) {
        for (const CategoryNode& c : subCategories(m_s, m_selected)) {
            auto* child = new QTreeWidgetItem(item, {c.name});
            child->setData(0, kIdRole, c.id);
        }
    }
    showMaterials(m_selected);
    item->setExpanded(true);
}

// Depth-first search of the subtree, checking the item itself first; returns nullptr when the id
// is absent.
QTreeWidgetItem* MaterialWindow::findItem(QTreeWidgetItem* under, const QString& id) const
{
    if (under->data(0, kIdRole).toString() == id)
        return under;
    for (int i = 0; i < under->childCount(); ++i) {
        if (QTreeWidgetItem* f = findItem(under->child(i), id))
            return f;
    }
    return nullptr;
}

bool MaterialWindow::selectCategoryById(const QString& id)
{
    // Only items already loaded are searched, so a category below a level that was never opened is
    // not found and false is returned. When a match is found, its ancestors are expanded so it
    // becomes visible.
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        if (QTreeWidgetItem* f = findItem(m_tree->topLevelItem(i), id)) {
            for (QTreeWidgetItem* p = f->parent(); p; p = p->parent())
                p->setExpanded(true);
            selectCategory(f);
            return true;
        }
    }
    return false;
}

void MaterialWindow::addCategory()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    const QString parent = m_selected;
    // Nothing happens unless the service allows a child under m_selected and a tree item is
    // current.
    if (!canAddCategory(m_s, parent) || !item)
        return;
    QString newId;
    // The dialog calls the service when the name is accepted, and the new id is captured from that
    // call. Only a non-empty id adds the child item, labelled with the trimmed name as typed.
    NameDialog dialog(
        m_s.prompt, u"类别名称"_s, u"材料类别名称"_s, QString(),
        [&](const QString& name) {
            const auto id = clgl::addCategory(m_s, parent, name);
            if (id)
                newId = *id;
            return id.has_value();
        },
        this);
    if (!m_runDialog(dialog) || newId.isEmpty())
        return;
    auto* child = new QTreeWidgetItem(item, {dialog.nameBox()->text().trimmed()});
    child->setData(0, kIdRole, newId);
    item->setExpanded(true);
}

void MaterialWindow::renameCategory()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    const QString id = m_selected;
    if (!canRenameCategory(m_s, id) || !item)
        return;
    // The rename is written by the dialog's callback; the tree label changes only once the dialog
    // reports acceptance.
    NameDialog dialog(
        m_s.prompt, u"类别名称"_s, u"材料类别名称"_s, item->text(0),
        [&](const QString& name) { return clgl::renameCategory(m_s, id, name); }, this);
    if (m_runDialog(dialog))
        item->setText(0, dialog.nameBox()->text().trimmed());
}

void MaterialWindow::deleteCategory()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    // The item is removed only after the service deletes the category. Deleting a QTreeWidgetItem
    // also deletes its loaded children; then the selection is cleared and the grid emptied.
    if (!clgl::deleteCategory(m_s, m_selected) || !item)
        return;
    delete item;
    m_selected.clear();
    m_model->setRows({}, {});
}

void MaterialWindow::query(const QString& text)
{
    // Blank text is ignored.
    if (text.trimmed().isEmpty())
        return;
    // The results keep m_selected as the grid category, so a following addMaterial appends its
    // blank row to the search results without reloading.
    m_model->setRows(findMaterials(m_s, text), m_selected);
    fitColumns(m_grid);
}

void MaterialWindow::addMaterial()
{
    if (!canAddMaterial(m_s, m_selected))
        return;
    // When the grid shows another category's rows, it is reloaded first so the blank row sits with
    // its own category. The new row's name cell is then made current and scrolled into view.
    if (m_model->category() != m_selected)
        showMaterials(m_selected);
    m_model->appendEmptyRow();
    const QModelIndex cell = m_model->index(m_model->rowCount() - 1, MaterialGridModel::Name);
    m_grid->setCurrentIndex(cell);
    m_grid->scrollTo(cell);
}

void MaterialWindow::deleteRow(int row)
{
    const MaterialRecord* m = m_model->rowAt(row);
    if (!m)
        return;
    // The row stays only when the service refuses; any other outcome removes it from the grid.
    if (deleteMaterial(m_s, m->id, m->name) != MaterialDeletion::Refused)
        m_model->removeRowAt(row);
}

void MaterialWindow::expandAll()
{
    m_tree->expandAll();
}

void MaterialWindow::collapseAll()
{
    m_tree->collapseAll();
    // After collapsing, the first top-level item is reopened so its categories stay listed.
    if (m_tree->topLevelItemCount() > 0)
        m_tree->topLevelItem(0)->setExpanded(true);
}

void MaterialWindow::quit()
{
    close(); // every change is stored as it is made
}

std::vector<MaterialRecord> MaterialWindow::selectedMaterials() const
{
    // An ordered set counts a row with several selected cells once and keeps the output top to
    // bottom.
    std::set<int> rows;
    for (const QModelIndex& i : m_grid->selectionModel()->selectedIndexes())
        rows.insert(i.row());
    std::vector<MaterialRecord> out;
    for (int r : rows) {
        // Rows without an id, such as a blank row never written, are left out.
        if (const MaterialRecord* m = m_model->rowAt(r); m && !m->id.trimmed().isEmpty())
            out.push_back(*m);
    }
    return out;
}

void MaterialWindow::printLabels()
{
    std::vector<MaterialRecord> chosen = selectedMaterials();
    // If no usable row is selected, the operator is told to choose first and no dialog opens.
    if (chosen.empty()) {
        m_s.prompt.info(u"请先在表格中选择要打印标签的材料"_s);
        return;
    }
    MaterialLabelsDialog d(m_s, std::move(chosen), this);
    // Runs through m_runDialog, so a replacement runner also governs the labels dialog.
    m_runDialog(d);
}

} // namespace clgl
