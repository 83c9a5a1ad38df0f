/*
 * Fills the supplier picker's tree with a root and one node for each project supplier, each node
 * carrying the supplier id in a data role. A single click on a supplier records its name. choose
 * accepts only after such a click, and takes the trimmed name and the id from the node.
 */
#include "ui/widgets/SupplierPicker.h"

#include "parties/Payees.h"
#include "session/Session.h"
#include "ui/widgets/PayeeDialog.h"

#include <QCloseEvent>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
constexpr int kIdRole = 0x0100;
} // namespace

SupplierPicker::SupplierPicker(Session& s, QWidget* parent)
    : TreePicker(s,
                 {u"SupplierPicker"_s, u"选择供应商"_s, u"材料供应商选择"_s, u"双击选择供应商并退出本窗口"_s,
                  u"刷 新"_s, QSize(340, 420), true},
                 parent)
{
    runDialog = [](PayeeDialog& d) {
        d.exec();
        return d.saved();
    };
    reload();
}

void SupplierPicker::reload()
{
    tree()->clear();
    auto* root = new QTreeWidgetItem(tree(), {u"供应商列表"_s});
    for (const PartyNode& p : projectSuppliers(m_s)) {
        auto* item = new QTreeWidgetItem(root, {p.name});
        item->setData(0, kIdRole, p.id);
    }
    tree()->expandAll();
}

void SupplierPicker::click(QTreeWidgetItem* item)
{
    // The root has no parent and empty names are skipped, so neither one becomes the remembered
    // name.
    if (!item || !item->parent() || item->text(0).isEmpty())
        return;
    m_choice.name = item->text(0);
}

void SupplierPicker::choose(QTreeWidgetItem* item)
{
    // A double-click passes only once a click has stored a name: itemClicked comes before
    // itemDoubleClicked, and Enter runs click first.
    if (!item || !item->parent() || m_choice.name.isEmpty())
        return;
    m_choice.name = item->text(0).trimmed();
    m_choice.id = item->data(0, kIdRole).toInt();
    accept();
}

void SupplierPicker::onNew()
{
    PayeeDialog d(m_s, payee::kSupplier, PayeeMode::Add, u"添加供应商"_s, this);
    if (runDialog(d))
        reload();
}

void SupplierPicker::closeEvent(QCloseEvent* e)
{
    // Closing by the frame drops any choice, so pick returns an empty one.
    m_choice = {};
    QDialog::closeEvent(e);
}

} // namespace clgl
