#include "core/projects/ProjectFixture.h"
#include "projects/Projects.h"
#include "ui/projects/FrmCK.h"
#include "ui/projects/FrmXCK.h"
#include "ui/projects/FrmXGC.h"
#include "ui/projects/FrmXM.h"
#include "ui/projects/Frminf.h"
#include "ui/projects/ProjectTree.h"
#include "ui/projects/WarehouseTree.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace clgl::test {

using ProjectWindowsTest = ProjectTest;

namespace {
QPushButton* buttonOf(QWidget* w, const char* name)
{
    auto* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
}

// Types text key by key, as an input method hands over characters beyond Latin-1.
void type(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c == u' ' ? Qt::Key_Space : Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, c == u' ' ? Qt::Key_Space : Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}
} // namespace

TEST_F(ProjectWindowsTest, WarehousesWindowAddsRenamesAndDeletes)
{
    FrmCK w(*m_s);
    EXPECT_TRUE(w.boxesLocked());
    // "新增" twice leaves the boxes empty and locked
    buttonOf(&w, "add")->click();
    EXPECT_FALSE(w.boxesLocked());
    w.nameBox()->setText(QStringLiteral("x"));
    buttonOf(&w, "add")->click();
    EXPECT_TRUE(w.boxesLocked());
    EXPECT_TRUE(w.nameBox()->text().isEmpty());

    buttonOf(&w, "add")->click();
    w.nameBox()->setText(QStringLiteral(" 一号仓库 "));
    w.noteBox()->setPlainText(QStringLiteral("东区"));
    buttonOf(&w, "confirm")->click();
    EXPECT_EQ(w.mode(), FrmCK::Idle);
    EXPECT_TRUE(w.boxesLocked());
    QTreeWidgetItem* root = w.tree()->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("所有仓库"));
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("一号仓库"));

    buttonOf(&w, "add")->click();
    w.nameBox()->setText(QStringLiteral("一号仓库"));
    buttonOf(&w, "confirm")->click();
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("该仓库名称已经存在"));
    EXPECT_EQ(root->childCount(), 1);

    // select, modify, confirm
    w.tree()->setCurrentItem(root->child(0));
    EXPECT_EQ(w.noteBox()->toPlainText(), QStringLiteral("东区"));
    buttonOf(&w, "modify")->click();
    w.nameBox()->setText(QStringLiteral("总仓"));
    buttonOf(&w, "confirm")->click();
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("总仓"));
    EXPECT_EQ(listWarehouses(*m_db).at(0).name, QStringLiteral("总仓"));

    // delete: the root is refused, a warehouse goes after three yes
    m_prompt.clear();
    w.tree()->setCurrentItem(root);
    buttonOf(&w, "delete")->click();
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("请选择要删除的仓库."));
    w.tree()->setCurrentItem(root->child(0));
    m_prompt.setAnswers({true, true, true});
    buttonOf(&w, "delete")->click();
    EXPECT_EQ(root->childCount(), 0);
    EXPECT_TRUE(listWarehouses(*m_db).empty());

    m_prompt.clear();
    m_prompt.setAnswers({false});
    w.show();
    buttonOf(&w, "cancel")->click();
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("确定要退出本窗口吗?"));
    EXPECT_TRUE(w.isVisible());
}

TEST_F(ProjectWindowsTest, WarehousePickerHandsBackOnlyAWarehouse)
{
    const int ck = warehouse(QStringLiteral("一号仓库"));
    FrmXCK w(*m_s);
    w.show();
    QTreeWidgetItem* root = w.tree()->topLevelItem(0);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("选择仓库"));
    w.choose(root);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.choice().id, 0);
    w.choose(root->child(0));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.choice().id, ck);
    EXPECT_EQ(w.choice().name, QStringLiteral("一号仓库"));
    w.show(); // shown again: the earlier choice is gone
    EXPECT_EQ(w.choice().id, 0);
}

