#include "ui/widgets/TreePicker.h"

#include "session/Session.h"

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
        add->setAutoDefault(false);
        bottom->addWidget(add);
        connect(add, &QPushButton::clicked, this, [this] { onNew(); });
    }
    auto* refresh = new QPushButton(shape.refreshCaption, this);
    refresh->setObjectName(u"refresh"_s);
    refresh->setAutoDefault(false);
    bottom->addWidget(refresh);
    lay->addLayout(bottom);
    resize(shape.size);
    connect(refresh, &QPushButton::clicked, this, [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        reload();
        QApplication::restoreOverrideCursor();
    });
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { click(i); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* i) { choose(i); });
}

void TreePicker::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_tree->currentItem()) {
        click(m_tree->currentItem());
        choose(m_tree->currentItem());
        return;
    }
    if (e->key() == Qt::Key_Escape)
        escaped();
    QDialog::keyPressEvent(e);
}

bool TreePicker::closing(const Session& s)
{
    return s.closingFlag;
}

} // namespace clgl
