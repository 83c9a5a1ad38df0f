// The operators, password, operators-of-a-project, picker and account-type windows.
#include "operators/AccountTypeService.h"
#include "operators/OperatorService.h"
#include "session/Passwords.h"
#include "session/Rights.h"
#include "support/TestDatabase.h"
#include "ui/operators/AccountTypeNameDialog.h"
#include "ui/operators/AccountTypeWindow.h"
#include "ui/operators/OperatorPicker.h"
#include "ui/operators/OperatorsWindow.h"
#include "ui/operators/PasswordWindow.h"
#include "ui/operators/ProjectOperatorsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace clgl::test {
namespace {

class OperatorWindowsTest : public DbTest {
protected:
    int addOperator(const QString& zh, bool sx = true)
    {
        OperatorRecord r;
        r.zh = zh;
        r.password = QStringLiteral("pw");
        r.qslb = 0;
        r.sx = sx;
        return saveOperator(*m_s, OperatorMode::New, r);
    }
    void withhold(const char* key)
    {
        m_db->exec(QStringLiteral("INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
                                  "VALUES (900, 0, 0, :cd, '', 'pop6', 1, 1, 0, 0, 0, 0, 0)"),
                   {{QStringLiteral("cd"), QString::fromLatin1(key)}});
    }
};

TEST_F(OperatorWindowsTest, OperatorsWindowAddsModifiesAndDeletes)
{
    addOperator(QStringLiteral("lumcl"));
    const int zhang = addOperator(QStringLiteral("zhang"));
    OperatorsWindow w(*m_s);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("系统操作员管理"));
    QTreeWidgetItem* root = w.tree()->topLevelItem(0);
    ASSERT_EQ(root->text(0), QStringLiteral("操作员列表"));
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("zhang"));
    EXPECT_GE(w.typeList()->findText(QStringLiteral("系统管理员")), 0);
    EXPECT_FALSE(w.nameBox()->isEnabled());

    w.addNew();
    EXPECT_TRUE(w.nameBox()->isEnabled());
    EXPECT_EQ(w.typeList()->currentIndex(), 0);
    EXPECT_FALSE(w.inEffectBox()->isChecked());
    w.nameBox()->setText(QStringLiteral("li"));
    w.save();
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("请输入用户登录密码")});
    w.passwordBox()->setText(QStringLiteral("Li-Pw1"));
    w.inEffectBox()->setChecked(true);
    w.save();
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(w.tree()->currentItem()->text(0), QStringLiteral("li"));
    const QString stored = column(QStringLiteral("SELECT zhmm FROM stqx WHERE zh = 'li'")).value(0);
    EXPECT_TRUE(verifyPassword(QStringLiteral("Li-Pw1"), stored));

    w.selectOperator(zhang);
    EXPECT_EQ(w.nameBox()->text(), QStringLiteral("zhang"));
    EXPECT_TRUE(w.passwordBox()->text().isEmpty());
    EXPECT_TRUE(w.editButton()->isEnabled());
    w.modify();
    w.nameBox()->setText(QStringLiteral("zhang3"));
    w.save();
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("zhang3"));

    m_prompt.clear();
    m_prompt.setAnswers({true});
    QTest::keyClick(w.tree(), Qt::Key_F12);
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("您确定要删除[zhang3]这个操作员吗?")});
    EXPECT_EQ(root->childCount(), 1);
    w.selectOperator(0);
    EXPECT_FALSE(w.deleteButton()->isEnabled());
    m_prompt.clear();
    w.remove();
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("请选择要删除的操作员.")});
}

TEST_F(OperatorWindowsTest, WithheldRightIsRefusedInTheWindow)
{
    withhold("mifczy");
    OperatorsWindow w(*m_s);
    w.addNew();
    w.nameBox()->setText(QStringLiteral("li"));
    w.passwordBox()->setText(QStringLiteral("pw"));
    w.save();
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("对不起!您没有这个操作权限")});
    EXPECT_EQ(w.tree()->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(column(QStringLiteral("SELECT count(*) FROM stqx")), QStringList{QStringLiteral("1")});
}

TEST_F(OperatorWindowsTest, PasswordWindowClearsTheRightBoxes)
{
    PasswordWindow w(*m_s);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("修改登录密码"));
    EXPECT_EQ(w.userBox()->text(), kAdminName);
    EXPECT_TRUE(w.userBox()->isReadOnly());
    w.oldBox()->setText(QStringLiteral("wrong"));
    w.newBox()->setText(QStringLiteral("N1"));
    w.confirmBox()->setText(QStringLiteral("N1"));
    w.confirm();
    EXPECT_TRUE(w.oldBox()->text().isEmpty());
    EXPECT_EQ(w.newBox()->text(), QStringLiteral("N1"));
    w.oldBox()->setText(kAdminPassword);
    w.confirmBox()->setText(QStringLiteral("N2"));
    w.confirm();
    EXPECT_TRUE(w.newBox()->text().isEmpty());
    EXPECT_TRUE(w.confirmBox()->text().isEmpty());
    w.newBox()->setText(QStringLiteral("N2"));
    w.confirmBox()->setText(QStringLiteral("N2"));
    m_prompt.setAnswers({true});
    w.confirm();
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("密码修改成功,下次登录请使用新密码!"));
    EXPECT_TRUE(w.oldBox()->text().isEmpty());
    EXPECT_TRUE(verifyPassword(QStringLiteral("N2"), column(QStringLiteral("SELECT zhmm FROM stqx")).value(0)));
}