TEST_F(ProjectWindowsTest, DetailsWindowCreatesAProjectWithItsInputRules)
{
    const int ck = warehouse(QStringLiteral("一号仓库"));
    Frminf w(*m_s, nullptr, Frminf::NewProject);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("工程项目详细信息"));
    EXPECT_EQ(w.date(QStringLiteral("kgrq"))->date(), m_clock.today());
    EXPECT_EQ(w.text(QStringLiteral("ckmc"))->text(), QStringLiteral("选择隶属仓库"));
    EXPECT_FALSE(w.combo(QStringLiteral("gclx"))->isEditable());
    EXPECT_EQ(w.combo(QStringLiteral("mbmc"))->itemText(0), QStringLiteral("默认"));

    // typing rules: no spaces, digits, the prefix without "." and at most four characters
    type(w.text(QStringLiteral("xmmc")), QStringLiteral("滨江 花园"));
    EXPECT_EQ(w.text(QStringLiteral("xmmc"))->text(), QStringLiteral("滨江花园"));
    QTest::keyClicks(w.text(QStringLiteral("ds")), QStringLiteral("1a2"));
    EXPECT_EQ(w.text(QStringLiteral("ds"))->text(), QStringLiteral("12"));
    QTest::keyClicks(w.text(QStringLiteral("htje")), QStringLiteral("12.5x"));
    EXPECT_EQ(w.text(QStringLiteral("htje"))->text(), QStringLiteral("12.5"));
    QTest::keyClicks(w.text(QStringLiteral("djsb")), QStringLiteral("a.b cde"));
    EXPECT_EQ(w.text(QStringLiteral("djsb"))->text(), QStringLiteral("abcd"));
    emit w.text(QStringLiteral("djsb"))->editingFinished();
    EXPECT_EQ(w.text(QStringLiteral("djsb"))->text(), QStringLiteral("ABCD"));
    w.text(QStringLiteral("djsb"))->setText(QStringLiteral("ab"));

    // the checks: the warehouse first, then the template
    w.onSave();
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("请选择所属仓库"));
    w.setWarehouse(ck, QStringLiteral("一号仓库"));
    w.combo(QStringLiteral("mbmc"))->setCurrentIndex(0);
    m_prompt.setAnswers({false});
    w.onSave();
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("工程新建成功,现在要为该工程配置操作员吗?"));
    const auto tree = projectTree(*m_s);
    ASSERT_EQ(tree.at(0).projects.size(), 1u);
    const int xmid = tree.at(0).projects.at(0).xmid;
    EXPECT_EQ(projectDetail(*m_db, xmid, QStringLiteral("djsb")), QStringLiteral("00AB"));
    EXPECT_EQ(projectDetail(*m_db, xmid, QStringLiteral("ds")), QStringLiteral("12"));
    EXPECT_EQ(projectDetail(*m_db, xmid, QStringLiteral("mbmc")), QStringLiteral("默认"));
}

TEST_F(ProjectWindowsTest, DetailsWindowInEditModeLocksTheFixedValues)
{
    const int ck = warehouse(QStringLiteral("一号仓库"));
    const int xmid = project(QStringLiteral("甲工程"), QStringLiteral("A1"), ck);
    m_s->ssgc = QString::number(xmid);
    m_s->ssck = ck;
    Frminf w(*m_s, nullptr, Frminf::ProjectDetails);
    EXPECT_EQ(w.text(QStringLiteral("xmmc"))->text(), QStringLiteral("甲工程"));
    EXPECT_EQ(w.text(QStringLiteral("djsb"))->text(), QStringLiteral("00A1"));
    EXPECT_EQ(w.text(QStringLiteral("ckmc"))->text(), QStringLiteral("一号仓库"));
    EXPECT_EQ(w.combo(QStringLiteral("mbmc"))->currentText(), QStringLiteral("默认"));
    EXPECT_EQ(w.date(QStringLiteral("kgrq"))->date(), QDate(2026, 3, 1));
    EXPECT_FALSE(w.saveButton()->isEnabled());
    EXPECT_TRUE(w.text(QStringLiteral("djsb"))->isReadOnly());
    EXPECT_FALSE(w.combo(QStringLiteral("mbmc"))->isEnabled());
    EXPECT_FALSE(w.templateFileButton()->isEnabled());
    EXPECT_FALSE(w.warehouseButton()->isEnabled());

    type(w.text(QStringLiteral("fzr")), QStringLiteral("王工"));
    EXPECT_TRUE(w.saveButton()->isEnabled());
    w.saveButton()->click();
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("工程信息修改成功 "));
    EXPECT_EQ(projectDetail(*m_db, xmid, QStringLiteral("fzr")), QStringLiteral("王工"));
    EXPECT_EQ(projectDetail(*m_db, xmid, QStringLiteral("djsb")), QStringLiteral("00A1"));
}

