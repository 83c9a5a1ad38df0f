// The operators, password, operators-of-a-project, picker and account-type windows.
#include "operators/AccountTypeService.h"
#include "operators/OperatorService.h"
#include "session/Passwords.h"
#include "session/Rights.h"
#include "support/TestDatabase.h"
#include "ui/operators/AccountTypeNameDialog.h"
#include "ui/operators/AccountTypeWindow.h"
#include "ui/operators/OperatorsWindow.h"
#include "ui/operators/PasswordWindow.h"
#include "ui/operators/ProjectOperatorsWindow.h"
#include "ui/widgets/OperatorPicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace clgl::test {
namespace {

// Helpers create operators through saveOperator and withhold one right of account type 0 by
// writing a row straight into stkz.
class OperatorWindowsTest : public DbTest {
protected:
    // Creates an operator of type 0 with password "pw" and the given sx flag, and returns what
    // saveOperator returns, which the tests use as the operator's id.
    int addOperator(const QString& zh, bool sx = true)
    {
        OperatorRecord r;
        r.zh = zh;
        r.password = u"pw"_s;
        r.qslb = 0;
        r.sx = sx;
        return saveOperator(*m_s, OperatorMode::New, r);
    }
    // Writes stkz row 900 for type 0 with the given cd, xs set to 1 and new, edit, zf and del at
    // 0. Withholding "mifczy" this way makes the window refuse to save an operator.
    void withhold(const char* key)
    {
        m_db->exec(u"INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
                   "VALUES (900, 0, 0, :cd, '', 'pop6', 1, 1, 0, 0, 0, 0, 0)"_s,
                   {{u"cd"_s, QString::fromLatin1(key)}});
    }
};

TEST_F(OperatorWindowsTest, OperatorsWindowAddsModifiesAndDeletes)
{
    // Two operators are added, yet the tree's root holds one child, zhang; lumcl is not listed.
    addOperator(u"lumcl"_s);
    const int zhang = addOperator(u"zhang"_s);
    OperatorsWindow w(*m_s);
    EXPECT_EQ(w.windowTitle(), u"系统操作员管理"_s);
    QTreeWidgetItem* root = w.tree()->topLevelItem(0);
    ASSERT_EQ(root->text(0), u"操作员列表"_s);
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->text(0), u"zhang"_s);
    EXPECT_GE(w.typeList()->findText(u"系统管理员"_s), 0);
    // The name box stays disabled until addNew or modify is called.
    EXPECT_FALSE(w.nameBox()->isEnabled());

    // addNew enables the name box, selects the first account type and leaves "in effect"
    // unchecked.
    w.addNew();
    EXPECT_TRUE(w.nameBox()->isEnabled());
    EXPECT_EQ(w.typeList()->currentIndex(), 0);
    EXPECT_FALSE(w.inEffectBox()->isChecked());
    w.nameBox()->setText(u"li"_s);
    // The first save has no password, so it is refused with the password prompt and the tree gains
    // nothing; only the second save adds li.
    w.save();
    EXPECT_EQ(m_prompt.texts(), QStringList{u"请输入用户登录密码"_s});
    w.passwordBox()->setText(u"Li-Pw1"_s);
    w.inEffectBox()->setChecked(true);
    w.save();
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(w.tree()->currentItem()->text(0), u"li"_s);
    const QString stored = column(u"SELECT zhmm FROM stqx WHERE zh = 'li'"_s).value(0);
    // The stored zhmm is checked with verifyPassword against the typed password rather than
    // compared as text.
    EXPECT_TRUE(verifyPassword(u"Li-Pw1"_s, stored));

    w.selectOperator(zhang);
    EXPECT_EQ(w.nameBox()->text(), u"zhang"_s);
    // Selecting an existing operator fills in its name but leaves the password box empty, and
    // enables the edit button.
    EXPECT_TRUE(w.passwordBox()->text().isEmpty());
    EXPECT_TRUE(w.editButton()->isEnabled());
    w.modify();
    w.nameBox()->setText(u"zhang3"_s);
    w.save();
    EXPECT_EQ(root->child(0)->text(0), u"zhang3"_s);

    m_prompt.clear();
    m_prompt.setAnswers({true});
    // F12 on the tree deletes the current operator once the confirmation that names it is answered
    // yes.
    QTest::keyClick(w.tree(), Qt::Key_F12);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"您确定要删除[zhang3]这个操作员吗?"_s});
    EXPECT_EQ(root->childCount(), 1);
    // Selecting id 0 leaves no operator selected, so the delete button is disabled and remove()
    // only asks for a selection.
    w.selectOperator(0);
    EXPECT_FALSE(w.deleteButton()->isEnabled());
    m_prompt.clear();
    w.remove();
    EXPECT_EQ(m_prompt.texts(), QStringList{u"请选择要删除的操作员."_s});
}

