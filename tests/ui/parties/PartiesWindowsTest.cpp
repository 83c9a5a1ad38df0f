#include "core/projects/ProjectFixture.h"
#include "parties/Departments.h"
#include "parties/Payees.h"
#include "ui/parties/DepartmentsWindow.h"
#include "ui/parties/PartiesWindow.h"
#include "ui/parties/PayeeDialog.h"
#include "ui/parties/StaffPicker.h"
#include "ui/parties/SupplierPicker.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace clgl::test {

class PartiesWindowsTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        m_ck = warehouse(QStringLiteral("一号仓库"));
        m_p1 = project(QStringLiteral("甲工程"), QStringLiteral("A1"), m_ck);
        signInOperator(1, {QStringLiteral("mifgys"), QStringLiteral("mifbm"), QStringLiteral("mifdep")});
        m_s->ssgc = QString::number(m_p1);
        m_s->ssck = m_ck;
    }
    int m_ck = 0, m_p1 = 0;
};

TEST_F(PartiesWindowsTest, SupplierIsAddedThroughTheDialogAndDeleted)
{
    PartiesWindow w(*m_s, 2);
    EXPECT_TRUE(w.supplierOption()->isChecked());
    bool okStartedDisabled = false;
    w.runDialog = [&](PayeeDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("添加供应商"));
        okStartedDisabled = !d.okButton()->isEnabled();
        EXPECT_FALSE(d.sexBox()->isVisibleTo(&d)); // suppliers show the left column only
        // the directory has nothing: the search text becomes the name and enables "确定"
        d.search = [](const QString& text) {
            EXPECT_EQ(text, QStringLiteral("华东"));
            return PayeeDialog::SearchResult{std::nullopt, QStringLiteral("华东建材")};
        };
        d.field(QStringLiteral("payeename"))->setText(QStringLiteral("华东"));
        d.findChild<QToolButton*>(QStringLiteral("find"))->click();
        d.field(QStringLiteral("tel"))->setText(QStringLiteral("0571-8888"));
        d.okButton()->click();
        return d.saved();
    };
    w.findChild<QPushButton*>(QStringLiteral("add"))->click();
    EXPECT_TRUE(okStartedDisabled);
    ASSERT_EQ(w.list()->topLevelItemCount(), 1);
    QTreeWidgetItem* line = w.list()->topLevelItem(0);
    EXPECT_EQ(line->text(1), QStringLiteral("华东建材"));
    EXPECT_EQ(line->text(2), QStringLiteral("0571-8888"));
    const QString number = line->text(0);
    EXPECT_TRUE(number.startsWith(QStringLiteral("GY-0001")));

    // staff are listed apart
    w.staffOption()->setChecked(true);
    EXPECT_EQ(w.list()->topLevelItemCount(), 0);
    w.supplierOption()->setChecked(true);

    w.list()->setCurrentItem(w.list()->topLevelItem(0));
    m_prompt.setAnswers({true});
    w.findChild<QPushButton*>(QStringLiteral("delete"))->click();
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("是否删除[") + number + u']');
    EXPECT_EQ(w.list()->topLevelItemCount(), 0);
}

TEST_F(PartiesWindowsTest, TakingOverADirectoryEntryLocksTheNameAndStaffNeedADepartment)
{
    const int dep = addDepartment(*m_s, QStringLiteral("材料科"));
    m_db->exec(QStringLiteral("INSERT INTO paylist (payeeno, type, payeename, tel, sex, bm, bmid) "
                              "VALUES ('LY-0042', 0, '王五', '139', '女', '材料科', :b)"),
               {{QStringLiteral("b"), dep}});
    PayeeDialog d(*m_s, payee::kStaff, PayeeMode::Add, QStringLiteral("添加员工"));
    EXPECT_EQ(d.field(QStringLiteral("jjtel"))->text(), QStringLiteral("0"));
    EXPECT_EQ(d.departmentBox()->itemText(0), QStringLiteral("新建部门"));
    d.search = [](const QString&) {
        return PayeeDialog::SearchResult{DirectoryLine{QStringLiteral("LY-0042"), QStringLiteral("王五")}, {}};
    };
    d.onSearch();
    EXPECT_TRUE(d.okButton()->isEnabled());
    EXPECT_EQ(d.field(QStringLiteral("payeeno"))->text(), QStringLiteral("LY-0042"));
    EXPECT_EQ(d.field(QStringLiteral("tel"))->text(), QStringLiteral("139"));
    EXPECT_EQ(d.sexBox()->currentText(), QStringLiteral("女"));
    EXPECT_EQ(d.departmentBox()->currentText(), QStringLiteral("材料科"));
    EXPECT_TRUE(d.field(QStringLiteral("payeename"))->isReadOnly());

    // "新建部门" chosen: refused, and choosing it opens department management
    bool managed = false;
    d.manageDepartments = [&] { managed = true; };
    d.departmentBox()->setCurrentIndex(0);
    emit d.departmentBox()->activated(0);
    EXPECT_TRUE(managed);
    d.departmentBox()->setCurrentIndex(0);
    d.onOk();
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("请选择员工所在的部门!"));
    d.departmentBox()->setCurrentIndex(1);
    d.onOk();
    EXPECT_TRUE(d.saved());
    const auto stored = staffMember(*m_s, listPayees(*m_s, payee::kStaff).at(0).id);
    EXPECT_EQ(stored->name, QStringLiteral("王五"));
    EXPECT_EQ(stored->bmid, dep);
}

