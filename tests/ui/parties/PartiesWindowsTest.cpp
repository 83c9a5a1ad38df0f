/*
 * Tests the supplier, staff, subcontractor and department windows and the supplier and staff
 * pickers against a project fixture. Each window's hook stands in for its interactive step:
 * PartiesWindow's runDialog for running PayeeDialog, PayeeDialog's search for the directory lookup
 * and manageDepartments for department management, and DepartmentsWindow's askName for the name
 * prompt. Stored results are read back through listPayees, staffMember and direct queries on
 * paylist. The pickers are driven through click and choose, and their result is read from
 * choice().
 */
#include "core/projects/ProjectFixture.h"
#include "parties/Departments.h"
#include "parties/Payees.h"
#include "support/WindowInput.h"
#include "ui/parties/PartiesWindow.h"
#include "ui/widgets/DepartmentsWindow.h"
#include "ui/widgets/PayeeDialog.h"
#include "ui/widgets/StaffPicker.h"
#include "ui/widgets/SupplierPicker.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace clgl::test {

class PartiesWindowsTest : public ProjectTest {
protected:
    // Creates one warehouse and one project on it, signs in operator 1 with the three right keys
    // listed, and opens that project and warehouse in the session.
    void SetUp() override
    {
        ProjectTest::SetUp();
        m_ck = warehouse(u"一号仓库"_s);
        m_p1 = project(u"甲工程"_s, u"A1"_s, m_ck);
        signInOperator(1, {u"mifgys"_s, u"mifbm"_s, u"mifdep"_s});
        m_s->project.ssgc = m_p1;
        m_s->project.ssck = m_ck;
    }
    // Ids filled in by SetUp; each is 0 until then.
    int m_ck = 0, m_p1 = 0;
};

TEST_F(PartiesWindowsTest, SupplierIsAddedThroughTheDialogAndDeleted)
{
    // Kind 2 opens the window with the supplier option checked.
    PartiesWindow w(*m_s, 2);
    EXPECT_TRUE(w.supplierOption()->isChecked());
    bool okStartedDisabled = false;
    // runDialog replaces running the dialog. The lambda fills in and confirms the dialog and
    // returns d.saved().
    w.runDialog = [&](PayeeDialog& d) {
        EXPECT_EQ(d.windowTitle(), u"添加供应商"_s);
        okStartedDisabled = !d.okButton()->isEnabled();
        EXPECT_FALSE(d.sexBox()->isVisibleTo(&d)); // suppliers show the left column only
        // the directory has nothing: the search text becomes the name and enables "确定"
        d.search = [](const QString& text) {
            EXPECT_EQ(text, u"华东"_s);
            return PayeeDialog::SearchResult{std::nullopt, u"华东建材"_s};
        };
        d.field(u"payeename"_s)->setText(u"华东"_s);
        // The "find" button runs the search with the text typed in the name field.
        d.findChild<QToolButton*>(u"find"_s)->click();
        d.field(u"tel"_s)->setText(u"0571-8888"_s);
        d.okButton()->click();
        return d.saved();
    };
    w.findChild<QPushButton*>(u"add"_s)->click();
    EXPECT_TRUE(okStartedDisabled);
    ASSERT_EQ(w.list()->topLevelItemCount(), 1);
    QTreeWidgetItem* line = w.list()->topLevelItem(0);
    EXPECT_EQ(line->text(1), u"华东建材"_s);
    EXPECT_EQ(line->text(2), u"0571-8888"_s);
    const QString number = line->text(0);
    // The first supplier's number starts with GY-0001; only the prefix is checked.
    EXPECT_TRUE(number.startsWith(u"GY-0001"_s));

    // staff are listed apart
    w.staffOption()->setChecked(true);
    // Only a supplier exists, so the staff list is empty.
    EXPECT_EQ(w.list()->topLevelItemCount(), 0);
    w.supplierOption()->setChecked(true);

    w.list()->setCurrentItem(w.list()->topLevelItem(0));
    m_prompt.setAnswers({true});
    // Delete asks "是否删除[number]" and, answered yes, removes the row.
    w.findChild<QPushButton*>(u"delete"_s)->click();
    EXPECT_EQ(m_prompt.lastText(), u"是否删除["_s + number + u']');
    EXPECT_EQ(w.list()->topLevelItemCount(), 0);
}

