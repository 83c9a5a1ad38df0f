/*
 * A dialog for managing warehouses. A tree on the left is filled by warehouse_tree; name and note
 * boxes sit on the right, with add, modify, confirm, delete and cancel buttons. Selecting a node
 * loads that warehouse into the boxes, keeps its id in a hidden line edit, and locks them. Add and
 * modify toggle the lock and set m_mode. Confirm then writes through addWarehouse or
 * updateWarehouse according to m_mode and patches the tree in place instead of refilling it.
 */
#include "ui/projects/WarehousesWindow.h"

#include "projects/Warehouses.h"
#include "session/Session.h"
#include "ui/widgets/Closing.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/WarehouseTree.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
QPushButton* button(QWidget* parent, const QString& text, const char* name)
{
    // The object name lets findChild and anyTypedField-style lookups locate the button.
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
} // namespace

WarehousesWindow::WarehousesWindow(Session& s, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
    , m_tree(new QTreeWidget(this))
    , m_name(new QLineEdit(this))
    , m_note(new QPlainTextEdit(this))
    , m_id(new QLineEdit(this))
{
    setObjectName(u"FrmCK"_s);
    setWindowTitle(u"仓库管理"_s);
    m_tree->setHeaderHidden(true);
    // The hidden box carries the id of the last loaded warehouse; selectedId reads it, and empty
    // text converts to 0.
    m_id->setVisible(false);
    m_name->setObjectName(u"name"_s);
    m_note->setObjectName(u"note"_s);

    auto* heading = new QLabel(u"仓库管理"_s, this);
    QFont f = heading->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    heading->setFont(f);

    auto* boxes = new QGroupBox(this);
    auto* form = new QFormLayout(boxes);
    form->addRow(u"仓库名称"_s, m_name);
    form->addRow(u"仓库备注"_s, m_note);

    auto* add = button(this, u"新增"_s, "add");
    add->setToolTip(u"新增下级目录"_s);
    auto* modify = button(this, u"修改"_s, "modify");
    auto* confirm = button(this, u"确定"_s, "confirm");
    auto* del = button(this, u"删除"_s, "delete");
    auto* cancel = button(this, u"取 消"_s, "cancel");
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

    connectGuarded(m_tree, &QTreeWidget::currentItemChanged, this, m_s.prompt,
                   [this](QTreeWidgetItem* i) { select(i); });
    connectGuarded(add, &QPushButton::clicked, this, m_s.prompt, &WarehousesWindow::onAdd);
    connectGuarded(modify, &QPushButton::clicked, this, m_s.prompt, &WarehousesWindow::onModify);
    connectGuarded(confirm, &QPushButton::clicked, this, m_s.prompt, &WarehousesWindow::onConfirm);
    connectGuarded(del, &QPushButton::clicked, this, m_s.prompt, &WarehousesWindow::onDelete);
    connectGuarded(cancel, &QPushButton::clicked, this, m_s.prompt, &WarehousesWindow::reject);

    warehouse_tree::fill(m_tree, m_s.db, u"所有仓库"_s);
    // The boxes start read-only until add or modify unlocks them.
    lock(true);
}

bool WarehousesWindow::boxesLocked() const
{
    // The name box's read-only flag is the lock state; lock always sets both boxes together.
    return m_name->isReadOnly();
}

int WarehousesWindow::selectedId() const
{
    return m_id->text().toInt();
}

void WarehousesWindow::lock(bool locked)
{
    m_name->setReadOnly(locked);
    m_note->setReadOnly(locked);
    // Grey marks the locked boxes; an empty style sheet restores the default look.
    const QString grey = locked ? u"background: #e8e8e8;"_s : QString();
    m_name->setStyleSheet(grey);
    m_note->setStyleSheet(grey);
}

void WarehousesWindow::clearBoxes()
{
    m_name->clear();
    m_note->clear();
    m_id->clear();
}

void WarehousesWindow::select(QTreeWidgetItem* item)
{
    const int id = warehouse_tree::idOf(item);
    // A null item, the root, a blank node or a non-positive id clears the boxes. An id that
    // findWarehouse cannot find leaves the previous text in place. Both cases end locked.
    if (!item || warehouse_tree::isRoot(item) || item->text(0).isEmpty() || id <= 0) {
        clearBoxes();
    } else if (const auto w = findWarehouse(m_s.db, id)) {
        m_name->setText(w->name);
        m_note->setPlainText(w->note);
        m_id->setText(QString::number(w->id));
    }
    lock(true);
}

void WarehousesWindow::onAdd()
{
    // Add toggles. From locked, a click clears, unlocks and focuses the name. A second click,
    // while unlocked, clears and locks again, but m_mode stays Adding.
    const bool wasLocked = boxesLocked();
    clearBoxes();
    lock(!wasLocked);
    m_mode = Adding;
    if (wasLocked)
        m_name->setFocus();
}

void WarehousesWindow::onModify()
{
    // Modify toggles the lock without clearing, so the loaded values are edited in place.
    lock(!boxesLocked());
    m_mode = Modifying;
}

void WarehousesWindow::onConfirm()
{
    // The early returns on failure leave the boxes unlocked and m_mode unchanged, so the entry can
    // be corrected and confirmed again.
    if (m_mode == Adding) {
        const auto w = addWarehouse(m_s, m_name->text(), m_note->toPlainText());
        if (!w)
            return;
        // The new node goes under the first top-level item, the root that fill created.
        warehouse_tree::addWarehouse(m_tree->topLevelItem(0), w->id, w->name);
        clearBoxes();
    } else if (m_mode == Modifying) {
        // The id comes from the hidden box, meaning the warehouse loaded when modify was pressed.
        const int id = selectedId();
        if (!updateWarehouse(m_s, id, m_name->text(), m_note->toPlainText()))
            return;
        if (QTreeWidgetItem* node = warehouse_tree::findWarehouse(m_tree, id))
            node->setText(0, m_name->text().trimmed());
        clearBoxes();
    } else {
        // In Idle there is nothing to write, and the lock state is left as it is.
        return;
    }
    lock(true);
    m_mode = Idle;
}

void WarehousesWindow::onDelete()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || warehouse_tree::isRoot(item)) {
        m_s.prompt.warn(u"请选择要删除的仓库."_s);
        return;
    }
    // The id is read from the hidden box rather than from the item, so a node whose load failed is
    // not deleted under another id.
    const int id = selectedId();
    if (id <= 0)
        return;
    if (!deleteWarehouse(m_s, id))
        return;
    clearBoxes();
    // Signals are blocked so that removing the current item does not call select while the item is
    // being destroyed.
    m_tree->blockSignals(true);
    delete item;
    m_tree->blockSignals(false);
    // Making the root current runs select on it, which clears and locks the boxes.
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

void WarehousesWindow::reject()
{
    // mayClose is told whether any field has typed text, so it can ask before discarding.
    if (mayClose(m_s.prompt, anyTypedField(this)))
        QDialog::reject();
}

} // namespace clgl