TEST_F(OperatorWindowsTest, WithheldRightIsRefusedInTheWindow)
{
    // With "mifczy" withheld the save is refused with the no-right message, and neither the tree
    // nor stqx gains a row; stqx keeps the fixture's single operator.
    withhold("mifczy");
    OperatorsWindow w(*m_s);
    w.addNew();
    w.nameBox()->setText(u"li"_s);
    w.passwordBox()->setText(u"pw"_s);
    w.save();
    EXPECT_EQ(m_prompt.texts(), QStringList{u"对不起!您没有这个操作权限"_s});
    EXPECT_EQ(w.tree()->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(column(u"SELECT count(*) FROM stqx"_s), QStringList{u"1"_s});
}

TEST_F(OperatorWindowsTest, PasswordWindowClearsTheRightBoxes)
{
    PasswordWindow w(*m_s);
    EXPECT_EQ(w.windowTitle(), u"修改登录密码"_s);
    EXPECT_EQ(w.userBox()->text(), kAdminName);
    EXPECT_TRUE(w.userBox()->isReadOnly());
    // A wrong old password clears only the old box, and the new and confirm boxes keep their text.
    w.oldBox()->setText(u"wrong"_s);
    w.newBox()->setText(u"N1"_s);
    w.confirmBox()->setText(u"N1"_s);
    w.confirm();
    EXPECT_TRUE(w.oldBox()->text().isEmpty());
    EXPECT_EQ(w.newBox()->text(), u"N1"_s);
    w.oldBox()->setText(kAdminPassword);
    // With the right old password but a confirm that differs from the new one, the new and confirm
    // boxes are cleared.
    w.confirmBox()->setText(u"N2"_s);
    w.confirm();
    EXPECT_TRUE(w.newBox()->text().isEmpty());
    EXPECT_TRUE(w.confirmBox()->text().isEmpty());
    w.newBox()->setText(u"N2"_s);
    w.confirmBox()->setText(u"N2"_s);
    // A yes is queued for the prompt raised by the successful change.
    m_prompt.setAnswers({true});
    w.confirm();
    EXPECT_EQ(m_prompt.lastText(), u"密码修改成功,下次登录请使用新密码!"_s);
    EXPECT_TRUE(w.oldBox()->text().isEmpty());
    // No operator was added in this test, so the single stqx row is the signed-in one and its zhmm
    // must now match N2.
    EXPECT_TRUE(verifyPassword(u"N2"_s, column(u"SELECT zhmm FROM stqx"_s).value(0)));
}

TEST_F(OperatorWindowsTest, ProjectOperatorsAndPicker)
{
    const int zhang = addOperator(u"zhang"_s);
    const int wang = addOperator(u"wang"_s);
    addOperator(u"waiting"_s, false);

    OperatorPicker picker(*m_s);
    QTreeWidgetItem* root = picker.tree()->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 2); // not the one out of effect, not the signed-in one
    picker.nodeOf(wang)->setCheckState(0, Qt::Checked);
    picker.nodeOf(zhang)->setCheckState(0, Qt::Checked);
    // confirm hands back the checked operators and clears their checks.
    picker.confirm();
    EXPECT_EQ(picker.selection(), QList<int>({wang, zhang}));
    EXPECT_EQ(picker.nodeOf(wang)->checkState(0), Qt::Unchecked);
    // Enter picks the current operator, or the checked ones when any is checked.
    picker.tree()->setCurrentItem(picker.nodeOf(zhang));
    // Return with nothing checked picks the current item, zhang.
    QTest::keyClick(&picker, Qt::Key_Return);
    EXPECT_EQ(picker.selection(), QList<int>({zhang}));
    picker.nodeOf(wang)->setCheckState(0, Qt::Checked);
    // Enter with wang checked picks only wang, although zhang is still current.
    QTest::keyClick(&picker, Qt::Key_Enter);
    EXPECT_EQ(picker.selection(), QList<int>({wang}));

    ProjectOperatorsWindow w(*m_s, 4, u"一号楼"_s);
    EXPECT_EQ(w.windowTitle(), u"操作员设置"_s);
    // A window with no stored operators shows 10 empty rows.
    EXPECT_EQ(w.grid()->rowCount(), 10);
    w.addPicked({zhang});
    // zhang is already in the grid, so it is skipped with one message while wang is added; the
    // first addPicked raised no message.
    w.addPicked({wang, zhang});
    EXPECT_EQ(m_prompt.texts(), QStringList{u"选择的操作员已经存在,系统将跳过此项选择"_s});
    EXPECT_EQ(w.grid()->item(0, ProjectOperatorsWindow::ColName)->text(), u"zhang"_s);
    EXPECT_EQ(w.grid()->item(1, ProjectOperatorsWindow::ColName)->text(), u"wang"_s);
    // A checked ColModify box is stored as xgdj -1 and an unchecked one as 0, as the query below
    // reads back.
    w.grid()->item(1, ProjectOperatorsWindow::ColModify)->setCheckState(Qt::Checked);
    w.save();
    EXPECT_EQ(m_prompt.lastText(), u"配置成功"_s);
    EXPECT_EQ(column(u"SELECT zh FROM xmqx WHERE xmid = 4 ORDER BY sortid"_s), QStringList({u"zhang"_s, u"wang"_s}));
    EXPECT_EQ(column(u"SELECT xgdj FROM xmqx WHERE xmid = 4 ORDER BY sortid"_s), QStringList({u"0"_s, u"-1"_s}));

    ProjectOperatorsWindow again(*m_s, 4, u"一号楼"_s);
    // The reopened window has 12 rows where a new one had 10, and wang's modify box reads back
    // checked.
    EXPECT_EQ(again.grid()->rowCount(), 12);
    EXPECT_EQ(again.grid()->item(1, ProjectOperatorsWindow::ColModify)->checkState(), Qt::Checked);
}

