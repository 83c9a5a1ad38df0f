/*
 * Lets the operator choose a supplier from a tree of the open project's suppliers under one root.
 * A single click records the item's name. A double-click, or Enter, accepts with the trimmed name
 * and the item's id. pick() keeps one instance, shared through instance(), for each Session and
 * clears the choice before each showing. isShown() reports whether that instance is on screen.
 */
#include "ui/parties/SupplierPicker.h"

#include "parties/Payees.h"
#include "session/Session.h"
#include "ui/parties/PayeeDialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// Qt::UserRole; each supplier item stores its id here.
constexpr int kIdRole = 0x0100;
// A function-local static, so pick and isShown see the same pointer.
QPointer<SupplierPicker>& instance()
{
    static QPointer<SupplierPicker> p;
    return p;
}
} // namespace

SupplierPicker::SupplierPicker(Session& s, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
    , m_tree(new QTreeWidget(this))
{
    setObjectName(u"SupplierPicker"_s);
    setWindowTitle(u"选择供应商"_s);
    runDialog = [](PayeeDialog& d) {
        d.exec();
        return d.saved();
    };
    auto* heading = new QLabel(u"材料供应商选择"_s, this);
    QFont f = heading->font();
    f.setPointSize(f.pointSize() + 3);
    f.setBold(true);
    heading->setFont(f);
    m_tree->setHeaderHidden(true);
    auto* hint = new QLabel(u"双击选择供应商并退出本窗口"_s, this);
    auto* refresh = new QPushButton(u"刷 新"_s, this);
    refresh->setObjectName(u"refresh"_s);
    auto* add = new QPushButton(u"新建"_s, this);
    add->setObjectName(u"new"_s);
    for (QPushButton* b : {refresh, add})
        b->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(hint, 1);
    bottom->addWidget(add);
    bottom->addWidget(refresh);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(heading);
    lay->addWidget(m_tree, 1);
    lay->addLayout(bottom);
    resize(340, 420);
    connect(refresh, &QPushButton::clicked, this, &SupplierPicker::rebuild);
    connect(add, &QPushButton::clicked, this, &SupplierPicker::onNew);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { click(i); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* i) { choose(i); });
    rebuild();
}

void SupplierPicker::rebuild()
{
    m_tree->clear();
    auto* root = new QTreeWidgetItem(m_tree, {u"供应商列表"_s});
    for (const PartyNode& p : projectSuppliers(m_s)) {
        auto* item = new QTreeWidgetItem(root, {p.name});
        item->setData(0, kIdRole, p.id);
    }
    // Expands the root so suppliers show at once.
    m_tree->expandAll();
}

void SupplierPicker::click(QTreeWidgetItem* item)
{
    // The root item has no parent and is ignored, as are items with no text.
    if (!item || !item->parent() || item->text(0).isEmpty())
        return;
    m_choice.name = item->text(0);
}

void SupplierPicker::choose(QTreeWidgetItem* item)
{
    // choose needs a name already set by click; the Enter handler calls click first for that
    // reason.
    if (!item || !item->parent() || m_choice.name.isEmpty())
        return;
    m_choice.name = item->text(0).trimmed();
    // The id comes from the data role; an item without one gives 0.
    m_choice.id = item->data(0, kIdRole).toInt();
    accept();
}

void SupplierPicker::onNew()
{
    PayeeDialog d(m_s, payee::kSupplier, PayeeMode::Add, u"添加供应商"_s, this);
    // The tree is rebuilt only when the dialog stored the new supplier.
    if (runDialog(d))
        rebuild();
}

void SupplierPicker::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_tree->currentItem()) {
        click(m_tree->currentItem());
        choose(m_tree->currentItem());
        return;
    }
    // Escape clears the whole choice before QDialog rejects the dialog.
    if (e->key() == Qt::Key_Escape)
        m_choice = {};
    QDialog::keyPressEvent(e);
}

void SupplierPicker::closeEvent(QCloseEvent* e)
{
    m_choice = {};
    QDialog::closeEvent(e);
}

SupplierChoice SupplierPicker::pick(Session& s, QWidget* parent)
{
    static Session* owner = nullptr;
    QPointer<SupplierPicker>& p = instance();
    if (!p || owner != &s) {
        delete p.data();
        p = new SupplierPicker(s, parent);
        owner = &s;
    }
    // Clearing first means the result reflects only this showing: empty if nothing was chosen.
    p->m_choice = {};
    p->exec();
    const SupplierChoice c = p->choice();
    // While the session is closing, the picker is deleted after this use; the QPointer then reads
    // null.
    if (s.closingFlag)
        delete p.data();
    return c;
}

bool SupplierPicker::isShown()
{
    // Returns false when no picker exists or it has been deleted.
    return instance() && instance()->isVisible();
}

} // namespace clgl