// A typed name is enough: "确定" wakes up with the first character, says what it is, and stores the
// supplier with a fresh number and its directory entry, without a look-up in the directory.
TEST_F(PartiesWindowsTest, ATypedNameIsEnoughToAddASupplier)
{
    PayeeDialog d(*m_s, payee::kSupplier, PayeeMode::Add, u"添加供应商"_s);
    // Fails the test if the dialog ever asks for a directory search.
    d.search = [](const QString&) -> PayeeDialog::SearchResult {
        ADD_FAILURE() << "no directory search was asked for";
        return {};
    };
    EXPECT_EQ(d.okButton()->text(), u"确定"_s);
    EXPECT_EQ(d.okButton()->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_FALSE(d.okButton()->isEnabled());
    // keyClicks types two spaces, which do not count as a name, so "确定" stays disabled.
    QTest::keyClicks(d.field(u"payeename"_s), u"  "_s);
    EXPECT_FALSE(d.okButton()->isEnabled()); // spaces are no name
    d.field(u"payeename"_s)->clear();
    // typeText enters the name character by character, and "确定" is enabled once a non-blank
    // character is in the box.
    typeText(d.field(u"payeename"_s), u"华东建材"_s);
    EXPECT_TRUE(d.okButton()->isEnabled());
    d.okButton()->click();
    EXPECT_TRUE(d.saved());
    // A successful save raises no prompt at all.
    EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.lastText().toStdString();
    const auto stored = listPayees(*m_s, payee::kSupplier);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.at(0).name, u"华东建材"_s);
    EXPECT_TRUE(stored.at(0).payeeNo.startsWith(u"GY-0001"_s));
    // The save also writes a paylist entry under the new number with the same name.
    EXPECT_EQ(m_db->scalar(u"SELECT payeename FROM paylist WHERE payeeno = :n"_s, {{u"n"_s, stored.at(0).payeeNo}})
                  .toString(),
              u"华东建材"_s);

    // Enter in the name box stores as "确定" does.
    PayeeDialog second(*m_s, payee::kSupplier, PayeeMode::Add, u"添加供应商"_s);
    typeText(second.field(u"payeename"_s), u"青山建材"_s);
    // Return in the name box saves, and a second supplier gets its own number.
    QTest::keyClick(second.field(u"payeename"_s), Qt::Key_Return);
    EXPECT_TRUE(second.saved());
    EXPECT_EQ(listPayees(*m_s, payee::kSupplier).size(), 2u);
}

TEST_F(PartiesWindowsTest, TakingOverADirectoryEntryLocksTheNameAndStaffNeedADepartment)
{
    const int dep = addDepartment(*m_s, u"材料科"_s);
    // A directory entry LY-0042 with phone, sex and department, tied to the new department by
    // bmid.
    m_db->exec(u"INSERT INTO paylist (payeeno, type, payeename, tel, sex, bm, bmid) "
               "VALUES ('LY-0042', 0, '王五', '139', '女', '材料科', :b)"_s,
               {{u"b"_s, dep}});
    PayeeDialog d(*m_s, payee::kStaff, PayeeMode::Add, u"添加员工"_s);
    // A new staff dialog starts with jjtel "0", and the department list starts with the "新建部门"
    // entry.
    EXPECT_EQ(d.field(u"jjtel"_s)->text(), u"0"_s);
    EXPECT_EQ(d.departmentBox()->itemText(0), u"新建部门"_s);
    // The search hands back the LY-0042 line. Taking it fills the number, phone, sex and
    // department from paylist and makes the name read-only.
    d.search = [](const QString&) { return PayeeDialog::SearchResult{DirectoryLine{u"LY-0042"_s, u"王五"_s}, {}}; };
    d.onSearch();
    EXPECT_TRUE(d.okButton()->isEnabled());
    EXPECT_EQ(d.field(u"payeeno"_s)->text(), u"LY-0042"_s);
    EXPECT_EQ(d.field(u"tel"_s)->text(), u"139"_s);
    EXPECT_EQ(d.sexBox()->currentText(), u"女"_s);
    EXPECT_EQ(d.departmentBox()->currentText(), u"材料科"_s);
    EXPECT_TRUE(d.field(u"payeename"_s)->isReadOnly());

    // "新建部门" chosen: refused, and choosing it opens department management
    bool managed = false;
    d.manageDepartments = [&] { managed = true; };
    d.departmentBox()->setCurrentIndex(0);
    // QComboBox emits activated only on user choice, not on setCurrentIndex, so the signal is
    // emitted here by hand to reach manageDepartments.
    emit d.departmentBox()->activated(0);
    EXPECT_TRUE(managed);
    d.departmentBox()->setCurrentIndex(0);
    // With "新建部门" selected, onOk refuses and asks for a department.
    d.onOk();
    EXPECT_EQ(m_prompt.lastText(), u"请选择员工所在的部门!"_s);
    // Index 1 is 材料科, the only department, so the stored staff member carries its bmid.
    d.departmentBox()->setCurrentIndex(1);
    d.onOk();
    EXPECT_TRUE(d.saved());
    const auto stored = staffMember(*m_s, listPayees(*m_s, payee::kStaff).at(0).id);
    EXPECT_EQ(stored->name, u"王五"_s);
    EXPECT_EQ(stored->bmid, dep);
}

