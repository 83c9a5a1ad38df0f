/*
 * Shows the operators a session may pick as checkable children of one root item and hands back
 * their ids. Checks are mirrored into m_checked by itemChanged, while m_loading mutes that handler
 * during every programmatic change of a check. The OK button, Enter and double-click copy ids into
 * m_selection and accept; cancel empties it; each path clears the checks first, so a dialog kept
 * between uses reopens unchecked.
 */
#include "ui/widgets/OperatorPicker.h"

#include "operators/OperatorService.h"
#include "session/Session.h"
#include "ui/widgets/Guard.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
constexpr int kIdRole = Qt::UserRole;
}

OperatorPicker::OperatorPicker(Session& s, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
{
    setObjectName(u"frmxzh"_s);
    setWindowTitle(u"选择操作员"_s);
    setModal(true);
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    auto* ok = new QPushButton(u"确定"_s, this);
    auto* cancel = new QPushButton(u"取消"_s, this);
    auto* reload = new QPushButton(u"刷 新"_s, this);
    // With auto-default a focused button would take Enter itself; keyPressEvent handles Enter
    // instead.
    for (QPushButton* b : {ok, cancel, reload})
        b->setAutoDefault(false);
    connectGuarded(ok, &QPushButton::clicked, this, m_s.prompt, &OperatorPicker::confirm);
    connectGuarded(cancel, &QPushButton::clicked, this, m_s.prompt, &OperatorPicker::cancelPick);
    connectGuarded(reload, &QPushButton::clicked, this, m_s.prompt, &OperatorPicker::refresh);
    connectGuarded(m_tree, &QTreeWidget::itemChanged, this, m_s.prompt, &OperatorPicker::itemChanged);
    connectGuarded(m_tree, &QTreeWidget::itemDoubleClicked, this, m_s.prompt,
                   [this](QTreeWidgetItem* it) { pickSingle(it); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(reload);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(m_tree);
    v->addLayout(buttons);
    resize(300, 420);
    // Fills the tree at once, which also creates m_root; nodeOf and clearChecks rely on it being
    // set.
    refresh();
}

void OperatorPicker::refresh()
{
    // Building items fires itemChanged for each setCheckState; the flag keeps those calls from
    // touching m_checked.
    m_loading = true;
    m_tree->clear();
    m_checked.clear();
    m_root = new QTreeWidgetItem(m_tree, {u"操作员列表"_s});
    for (const OperatorNode& n : pickableOperators(m_s)) {
        auto* item = new QTreeWidgetItem(m_root, {n.zh});
        item->setData(0, kIdRole, n.zhid);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    m_tree->expandAll();
    m_loading = false;
}

QTreeWidgetItem* OperatorPicker::nodeOf(int zhid) const
{
    for (int i = 0; i < m_root->childCount(); ++i) {
        if (m_root->child(i)->data(0, kIdRole).toInt() == zhid)
            return m_root->child(i);
    }
    return nullptr;
}

// itemChanged also arrives for changes that leave the check state as it was, hence the contains
// test below.
void OperatorPicker::itemChanged(QTreeWidgetItem* item, int)
{
    if (m_loading || item == m_root)
        return;
    const int id = item->data(0, kIdRole).toInt();
    if (item->checkState(0) == Qt::Checked) {
        if (m_checked.contains(id))
            return;
        // mayPickAnother gets the count already checked; when it refuses, the check is undone with
        // the flag set, so this handler does not run again for that undo.
        if (!mayPickAnother(m_s, int(m_checked.size()))) {
            m_loading = true;
            item->setCheckState(0, Qt::Unchecked);
            m_loading = false;
            return;
        }
        m_checked << id;
    } else {
        m_checked.removeAll(id);
    }
}

void OperatorPicker::clearChecks()
{
    m_loading = true;
    for (int i = 0; i < m_root->childCount(); ++i)
        m_root->child(i)->setCheckState(0, Qt::Unchecked);
    m_checked.clear();
    m_loading = false;
}

void OperatorPicker::confirm()
{
    m_selection = m_checked;
    clearChecks();
    accept();
}

void OperatorPicker::cancelPick()
{
    m_selection.clear();
    clearChecks();
    reject();
}

void OperatorPicker::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // With two operators checked, Enter confirms both; with none checked it picks the current
        // row alone, and nothing happens if that is the root or no row is current.
        guard(m_s.prompt, [this] {
            if (!m_checked.isEmpty())
                confirm();
            else
                pickSingle(m_tree->currentItem());
        });
        return;
    }
    QDialog::keyPressEvent(e);
}

void OperatorPicker::pickSingle(QTreeWidgetItem* item)
{
    if (!item || item == m_root)
        return;
    // A single pick replaces the selection and ignores any checks, which clearChecks then drops.
    m_selection = {item->data(0, kIdRole).toInt()};
    clearChecks();
    accept();
}

} // namespace clgl