TEST_F(OperatorWindowsTest, AccountTypeWindowSeedsAndWritesTheGrid)
{
    // This account type is given to an operator, so deleting it is refused at the end of the test.
    const int used = addAccountType(*m_s, u"材料员"_s, 1);
    OperatorRecord r;
    r.zh = u"zhang"_s;
    r.password = u"pw"_s;
    r.qslb = used;
    saveOperator(*m_s, OperatorMode::New, r);

    AccountTypeWindow w(*m_s);
    EXPECT_EQ(w.windowTitle(), u"帐号类型设置"_s);
    QTreeWidgetItem* root = w.typeTree()->topLevelItem(0);
    ASSERT_EQ(root->text(0), u"帐号类型列表"_s);
    ASSERT_EQ(root->childCount(), 1); // never the administrator type

    {
        // Type 0 makes the dialog create a new type. It starts with "own projects" checked, and
        // choosing "all projects" stores fw 0.
        AccountTypeNameDialog dlg(*m_s, 0, &w);
        EXPECT_TRUE(dlg.ownProjects()->isChecked());
        dlg.nameBox()->setText(u"仓管员"_s);
        dlg.allProjects()->setChecked(true);
        dlg.confirm();
        ASSERT_GT(dlg.savedType(), 0);
        EXPECT_EQ(accountType(*m_db, dlg.savedType())->fw, 0);
    }
    // The new type's lb is read back by name from stlx, because the window's tree was loaded
    // before the dialog saved it.
    const int lb = m_db->scalar(u"SELECT lb FROM stlx WHERE mc = '仓管员'"_s).toInt();
    w.selectType(lb); // not yet in the tree of this window: the root is selected
    EXPECT_EQ(w.selectedType(), 0);

    w.selectType(used);
    EXPECT_EQ(w.selectedType(), used);
    const int commands = m_db->scalar(u"SELECT count(*) FROM stcd"_s).toInt();
    // After selection the type has exactly as many stkz rows as stcd has commands.
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM stkz WHERE qslb = :lb"_s, {{u"lb"_s, used}}).toInt(), commands);
    const int rkd = m_db->scalar(u"SELECT id FROM stcd WHERE cd = 'mifrkd'"_s).toInt();
    const int menu = m_db->scalar(u"SELECT id FROM stcd WHERE cd = 'mnufile2'"_s).toInt();
    QTreeWidgetItem* row = w.rowOf(rkd);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->parent(), w.rowOf(menu)); // indented under its menu
    ASSERT_TRUE(w.rowOf(m_db->scalar(u"SELECT id FROM stcd WHERE cd = 'mifnew'"_s).toInt()));
    // "mifnew" has a row in the grid but "mifczy" has none.
    EXPECT_FALSE(w.rowOf(m_db->scalar(u"SELECT id FROM stcd WHERE cd = 'mifczy'"_s).toInt()));
    // Checking "shown" and "new" on the mifrkd row also checks its menu's "shown" box. The rights
    // are read back without any save call: a session of this type gets new 1 and zf 0.
    row->setCheckState(AccountTypeWindow::ColShown, Qt::Checked);
    row->setCheckState(AccountTypeWindow::ColNew, Qt::Checked);
    EXPECT_EQ(w.rowOf(menu)->checkState(AccountTypeWindow::ColShown), Qt::Checked);
    Session clerk = *m_s;
    clerk.qslb = used;
    EXPECT_EQ(rightValue(clerk, u"mifrkd"_s, u"new"_s), 1);
    EXPECT_EQ(rightValue(clerk, u"mifrkd"_s, u"zf"_s), 0);

    m_prompt.clear();
    m_prompt.setDefaultAnswer(true);
    // The used type cannot be deleted; the message names it and the tree keeps its one child.
    w.deleteType();
    EXPECT_EQ(m_prompt.texts(), QStringList{u"有属于[材料员]该帐号类型的系统操作员用户,不能删除该帐号类型!"_s});
    EXPECT_EQ(root->childCount(), 1);
}

} // namespace
} // namespace clgl::test