TEST_F(ProjectWindowsTest, ProjectWindowManagesForTheAdministrator)
{
    const int ck = warehouse(QStringLiteral("一号仓库"));
    const int p1 = project(QStringLiteral("甲工程"), QStringLiteral("A1"), ck);
    project(QStringLiteral("乙工程"), QStringLiteral("B1"), ck);
    FrmXM w(*m_s, nullptr);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("项目工程管理"));
    EXPECT_TRUE(w.button(QStringLiteral("open"))->isHidden());
    EXPECT_FALSE(w.button(QStringLiteral("delete"))->isHidden());
    QTreeWidgetItem* root = w.tree()->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("所有工程"));
    ASSERT_EQ(root->child(0)->childCount(), 2);
    EXPECT_EQ(root->child(0)->child(0)->data(0, project_tree::kKeyRole).toString(),
              QStringLiteral("儿子") + QString::number(p1));

    for (const char* b : {"edit", "delete", "operators"}) {
        m_prompt.clear();
        w.tree()->setCurrentItem(root->child(0));
        w.button(QString::fromLatin1(b))->click();
        ASSERT_EQ(m_prompt.texts().size(), 1) << b;
    }
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("请先选择要进行设置的工程项目名称"));

    int configured = 0;
    FrmXM::setOperatorsWindow([&](QWidget*, Session&, int xmid, const QString& name) {
        configured = xmid;
        EXPECT_EQ(name, QStringLiteral("甲工程"));
    });
    w.selectProject(p1);
    w.button(QStringLiteral("operators"))->click();
    EXPECT_EQ(configured, p1);
    FrmXM::setOperatorsWindow({});

    m_prompt.clear();
    m_prompt.setAnswers({true, true});
    w.selectProject(p1);
    w.button(QStringLiteral("delete"))->click();
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("该项工程已被删除"));
    EXPECT_EQ(root->child(0)->childCount(), 1);
    EXPECT_FALSE(findProject(*m_db, p1));
}

TEST_F(ProjectWindowsTest, ProjectWindowOpensForAnOperator)
{
    const int ck = warehouse(QStringLiteral("一号仓库"));
    const int p1 = project(QStringLiteral("甲工程"), QStringLiteral("A1"), ck);
    signInOperator(1, {QStringLiteral("mifopen")});
    FrmXM w(*m_s, nullptr);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("打开工程"));
    EXPECT_FALSE(w.button(QStringLiteral("open"))->isHidden());
    EXPECT_TRUE(w.button(QStringLiteral("new"))->isHidden());
    w.tree()->setCurrentItem(w.tree()->topLevelItem(0)->child(0));
    w.button(QStringLiteral("open"))->click(); // a warehouse node: nothing happens
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(m_s->projectOpen());
    w.selectProject(p1);
    QTest::keyClick(&w, Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(m_s->ssgc, QString::number(p1));
    EXPECT_EQ(m_s->djsb, QStringLiteral("00A1"));
}

TEST_F(ProjectWindowsTest, ProjectPickerNeverOffersTheOpenProject)
{
    const int a = warehouse(QStringLiteral("一号仓库"));
    const int b = warehouse(QStringLiteral("二号仓库"));
    const int p1 = project(QStringLiteral("甲工程"), QStringLiteral("A1"), a);
    const int p2 = project(QStringLiteral("乙工程"), QStringLiteral("B1"), a);
    const int p3 = project(QStringLiteral("丙工程"), QStringLiteral("C1"), b);
    m_s->ssgc = QString::number(p1);
    m_s->ssck = a;
    FrmXGC w(*m_s);
    w.show();
    QTreeWidgetItem* root = w.tree()->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("所有仓库工程"));
    EXPECT_EQ(root->child(0)->childCount(), 0); // loaded on the first click
    w.choose(root);
    EXPECT_TRUE(w.isVisible());
    w.expandWarehouse(root->child(1));
    ASSERT_EQ(root->child(0)->childCount(), 1);
    EXPECT_EQ(project_tree::idOf(root->child(0)->child(0)), p2);
    ASSERT_EQ(root->child(1)->childCount(), 1);
    w.choose(root->child(1)->child(0));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.choice().xmid, p3);
    EXPECT_EQ(w.choice().name, QStringLiteral("丙工程"));
    EXPECT_EQ(w.choice().ckid, b);
    EXPECT_EQ(w.choice().warehouseName, QStringLiteral("二号仓库"));
}

} // namespace clgl::test