TEST_F(OperatorWindowsTest, ProjectOperatorsAndPicker)
{
    const int zhang = addOperator(QStringLiteral("zhang"));
    const int wang = addOperator(QStringLiteral("wang"));
    addOperator(QStringLiteral("waiting"), false);

    OperatorPicker picker(*m_s);
    QTreeWidgetItem* root = picker.tree()->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 2); // not the one out of effect, not the signed-in one
    picker.nodeOf(wang)->setCheckState(0, Qt::Checked);
    picker.nodeOf(zhang)->setCheckState(0, Qt::Checked);
    picker.confirm();
    EXPECT_EQ(picker.selection(), QList<int>({wang, zhang}));
    EXPECT_EQ(picker.nodeOf(wang)->checkState(0), Qt::Unchecked);

    ProjectOperatorsWindow w(*m_s, 4, QStringLiteral("一号楼"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("操作员设置"));
    EXPECT_EQ(w.grid()->rowCount(), 10);
    w.addPicked({zhang});
    w.addPicked({wang, zhang});
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("选择的操作员已经存在,系统将跳过此项选择")});
    EXPECT_EQ(w.grid()->item(0, ProjectOperatorsWindow::ColName)->text(), QStringLiteral("zhang"));
    EXPECT_EQ(w.grid()->item(1, ProjectOperatorsWindow::ColName)->text(), QStringLiteral("wang"));
    w.grid()->item(1, ProjectOperatorsWindow::ColModify)->setCheckState(Qt::Checked);
    w.save();
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("配置成功"));
    EXPECT_EQ(column(QStringLiteral("SELECT zh FROM xmqx WHERE xmid = 4 ORDER BY sortid")),
              QStringList({QStringLiteral("zhang"), QStringLiteral("wang")}));
    EXPECT_EQ(column(QStringLiteral("SELECT xgdj FROM xmqx WHERE xmid = 4 ORDER BY sortid")),
              QStringList({QStringLiteral("0"), QStringLiteral("-1")}));

    ProjectOperatorsWindow again(*m_s, 4, QStringLiteral("一号楼"));
    EXPECT_EQ(again.grid()->rowCount(), 12);
    EXPECT_EQ(again.grid()->item(1, ProjectOperatorsWindow::ColModify)->checkState(), Qt::Checked);
}

TEST_F(OperatorWindowsTest, AccountTypeWindowSeedsAndWritesTheGrid)
{
    const int used = addAccountType(*m_s, QStringLiteral("材料员"), 1);
    OperatorRecord r;
    r.zh = QStringLiteral("zhang");
    r.password = QStringLiteral("pw");
    r.qslb = used;
    saveOperator(*m_s, OperatorMode::New, r);

    AccountTypeWindow w(*m_s);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("帐号类型设置"));
    QTreeWidgetItem* root = w.typeTree()->topLevelItem(0);
    ASSERT_EQ(root->text(0), QStringLiteral("帐号类型列表"));
    ASSERT_EQ(root->childCount(), 1); // never the administrator type

    {
        AccountTypeNameDialog dlg(*m_s, 0, &w);
        EXPECT_TRUE(dlg.ownProjects()->isChecked());
        dlg.nameBox()->setText(QStringLiteral("仓管员"));
        dlg.allProjects()->setChecked(true);
        dlg.confirm();
        ASSERT_GT(dlg.savedType(), 0);
        EXPECT_EQ(accountType(*m_db, dlg.savedType())->fw, 0);
    }
    const int lb = m_db->scalar(QStringLiteral("SELECT lb FROM stlx WHERE mc = '仓管员'")).toInt();
    w.selectType(lb); // not yet in the tree of this window: the root is selected
    EXPECT_EQ(w.selectedType(), 0);

    w.selectType(used);
    EXPECT_EQ(w.selectedType(), used);
    const int commands = m_db->scalar(QStringLiteral("SELECT count(*) FROM stcd")).toInt();
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM stkz WHERE qslb = :lb"), {{QStringLiteral("lb"), used}})
                  .toInt(),
              commands);
    const int rkd = m_db->scalar(QStringLiteral("SELECT id FROM stcd WHERE cd = 'mifrkd'")).toInt();
    const int menu = m_db->scalar(QStringLiteral("SELECT id FROM stcd WHERE cd = 'mnufile2'")).toInt();
    QTreeWidgetItem* row = w.rowOf(rkd);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->parent(), w.rowOf(menu)); // indented under its menu
    ASSERT_TRUE(w.rowOf(m_db->scalar(QStringLiteral("SELECT id FROM stcd WHERE cd = 'mifnew'")).toInt()));
    EXPECT_FALSE(w.rowOf(m_db->scalar(QStringLiteral("SELECT id FROM stcd WHERE cd = 'mifczy'")).toInt()));
    row->setCheckState(AccountTypeWindow::ColShown, Qt::Checked);
    row->setCheckState(AccountTypeWindow::ColNew, Qt::Checked);
    EXPECT_EQ(w.rowOf(menu)->checkState(AccountTypeWindow::ColShown), Qt::Checked);
    Session clerk = *m_s;
    clerk.qslb = used;
    EXPECT_EQ(rightValue(clerk, QStringLiteral("mifrkd"), QStringLiteral("new")), 1);
    EXPECT_EQ(rightValue(clerk, QStringLiteral("mifrkd"), QStringLiteral("zf")), 0);

    m_prompt.clear();
    m_prompt.setDefaultAnswer(true);
    w.deleteType();
    EXPECT_EQ(m_prompt.texts(),
              QStringList{QStringLiteral("有属于[材料员]该帐号类型的系统操作员用户,不能删除该帐号类型!")});
    EXPECT_EQ(root->childCount(), 1);
}

} // namespace
} // namespace clgl::test