TEST_F(PartiesWindowsTest, DepartmentsWindowAddsRenamesAndRefusesToDeleteWithStaff)
{
    DepartmentsWindow w(*m_s);
    EXPECT_EQ(w.windowTitle(), u"项目部门管理"_s);
    QString typed;
    // askName replaces the name prompt and always returns whatever is in typed.
    w.askName = [&](const QString&) { return std::optional<QString>(typed); };
    typed = u"材料科"_s;
    w.onAdd();
    // Adding the same name a second time is refused, and the list keeps one department.
    w.onAdd();
    EXPECT_EQ(m_prompt.lastText(), u"该名称已经存在"_s);
    ASSERT_EQ(w.list()->topLevelItemCount(), 1);
    w.list()->setCurrentItem(w.list()->topLevelItem(0));
    typed = u"物资部"_s;
    w.onEdit();
    EXPECT_EQ(w.list()->topLevelItem(0)->text(1), u"物资部"_s);

    // Column 0 holds the department's id.
    const int dep = w.list()->topLevelItem(0)->text(0).toInt();
    // A pay row in this project that belongs to the department through bmid.
    m_db->exec(
        u"INSERT INTO pay (xmid, type, payeeno, payeename, bm, bmid) VALUES (:x, 0, 'LY-1', '张三', '物资部', :b)"_s,
        {{u"x"_s, m_p1}, {u"b"_s, dep}});
    // The renamed department is still current, so onDelete tries to delete it and is refused.
    w.onDelete();
    EXPECT_EQ(m_prompt.lastText(), u"该部门有所属员工,不能删除!"_s);
    EXPECT_EQ(w.list()->topLevelItemCount(), 1);
}

TEST_F(PartiesWindowsTest, SupplierPickerHandsBackTheChosenSupplier)
{
    Payee p;
    p.type = payee::kSupplier;
    // nextPayeeNo gives the number before the payee is saved.
    p.payeeNo = nextPayeeNo(*m_s, p.type);
    p.data.insert(u"payeename"_s, u"华东建材"_s);
    ASSERT_TRUE(savePayee(*m_s, p, PayeeMode::Add));
    SupplierPicker w(*m_s);
    w.show();
    QTreeWidgetItem* root = w.tree()->topLevelItem(0);
    EXPECT_EQ(root->text(0), u"供应商列表"_s);
    ASSERT_EQ(root->childCount(), 1);
    // Clicking or choosing the root does nothing: the picker stays visible and choice() holds no
    // choice.
    w.click(root);
    w.choose(root);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.choice().chosen());
    w.click(root->child(0));
    // Choosing a supplier hides the picker and fills choice() with its name and id.
    w.choose(root->child(0));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.choice().name, u"华东建材"_s);
    EXPECT_EQ(w.choice().id, listPayees(*m_s, payee::kSupplier).at(0).id);

    // a supplier added elsewhere shows after "刷 新"
    p.payeeNo = nextPayeeNo(*m_s, p.type);
    p.data[u"payeename"_s] = u"江南钢铁"_s;
    ASSERT_TRUE(savePayee(*m_s, p, PayeeMode::Add));
    // The tree does not pick up the new supplier until "refresh" is clicked.
    EXPECT_EQ(w.tree()->topLevelItem(0)->childCount(), 1);
    w.findChild<QPushButton*>(u"refresh"_s)->click();
    EXPECT_EQ(w.tree()->topLevelItem(0)->childCount(), 2);

    w.show();
    // Escape hides the picker and resets the choice, leaving id 0.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.choice().chosen());
    EXPECT_EQ(w.choice().id, 0);
}

