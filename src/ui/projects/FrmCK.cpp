/*
 * Maintains warehouses through a tree under one root and two text boxes for name and note.
 * Selecting a tree item fills the boxes from findWarehouse() and relocks them. Add and Modify set
 * m_mode and toggle the lock, and Confirm stores the change according to m_mode and updates the
 * tree. The hidden m_id box holds the id of the last selected warehouse, and Modify and Delete act
 * on that id.
 */
#include "ui/projects/FrmCK.h"

#include "projects/Warehouses.h"
#include "session/Session.h"
#include "ui/projects/WarehouseTree.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace clgl {

namespace {
// Gives each button an object name so it can be looked up by name.
QPushButton* button(QWidget* parent, const QString& text, const char* name)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
} // namespace

FrmCK::FrmCK(Session& s, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
    , m_tree(new QTreeWidget(this))
    , m_name(new QLineEdit(this))
    , m_note(new QPlainTextEdit(this))
    , m_id(new QLineEdit(this))
{
    setObjectName(QStringLiteral("FrmCK"));
    setWindowTitle(QStringLiteral("仓库管理"));
    m_tree->setHeaderHidden(true);
    // Hidden, it only carries the selected warehouse's id between select() and the Modify and
    // Delete actions.
    m_id->setVisible(false);
    m_name->setObjectName(QStringLiteral("name"));
    m_note->setObjectName(QStringLiteral("note"));

    auto* heading = new QLabel(QStringLiteral("仓库管理"), this);
    QFont f = heading->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    heading->setFont(f);

    auto* boxes = new QGroupBox(this);
    auto* form = new QFormLayout(boxes);
    form->addRow(QStringLiteral("仓库名称"), m_name);
    form->addRow(QStringLiteral("仓库备注"), m_note);

    auto* add = button(this, QStringLiteral("新增"), "add");
    add->setToolTip(QStringLiteral("新增下级目录"));
    auto* modify = button(this, QStringLiteral("修改"), "modify");
    auto* confirm = button(this, QStringLiteral("确定"), "confirm");
    auto* del = button(this, QStringLiteral("删除"), "delete");
    auto* cancel = button(this, QStringLiteral("取 消"), "cancel");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add, modify, confirm, del, cancel})
        buttons->addWidget(b);

    auto* right = new QVBoxLayout;
    right->addWidget(boxes, 1);
    right->addLayout(buttons);
    auto* body = new QHBoxLayout;
    body->addWidget(m_tree, 1);
    body->addLayout(right, 2);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(heading);
    lay->addLayout(body);
    resize(620, 380);

    // Only the new current item is passed on; the previous one is dropped.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* i) { select(i); });
    connect(add, &QPushButton::clicked, this, &FrmCK::onAdd);
    connect(modify, &QPushButton::clicked, this, &FrmCK::onModify);
    connect(confirm, &QPushButton::clicked, this, &FrmCK::onConfirm);
    connect(del, &QPushButton::clicked, this, &FrmCK::onDelete);
    connect(cancel, &QPushButton::clicked, this, &FrmCK::reject);

    warehouse_tree::fill(m_tree, m_s.db, QStringLiteral("所有仓库"));
    // The boxes start locked and are unlocked only by Add or Modify.
    lock(true);
}

bool FrmCK::boxesLocked() const
{
    // Lock state is read from the name box alone, which is valid because lock() always sets both
    // boxes together.
    return m_name->isReadOnly();
}

int FrmCK::selectedId() const
{
    // toInt() gives 0 for empty text, so with nothing selected the id is 0, which the id <= 0
    // checks reject.
    return m_id->text().toInt();
}

void FrmCK::lock(bool locked)
{
    m_name->setReadOnly(locked);
    m_note->setReadOnly(locked);
    // Locked boxes get a grey background, and an empty stylesheet restores the default look.
    const QString grey = locked ? QStringLiteral("background: #e8e8e8;") : QString();
    m_name->setStyleSheet(grey);
    m_note->setStyleSheet(grey);
}

void FrmCK::clearBoxes()
{
    m_name->clear();
    m_note->clear();
    m_id->clear();
}

void FrmCK::select(QTreeWidgetItem* item)
{
    const int id = warehouse_tree::idOf(item);
    // The root, a blank item or an item without a positive id clears the boxes. If findWarehouse()
    // finds nothing, the boxes keep their previous contents.
    if (!item || warehouse_tree::isRoot(item) || item->text(0).isEmpty() || id <= 0) {
        clearBoxes();
    } else if (const auto w = findWarehouse(m_s.db, id)) {
        m_name->setText(w->name);
        m_note->setPlainText(w->note);
        m_id->setText(QString::number(w->id));
    }
    // Selecting any item relocks the boxes, but m_mode keeps its value.
    lock(true);
}

void FrmCK::onAdd()
{
    // Pressing Add twice locks the boxes again. Focus moves to the name only when the press
    // unlocks them.
    const bool wasLocked = boxesLocked();
    clearBoxes();
    lock(!wasLocked);
    m_mode = Adding;
    if (wasLocked)
        m_name->setFocus();
}

void FrmCK::onModify()
{
    // Modify toggles the lock without clearing, so the selected warehouse can be edited in place.
    lock(!boxesLocked());
    m_mode = Modifying;
}

void FrmCK::onConfirm()
{
    if (m_mode == Adding) {
        const auto w = addWarehouse(m_s, m_name->text(), m_note->toPlainText());
        if (!w)
            return;
        // A new warehouse is added under topLevelItem(0), the root that fill() created.
        warehouse_tree::addWarehouse(m_tree->topLevelItem(0), w->id, w->name);
        clearBoxes();
    } else if (m_mode == Modifying) {
        // The update targets m_id, the last warehouse selected, not necessarily the tree's current
        // item.
        const int id = selectedId();
        if (!updateWarehouse(m_s, id, m_name->text(), m_note->toPlainText()))
            return;
        // The tree shows the trimmed name that was sent to updateWarehouse().
        if (QTreeWidgetItem* node = warehouse_tree::findWarehouse(m_tree, id))
            node->setText(0, m_name->text().trimmed());
        clearBoxes();
    } else {
        // With no Add or Modify pending, Confirm leaves everything unchanged.
        return;
    }
    lock(true);
    m_mode = Idle;
}

void FrmCK::onDelete()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || warehouse_tree::isRoot(item)) {
        m_s.prompt.warn(QStringLiteral("请选择要删除的仓库."));
        return;
    }
    const int id = selectedId();
    if (id <= 0)
        return;
    // If the stored delete fails, the tree and boxes are left as they were.
    if (!deleteWarehouse(m_s, id))
        return;
    clearBoxes();
    // Signals are blocked while the item is deleted, so removing it does not run select().
    m_tree->blockSignals(true);
    delete item;
    m_tree->blockSignals(false);
    // Making the root current runs select(), which clears and locks the boxes.
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

void FrmCK::reject()
{
    // Closing through this path asks for confirmation first.
    if (m_s.prompt.ask(QStringLiteral("确定要退出本窗口吗?")))
        QDialog::reject();
}

} // namespace clgl
