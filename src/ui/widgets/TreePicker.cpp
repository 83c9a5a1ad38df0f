/*
 * Builds the shared layout of every tree picker and connects its buttons and tree to the virtual
 * hooks that each kind supplies. Refresh calls reload under a wait cursor, a click on a node calls
 * click, a double-click calls choose, and the new button calls onNew. Each of these runs through
 * connectGuarded with the session prompt. Enter on the current node runs click and then choose,
 * the same order a mouse double-click gives.
 */
#include "ui/widgets/TreePicker.h"

#include "session/Session.h"
#include "ui/widgets/Guard.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

TreePicker::TreePicker(Session& s, Shape shape, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
    , m_tree(new QTreeWidget(this))
{
    setObjectName(shape.objectName);
    setWindowTitle(shape.title);
    m_tree->setHeaderHidden(true);
    auto* lay = new QVBoxLayout(this);
    if (!shape.heading.isEmpty()) {
        auto* heading = new QLabel(shape.heading, this);
        QFont f = heading->font();
        f.setPointSize(f.pointSize() + 3);
        f.setBold(true);
        heading->setFont(f);
        lay->addWidget(heading);
    }
    lay->addWidget(m_tree, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(shape.hint, this), 1);
    if (shape.offersNew) {
        auto* add = new QPushButton(u"新建"_s, this);
        add->setObjectName(u"new"_s);
        // This is not an auto-default button, so Enter in the dialog reaches keyPressEvent instead
        // of pressing the button.
        add->setAutoDefault(false);
        bottom->addWidget(add);
        connectGuarded(add, &QPushButton::clicked, this, m_s.prompt, [this] { onNew(); });
    }
    auto* refresh = new QPushButton(shape.refreshCaption, this);
    refresh->setObjectName(u"refresh"_s);
    refresh->setAutoDefault(false);
    bottom->addWidget(refresh);
    lay->addLayout(bottom);
    resize(shape.size);
    connectGuarded(refresh, &QPushButton::clicked, this, m_s.prompt, [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        reload();
        QApplication::restoreOverrideCursor();
    });
    connectGuarded(m_tree, &QTreeWidget::itemClicked, this, m_s.prompt, [this](QTreeWidgetItem* i) { click(i); });
    connectGuarded(m_tree, &QTreeWidget::itemDoubleClicked, this, m_s.prompt,
                   [this](QTreeWidgetItem* i) { choose(i); });
}

void TreePicker::keyPressEvent(QKeyEvent* e)
{
    // Enter acts only when there is a current node. click runs first so that a kind which
    // remembers on click, as the supplier picker does, has its value before choose runs.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_tree->currentItem()) {
        guard(m_s.prompt, [this] {
            click(m_tree->currentItem());
            choose(m_tree->currentItem());
        });
        // Returning here keeps QDialog from treating Enter as accept.
        return;
    }
    // escaped runs before QDialog handles Escape, which rejects and hides the dialog.
    if (e->key() == Qt::Key_Escape)
        escaped();
    QDialog::keyPressEvent(e);
}

bool TreePicker::closing(const Session& s)
{
    // pickWith deletes its picker after use when this flag is set.
    return s.closingFlag;
}

} // namespace clgl
