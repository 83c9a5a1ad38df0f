/*
 * One dialog instance serves the material picks: a category tree on the left, and a search box
 * over a grid of materials on the right. shared keeps that instance for a session. pickOne and
 * pickMany call reload, then setCaller, then run, so each use starts with a fresh tree, an empty
 * grid and empty hand-back values. Clicking a category or searching fills the grid through
 * PickerModel. A double-click, Enter or the test hook calls pickRow, which checks pickAllowed. It
 * then either accepts the dialog (single pick) or hands the material to the caller's aftersel and
 * stays open. Operator actions go through connectGuarded or guard, so a database failure becomes a
 * message.
 */
#include "ui/widgets/MaterialPicker.h"

#include "catalogue/MaterialPickerQuery.h"
#include "session/Session.h"
#include "ui/widgets/GridExport.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/PickerModel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// Tree items carry their category id under this role; an empty id marks the first root and
// kSupplementCategory the supplement root.
constexpr int kIdRole = Qt::UserRole;

// Sizes the columns to their contents without cutting a caption.
void fitColumns(QTableView* v)
{
    v->resizeColumnsToContents();
    const QFontMetrics fm(v->horizontalHeader()->font());
    for (int c = 0; c < v->model()->columnCount(); ++c) {
        // The caption width plus 20 pixels of room; a column that resizeColumnsToContents left
        // narrower than that is widened to it.
        const int need = fm.horizontalAdvance(v->model()->headerData(c, Qt::Horizontal).toString()) + 20;
        if (v->columnWidth(c) < need)
            v->setColumnWidth(c, need);
    }
}

QPointer<MaterialPicker>& sharedPicker()
{
    // QPointer becomes null when the dialog is deleted (at quit or from closeEvent), so shared
    // then builds a new one.
    static QPointer<MaterialPicker> p;
    return p;
}
Session*& sharedSession()
{
    // The session the current instance was built with; shared compares against it to decide
    // whether the instance can be reused.
    static Session* s = nullptr;
    return s;
}
std::function<void(MaterialPicker&)>& execHook()
{
    // When set, run calls this instead of exec.
    static std::function<void(MaterialPicker&)> h;
    return h;
}

// A picture button that also says what it does.
QToolButton* pictureButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& text, const QString& tip,
                           const QString& name)
{
    auto* b = new QToolButton(parent);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setText(text);
    b->setToolTip(tip);
    b->setObjectName(name);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    return b;
}
} // namespace