TEST_F(PartiesWindowsTest, DepartmentsWindowAddsRenamesAndRefusesToDeleteWithStaff)
{
    DepartmentsWindow w(*m_s);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("项目部门管理"));
    QString typed;
    w.askName = [&](const QString&) { return std::optional<QString>(typed); };
    typed = QStringLiteral("材料科");
    w.onAdd();
    w.onAdd();
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("该名称已经存在"));
    ASSERT_EQ(w.list()->topLevelItemCount(), 1);
    w.list()->setCurrentItem(w.list()->topLevelItem(0));
    typed = QStringLiteral("物资部");
    w.onEdit();
    EXPECT_EQ(w.list()->topLevelItem(0)->text(1), QStringLiteral("物资部"));

    const int dep = w.list()->topLevelItem(0)->text(0).toInt();
    m_db->exec(
        QStringLiteral(
            "INSERT INTO pay (xmid, type, payeeno, payeename, bm, bmid) VALUES (:x, 0, 'LY-1', '张三', '物资部', :b)"),
        {{QStringLiteral("x"), m_p1}, {QStringLiteral("b"), dep}});
    w.onDelete();
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("该部门有所属员工,不能删除!"));
    EXPECT_EQ(w.list()->topLevelItemCount(), 1);
}

TEST_F(PartiesWindowsTest, SupplierPickerHandsBackTheChosenSupplier)
{
    Payee p;
    p.type = payee::kSupplier;
    p.payeeNo = nextPayeeNo(*m_s, p.type);
    p.data.insert(QStringLiteral("payeename"), QStringLiteral("华东建材"));
    ASSERT_TRUE(savePayee(*m_s, p, PayeeMode::Add));
    SupplierPicker w(*m_s);
    w.show();
    QTreeWidgetItem* root = w.tree()->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("供应商列表"));
    ASSERT_EQ(root->childCount(), 1);
    w.click(root);
    w.choose(root);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.choice().chosen());
    w.click(root->child(0));
    w.choose(root->child(0));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.choice().name, QStringLiteral("华东建材"));
    EXPECT_EQ(w.choice().id, listPayees(*m_s, payee::kSupplier).at(0).id);

    // a supplier added elsewhere shows after "刷 新"
    p.payeeNo = nextPayeeNo(*m_s, p.type);
    p.data[QStringLiteral("payeename")] = QStringLiteral("江南钢铁");
    ASSERT_TRUE(savePayee(*m_s, p, PayeeMode::Add));
    EXPECT_EQ(w.tree()->topLevelItem(0)->childCount(), 1);
    w.findChild<QPushButton*>(QStringLiteral("refresh"))->click();
    EXPECT_EQ(w.tree()->topLevelItem(0)->childCount(), 2);

    w.show();
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.choice().chosen());
    EXPECT_EQ(w.choice().id, 0);
}

TEST_F(PartiesWindowsTest, StaffPickerLoadsStaffPerDepartment)
{
    const int dep = addDepartment(*m_s, QStringLiteral("材料科"));
    addDepartment(*m_s, QStringLiteral("空部门"));
    Payee p;
    p.type = payee::kStaff;
    p.payeeNo = nextPayeeNo(*m_s, p.type);
    p.data = {{QStringLiteral("payeename"), QStringLiteral("张三")},
              {QStringLiteral("bm"), QStringLiteral("材料科")},
              {QStringLiteral("bmid"), dep}};
    ASSERT_TRUE(savePayee(*m_s, p, PayeeMode::Add));

    StaffPicker w(*m_s);
    w.show();
    QTreeWidgetItem* root = w.tree()->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("公司部门"));
    ASSERT_EQ(root->childCount(), 2);
    QTreeWidgetItem* empty = root->child(1);
    w.click(empty);
    EXPECT_EQ(empty->childCount(), 0);
    w.choose(empty);
    w.choose(root);
    EXPECT_TRUE(w.isVisible());
    w.click(root->child(0));
    w.click(root->child(0)); // only loaded once
    ASSERT_EQ(root->child(0)->childCount(), 1);
    w.choose(root->child(0)->child(0));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.choice().name, QStringLiteral("张三"));
    EXPECT_EQ(w.choice().department, QStringLiteral("材料科"));
    EXPECT_EQ(w.choice().bmid, dep);

    // Escape empties the names and leaves the ids of the earlier pick
    w.show();
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.choice().name.isEmpty());
    EXPECT_EQ(w.choice().bmid, dep);
}

} // namespace clgl::test