TEST_F(PartiesWindowsTest, StaffPickerLoadsStaffPerDepartment)
{
    const int dep = addDepartment(*m_s, u"材料科"_s);
    addDepartment(*m_s, u"空部门"_s);
    Payee p;
    p.type = payee::kStaff;
    p.payeeNo = nextPayeeNo(*m_s, p.type);
    p.data = {{u"payeename"_s, u"张三"_s}, {u"bm"_s, u"材料科"_s}, {u"bmid"_s, dep}};
    ASSERT_TRUE(savePayee(*m_s, p, PayeeMode::Add));

    StaffPicker w(*m_s);
    w.show();
    QTreeWidgetItem* root = w.tree()->topLevelItem(0);
    EXPECT_EQ(root->text(0), u"公司部门"_s);
    ASSERT_EQ(root->childCount(), 2);
    QTreeWidgetItem* empty = root->child(1);
    // A department's staff are loaded when it is clicked, so the empty one stays childless.
    // Choosing it or the root keeps the picker open.
    w.click(empty);
    EXPECT_EQ(empty->childCount(), 0);
    w.choose(empty);
    w.choose(root);
    EXPECT_TRUE(w.isVisible());
    w.click(root->child(0));
    // The second click adds no duplicate child.
    w.click(root->child(0)); // only loaded once
    ASSERT_EQ(root->child(0)->childCount(), 1);
    w.choose(root->child(0)->child(0));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.choice().name, u"张三"_s);
    EXPECT_EQ(w.choice().department, u"材料科"_s);
    EXPECT_EQ(w.choice().bmid, dep);

    // Escape empties the names and leaves the ids of the earlier pick
    w.show();
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.choice().name.isEmpty());
    // After Escape the name is empty but bmid still holds the earlier department.
    EXPECT_EQ(w.choice().bmid, dep);
}

// A subcontractor's small-project lines show their amount as money, from the one number parser.
TEST_F(PartiesWindowsTest, SubcontractLinesShowTheirAmountAsMoney)
{
    PayeeDialog d(*m_s, payee::kSubcontractor, PayeeMode::Add, u"添加分包商"_s);
    QTableWidget* g = d.subcontractGrid();
    ASSERT_NE(g, nullptr);
    // 2.5 × 4 gives 10.00 and 12 × 0.125 gives 1.50, while a price of "1e3" and a quantity of -2
    // both show 0.00.
    struct Case {
        QString sl, price, amount;
    };
    for (const Case& c : {Case{u"2.5"_s, u"4"_s, u"10.00"_s}, Case{u"3"_s, u"1e3"_s, u"0.00"_s},
                          Case{u"-2"_s, u"5"_s, u"0.00"_s}, Case{u"12"_s, u"0.125"_s, u"1.50"_s}}) {
        // One row is reused for every case, and setting columns 3 and 4 must fill column 5 with
        // the amount.
        g->setRowCount(1);
        g->setItem(0, 3, new QTableWidgetItem(c.sl));
        g->setItem(0, 4, new QTableWidgetItem(c.price));
        ASSERT_NE(g->item(0, 5), nullptr);
        EXPECT_EQ(g->item(0, 5)->text(), c.amount) << c.sl.toStdString() << " × " << c.price.toStdString();
    }
}

} // namespace clgl::test
