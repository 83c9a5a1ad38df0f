/*
 * Lets the operator choose a staff member through a tree of the open project's departments under
 * one root. Department items load their staff from departmentStaff only on the first click. A
 * double-click or Enter on a staff item fetches the member through staffMember, stores it and
 * accepts. Escape and closing the window clear the choice. pick() keeps one static instance per
 * Session, reuses it between calls and returns the last choice.
 */
#include "ui/parties/StaffPicker.h"

#include "parties/Departments.h"
#include "session/Session.h"
#include "ui/parties/PayeeDialog.h"

#include <QApplication>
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
// Custom data roles start at 0x0100, which is Qt::UserRole. kLoadedRole marks a department whose
// staff have already been added.
constexpr int kKindRole = 0x0100; // 0 root, 1 department, 2 staff
constexpr int kIdRole = 0x0101;
constexpr int kLoadedRole = 0x0102;
} // namespace

StaffPicker::StaffPicker(Session& s, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
    , m_tree(new QTreeWidget(this))
{
    setObjectName(u"StaffPicker"_s);
    setWindowTitle(u"选择员工及所属部门"_s);
    // The default runDialog shows the dialog modally and reports its saved() flag.
    runDialog = [](PayeeDialog& d) {
        d.exec();
        return d.saved();
    };
    auto* heading = new QLabel(u"员工选择"_s, this);
    QFont f = heading->font();
    f.setPointSize(f.pointSize() + 3);
    f.setBold(true);
    heading->setFont(f);
    m_tree->setHeaderHidden(true);
    auto* hint = new QLabel(u"双击选择员工名称并退出本窗口"_s, this);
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
    connect(refresh, &QPushButton::clicked, this, [this] {
        // A wait cursor is shown during the rebuild; restoreOverrideCursor must pair with
        // setOverrideCursor.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        rebuild();
        QApplication::restoreOverrideCursor();
    });
    connect(add, &QPushButton::clicked, this, &StaffPicker::onNew);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { click(i); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* i) { choose(i); });
    rebuild();
}

void StaffPicker::rebuild()
{
    // Clearing the tree also drops every loaded staff item and loaded flag, so departments must be
    // clicked again to show their staff.
    m_tree->clear();
    auto* root = new QTreeWidgetItem(m_tree, {u"公司部门"_s});
    root->setData(0, kKindRole, 0);
    for (const Department& d : projectDepartments(m_s)) {
        auto* item = new QTreeWidgetItem(root, {d.name});
        item->setData(0, kKindRole, 1);
        item->setData(0, kIdRole, d.id);
    }
    root->setExpanded(true);
}

void StaffPicker::click(QTreeWidgetItem* item)
{
    // Only department items that have not been loaded yet go on; other clicks do nothing.
    if (!item || item->data(0, kKindRole).toInt() != 1 || item->data(0, kLoadedRole).toBool())
        return;
    // The flag is set before loading, so a second click never adds the same staff twice.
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
    // The member is fetched again by id; if it is not found, the picker stays open.
    const auto c = staffMember(m_s, item->data(0, kIdRole).toInt());
    if (!c)
        return;
    m_choice = *c;
    accept();
}

void StaffPicker::onNew()
{
    PayeeDialog d(m_s, payee::kStaff, PayeeMode::Add, u"添加员工"_s, this);
    // The tree is rebuilt only after a save. Then every department is clicked, so all unloaded
    // departments fill with their staff.
    if (runDialog(d))
        rebuild();
    QTreeWidgetItem* root = m_tree->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i)
        click(root->child(i));
}

void StaffPicker::keyPressEvent(QKeyEvent* e)
{
    // Enter chooses the current item instead of triggering a default button. The key is consumed
    // even when the item is not a staff member.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_tree->currentItem()) {
        choose(m_tree->currentItem());
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        // Escape clears only the name and department of the choice before QDialog rejects the
        // dialog.
        m_choice.name.clear();
        m_choice.department.clear();
    }
    QDialog::keyPressEvent(e);
}

void StaffPicker::closeEvent(QCloseEvent* e)
{
    // Closing the window clears the whole choice.
    m_choice = {};
    QDialog::closeEvent(e);
}

StaffChoice StaffPicker::pick(Session& s, QWidget* parent)
{
    // The QPointer becomes null if the dialog is destroyed elsewhere, for example together with
    // its parent.
    static QPointer<StaffPicker> instance;
    static Session* owner = nullptr;
    // A missing instance or a different Session causes a fresh picker; deleting a null pointer
    // does nothing.
    if (!instance || owner != &s) {
        delete instance.data();
        instance = new StaffPicker(s, parent);
        owner = &s;
    }
    // m_choice is not reset before showing, so a choice from an earlier call is kept unless
    // replaced, or cleared by Escape or close.
    instance->exec();
    const StaffChoice c = instance->choice();
    // While the session is closing, the picker is deleted after this use.
    if (s.closingFlag)
        delete instance.data();
    return c;
}

} // namespace clgl