MaterialPicker::MaterialPicker(Session& s, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
{
    setObjectName(u"MaterialPicker"_s);
    setWindowTitle(u"选择材料"_s);
    setModal(true);
    resize(960, 600);

    auto* treeLabel = new QLabel(u"材料类别列表(F5键刷新)"_s, this);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(u"categoryTree"_s);
    m_tree->setHeaderHidden(true);
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(treeLabel);
    leftLayout->addWidget(m_tree);

    auto* nameLabel = new QLabel(u"材料名称"_s, this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(u"nameSearch"_s);
    m_search->setPlaceholderText(u"请输入名称"_s);
    m_search->setToolTip(u"按名称或规格查询"_s);
    // Spaces cannot be typed or pasted; the event filter also drops the Space key.
    m_search->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[^ ]*"_s), m_search));
    auto* ok = pictureButton(this, QStyle::SP_FileDialogContentsView, u"查询"_s, u"确定"_s, u"searchButton"_s);
    m_done = pictureButton(this, QStyle::SP_DialogOkButton, u"完成"_s, u"选择完毕,关闭本窗口"_s, u"doneButton"_s);
    auto* cancel = pictureButton(this, QStyle::SP_DialogCancelButton, u"取消"_s, u"取消"_s, u"cancelButton"_s);
    auto* top = new QHBoxLayout;
    top->addWidget(nameLabel);
    top->addWidget(m_search, 1);
    top->addWidget(ok);
    top->addStretch();
    top->addWidget(m_done);
    top->addWidget(cancel);

    m_model = new PickerModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(u"materialGrid"_s);
    // The export action reads the grid's model only when triggered, so installing it before
    // setModel works.
    GridExport::install(m_grid, m_s);
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->setToolTip(u"双击表格内容进行选择"_s);
    // Id and Pid stay in the model but are not shown, and tableData leaves hidden columns out of
    // the export.
    m_grid->setColumnHidden(PickerModel::Id, true);
    m_grid->setColumnHidden(PickerModel::Pid, true);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(top);
    rightLayout->addWidget(m_grid);

    auto* split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    split->setSizes({240, 720});

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    m_hint = new QLabel(u"请双击表格选择材料"_s, this);
    m_last = new QLabel(this);
    m_last->setObjectName(u"lastPick"_s);
    status->addWidget(m_hint);
    status->addWidget(m_last, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addWidget(status);

    connectGuarded(m_tree, &QTreeWidget::itemClicked, this, m_s.prompt,
                   [this](QTreeWidgetItem* item) { openCategory(item); });
    connectGuarded(m_grid, &QTableView::doubleClicked, this, m_s.prompt,
                   [this](const QModelIndex& i) { pickRow(i.row()); });
    connectGuarded(m_search, &QLineEdit::returnPressed, this, m_s.prompt, [this] { search(m_search->text()); });
    connectGuarded(ok, &QToolButton::clicked, this, m_s.prompt, [this] { search(m_search->text()); });
    // Member function pointers are bound to this through guarded::Bound.
    connectGuarded(cancel, &QToolButton::clicked, this, m_s.prompt, &QDialog::reject);
    connectGuarded(m_done, &QToolButton::clicked, this, m_s.prompt, &QDialog::accept);
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // F5 rebuilds the tree with the current options, which also empties the grid and the hand-back
    // values.
    connectGuarded(f5, &QShortcut::activated, this, m_s.prompt, [this] { reload(m_options); });
    m_search->installEventFilter(this);
    m_grid->installEventFilter(this);
}

MaterialPicker::~MaterialPicker() = default;

MaterialPicker& MaterialPicker::shared(Session& s)
{
    QPointer<MaterialPicker>& p = sharedPicker();
    // A picker built for another session is deleted first; the QPointer then reads null and a new
    // one is made below.
    if (p && sharedSession() != &s)
        delete p.data();
    if (!p) {
        p = new MaterialPicker(s);
        sharedSession() = &s;
        // The dialog has no parent, so it is deleted when the application quits.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, p.data(), &QObject::deleteLater);
    }
    return *p;
}

PickedMaterial MaterialPicker::pickOne(Session& s, PickMode mode, const QString& callerCaption, bool mainMaterial)
{
    MaterialPicker& p = shared(s);
    // The fields follow PickerOptions' order: mode, singlePick = true, mainMaterial,
    // callerCaption.
    p.reload({mode, true, mainMaterial, callerCaption});
    // With an empty aftersel, single-pick pickRow accepts the dialog instead of calling back.
    p.setCaller({});
    p.run();
    // Empty after a cancel, because reload emptied it and only pickRow fills it.
    return p.picked();
}

void MaterialPicker::pickMany(Session& s, PickMode mode, Aftersel aftersel, const QString& callerCaption,
                              bool mainMaterial)
{
    MaterialPicker& p = shared(s);
    p.reload({mode, false, mainMaterial, callerCaption});
    p.setCaller(std::move(aftersel));
    p.run();
    // Drops the caller's routine so a later use cannot call back into this caller.
    p.setCaller({});
}

void MaterialPicker::setExecHook(std::function<void(MaterialPicker&)> hook)
{
    execHook() = std::move(hook);
}

void MaterialPicker::run()
{
    if (execHook()) {
        execHook()(*this);
        // Hidden afterwards, as a finished exec would leave it.
        hide();
        return;
    }
    exec();
}

void MaterialPicker::reload(const PickerOptions& options)
{
    m_options = options;
    // The hand-back values are emptied here, so a use that ends without a pick returns an empty
    // result.
    m_picked = {};
    m_model->setMode(options.mode);
    m_model->clear();
    // Quantity is shown only in the stock and issued modes.
    m_grid->setColumnHidden(PickerModel::Quantity, options.mode == PickMode::Catalogue);
    m_last->clear();
    m_tree->clear();
    // Every use starts with an empty search, so a new word is never appended to the last one.
    m_search->clear();
    m_done->setVisible(!options.singlePick);
    m_hint->setText(options.singlePick ? u"请双击表格选择材料"_s
                                       : u"请双击表格选择材料(可连续选择多项,选完按\"完成\")"_s);

    const QString rootText = options.mode == PickMode::InStock  ? u"库存材料列表"_s
                             : options.mode == PickMode::Issued ? u"出库材料列表"_s
                                                                : kAllMaterialsText;
    auto* root = new QTreeWidgetItem(m_tree, {rootText});
    // The first root has an empty id, which openCategory ignores.
    root->setData(0, kIdRole, QString());
    // Only the top categories are loaded here; addChildren fetches deeper levels when a category
    // is opened.
    for (const CategoryNode& c : pickerTopCategories(m_s, options.mode)) {
        auto* item = new QTreeWidgetItem(root, {c.name});
        item->setData(0, kIdRole, c.id);
    }
    // The supplement root is a second top-level item; addChildren never expands it.
    auto* supplement = new QTreeWidgetItem(m_tree, {kSupplementText});
    supplement->setData(0, kIdRole, kSupplementCategory);
    root->setExpanded(true);
}

void MaterialPicker::setCaller(Aftersel aftersel)
{
    m_aftersel = std::move(aftersel);
    m_model->clear();
}

void MaterialPicker::addChildren(QTreeWidgetItem* item)
{
    const QString id = item->data(0, kIdRole).toString();
    // Skips the first root, the supplement root, and an item that already has children, so loaded
    // children are not queried again.
    if (id.isEmpty() || id == kSupplementCategory || item->childCount() > 0)
        return;
    for (const CategoryNode& c : subCategories(m_s, id)) {
        auto* child = new QTreeWidgetItem(item, {c.name});
        child->setData(0, kIdRole, c.id);
    }
}

void MaterialPicker::openCategory(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString id = item->data(0, kIdRole).toString();
    if (id.isEmpty())
        return; // the first root
    addChildren(item);
    // The supplement root also reaches here and lists the materials of kSupplementCategory.
    m_model->setRows(pickerMaterials(m_s, m_options.mode, id));
    fillGrid();
    item->setExpanded(true);
}

// Depth-first search below under; under itself is not compared, so openCategoryById checks each
// top-level item itself.
QTreeWidgetItem* MaterialPicker::findItem(QTreeWidgetItem* under, const QString& id) const
{
    for (int i = 0; i < under->childCount(); ++i) {
        QTreeWidgetItem* c = under->child(i);
        if (c->data(0, kIdRole).toString() == id)
            return c;
        if (QTreeWidgetItem* f = findItem(c, id))
            return f;
    }
    return nullptr;
}

bool MaterialPicker::openCategoryById(const QString& id)
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = m_tree->topLevelItem(i);
        // For example, the id "3" from the header's test hook is found by searching under the
        // first root.
        QTreeWidgetItem* item = top->data(0, kIdRole).toString() == id ? top : findItem(top, id);
        if (item) {
            // Setting the current item first makes the tree show the category as a click would.
            m_tree->setCurrentItem(item);
            openCategory(item);
            return true;
        }
    }
    return false;
}

void MaterialPicker::search(const QString& text)
{
    // A blank search leaves the grid as it was.
    if (text.trimmed().isEmpty())
        return;
    m_model->setRows(pickerSearch(m_s, m_options.mode, text));
    fillGrid();
}

void MaterialPicker::fillGrid()
{
    if (m_model->size() > 0) {
        // Putting the current index on the first row's Name cell gives Enter a valid row to pick.
        m_grid->setCurrentIndex(m_model->index(0, PickerModel::Name));
        m_grid->scrollToTop();
    }
    // Only the rows in view are measured, so this stays quick on large categories.
    fitColumns(m_grid);
}

void MaterialPicker::pickRow(int row)
{
    const PickerRow* r = m_model->rowAt(row);
    // An out-of-range row gives null. pickAllowed applies the mode, main-material and
    // caller-caption rules, and a refused row is simply not picked.
    if (!r || !pickAllowed(m_s, m_options.mode, *r, m_options.mainMaterial, m_options.callerCaption))
        return;
    m_picked = toPicked(*r);
    if (m_options.singlePick) {
        // A single pick ends the dialog with m_picked set, for pickOne to return.
        accept();
        return;
    }
    if (m_aftersel)
        m_aftersel(m_picked);
    m_last->setText(u"已选材料: "_s + m_picked.name + u"  规格:"_s + m_picked.spec);
    // The unit price stays for the caller; the rest is emptied for the next pick.
    m_picked.name.clear();
    m_picked.spec.clear();
    m_picked.unit.clear();
    m_picked.id.clear();
    // pid goes back to "0" rather than to empty.
    m_picked.pid = u"0"_s;
}

QString MaterialPicker::statusText() const
{
    return m_last->text();
}

void MaterialPicker::closeEvent(QCloseEvent* e)
{
    QDialog::closeEvent(e);
    // The dialog is deleted only while the session is closing; otherwise it stays, hidden, for the
    // next use.
    if (m_s.closingFlag)
        deleteLater();
}

bool MaterialPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Returning true drops the key, so the search box never receives a space.
        if (k->key() == Qt::Key_Space)
            return true;
    }
    // Enter on a row picks it as a double-click does, so the keyboard alone can pick.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && m_grid->currentIndex().isValid()) {
            // Enter is handled outside the connectGuarded slots, so the pick is guarded here.
            guard(m_s.prompt, [this] { pickRow(m_grid->currentIndex().row()); });
            return true;
        }
    }
    // All other events pass on to the base filter.
    return QDialog::eventFilter(watched, event);
}

} // namespace clgl
