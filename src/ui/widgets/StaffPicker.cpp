/*
 * Fills the staff picker's tree with one root and the project's departments under it; a
 * department's staff are loaded when the department is first clicked. Each node keeps its kind and
 * id in item data roles. click loads a department's staff only once, guarded by a loaded flag.
 * choose looks up a staff node's id again before it keeps the result and accepts.
 */
#include "ui/widgets/StaffPicker.h"

#include "parties/Departments.h"
#include "session/Session.h"
#include "ui/widgets/PayeeDialog.h"

#include <QCloseEvent>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// The roles start at the value of Qt::UserRole, so they do not clash with Qt's own item roles.
constexpr int kKindRole = 0x0100; // 0 root, 1 department, 2 staff
constexpr int kIdRole = 0x0101;
constexpr int kLoadedRole = 0x0102;
} // namespace

StaffPicker::StaffPicker(Session& s, QWidget* parent)
    : TreePicker(s,
                 {u"StaffPicker"_s, u"选择员工及所属部门"_s, u"员工选择"_s, u"双击选择员工名称并退出本窗口"_s,
                  u"刷 新"_s, QSize(340, 420), true},
                 parent)
{
    runDialog = [](PayeeDialog& d) {
        d.exec();
        return d.saved();
    };
    reload();
}

void StaffPicker::reload()
{
    tree()->clear();
    auto* root = new QTreeWidgetItem(tree(), {u"公司部门"_s});
    root->setData(0, kKindRole, 0);
    for (const Department& d : projectDepartments(m_s)) {
        auto* item = new QTreeWidgetItem(root, {d.name});
        item->setData(0, kKindRole, 1);
        item->setData(0, kIdRole, d.id);
    }
    root->setExpanded(true);
    // Every department opens with its staff, so a person is in view at once.
    for (int i = 0; i < root->childCount(); ++i)
        click(root->child(i));
}

void StaffPicker::click(QTreeWidgetItem* item)
{
    // Only a department that is not yet loaded gets past this check. The flag is set before
    // loading, so a second click adds no duplicate staff.
    if (!item || item->data(0, kKindRole).toInt() != 1 || item->data(0, kLoadedRole).toBool())
        return;
    item->setData(0, kLoadedRole, true);
    for (const PartyNode& p : departmentStaff(m_s, item->data(0, kIdRole).toInt())) {
        auto* staff = new QTreeWidgetItem(item, {p.name});
        staff->setData(0, kKindRole, 2);
        staff->setData(0, kIdRole, p.id);
    }
    item->setExpanded(true);
}

void StaffPicker::choose(QTreeWidgetItem* item)
{
    if (!item || item->data(0, kKindRole).toInt() != 2)
        return;
    // The staff member is read again by id; if the person is no longer found, the picker stays
    // open with the old choice.
    const auto c = staffMember(m_s, item->data(0, kIdRole).toInt());
    if (!c)
        return;
    m_choice = *c;
    accept();
}

void StaffPicker::onNew()
{
    PayeeDialog d(m_s, payee::kStaff, PayeeMode::Add, u"添加员工"_s, this);
    if (runDialog(d))
        reload();
    // Clicking each department again loads any that are not loaded yet; click skips the ones
    // already loaded.
    QTreeWidgetItem* root = tree()->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i)
        click(root->child(i));
}

void StaffPicker::escaped()
{
    m_choice.name.clear();
    m_choice.department.clear();
}

void StaffPicker::closeEvent(QCloseEvent* e)
{
    // Closing through the window frame resets the whole choice, ids included.
    m_choice = {};
    QDialog::closeEvent(e);
}

} // namespace clgl
