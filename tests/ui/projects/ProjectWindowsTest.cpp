/*
 * Widget tests for warehouse upkeep, the warehouse and project pickers, the project details window
 * in new and edit modes, and the projects window for an administrator and an operator. Each test
 * builds its data with fixture helpers and works the widgets through buttons found by object name,
 * key events or direct calls. It then checks both the screen and the database through
 * listWarehouses, projectTree, projectDetail and findProject. m_prompt records every question and
 * hands out scripted answers in order, so each setAnswers must come just before the click that
 * asks.
 */
#include "core/projects/ProjectFixture.h"
#include "projects/ProjectOpening.h"
#include "projects/Projects.h"
#include "ui/projects/ProjectDetailsWindow.h"
#include "ui/projects/ProjectsWindow.h"
#include "ui/projects/WarehousesWindow.h"
#include "ui/shell/ShellTestSupport.h"
#include "ui/widgets/ProjectPicker.h"
#include "ui/widgets/ProjectTree.h"
#include "ui/widgets/WarehousePicker.h"
#include "ui/widgets/WarehouseTree.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace clgl::test {

using ProjectWindowsTest = ProjectTest;

namespace {
// Looks a button up by object name and records a test failure naming it when absent.
QPushButton* buttonOf(QWidget* w, const char* name)
{
    auto* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
}

// Types text key by key, as an input method hands over characters beyond Latin-1.
void type(QWidget* w, const QString& text)
{
    // QTest::keyClicks maps characters to keys, which does not serve text outside Latin-1. Here
    // each character travels as the text of a key event, so line-edit filters see it as typed
    // input.
    for (const QChar c : text) {
        // A space is sent as Key_Space so that filters which drop spaces by key see it as one;
        // everything else goes as Key_unknown with its text.
        QKeyEvent press(QEvent::KeyPress, c == u' ' ? Qt::Key_Space : Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, c == u' ' ? Qt::Key_Space : Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}
} // namespace

TEST_F(ProjectWindowsTest, WarehousesWindowAddsRenamesAndDeletes)
{
    WarehousesWindow w(*m_s);
    // The name and note boxes start locked until "add" or "modify" is pressed.
    EXPECT_TRUE(w.boxesLocked());
    // "新增" twice leaves the boxes empty and locked
    buttonOf(&w, "add")->click();
    EXPECT_FALSE(w.boxesLocked());
    w.nameBox()->setText(u"x"_s);
    // A second "add" while adding cancels: the typed "x" is thrown away and the boxes lock again.
    buttonOf(&w, "add")->click();
    EXPECT_TRUE(w.boxesLocked());
    EXPECT_TRUE(w.nameBox()->text().isEmpty());

    buttonOf(&w, "add")->click();
    // The name is typed with spaces around it; the tree shows it trimmed, so names are trimmed
    // before saving.
    w.nameBox()->setText(u" 一号仓库 "_s);
    w.noteBox()->setPlainText(u"东区"_s);
    buttonOf(&w, "confirm")->click();
    EXPECT_EQ(w.mode(), WarehousesWindow::Idle);
    EXPECT_TRUE(w.boxesLocked());
    QTreeWidgetItem* root = w.tree()->topLevelItem(0);
    EXPECT_EQ(root->text(0), u"所有仓库"_s);
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->text(0), u"一号仓库"_s);

    buttonOf(&w, "add")->click();
    w.nameBox()->setText(u"一号仓库"_s);
    // A second warehouse with the same name is refused with a message and the tree keeps one
    // child.
    buttonOf(&w, "confirm")->click();
    EXPECT_EQ(m_prompt.lastText(), u"该仓库名称已经存在"_s);
    EXPECT_EQ(root->childCount(), 1);

    // select, modify, confirm
    w.tree()->setCurrentItem(root->child(0));
    // Selecting a tree item loads its note into the note box.
    EXPECT_EQ(w.noteBox()->toPlainText(), u"东区"_s);
    buttonOf(&w, "modify")->click();
    w.nameBox()->setText(u"总仓"_s);
    buttonOf(&w, "confirm")->click();
    EXPECT_EQ(root->child(0)->text(0), u"总仓"_s);
    EXPECT_EQ(listWarehouses(*m_db).at(0).name, u"总仓"_s);

    // delete: the root is refused, a warehouse goes after three yes
    m_prompt.clear();
    // The root "所有仓库" is not a warehouse, so deleting it only asks for a selection.
    w.tree()->setCurrentItem(root);
    buttonOf(&w, "delete")->click();
    EXPECT_EQ(m_prompt.lastText(), u"请选择要删除的仓库."_s);
    w.tree()->setCurrentItem(root->child(0));
    // Deleting a warehouse asks three times; all three yes answers are needed for it to go.
    m_prompt.setAnswers({true, true, true});
    buttonOf(&w, "delete")->click();
    EXPECT_EQ(root->childCount(), 0);
    EXPECT_TRUE(listWarehouses(*m_db).empty());

    // Nothing typed and not saved: "取消" closes without a question.
    m_prompt.clear();
    // Shown first, so the check that "cancel" hides it means something.
    w.show();
    buttonOf(&w, "cancel")->click();
    EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.lastText().toStdString();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ProjectWindowsTest, WarehousePickerHandsBackOnlyAWarehouse)
{
    const int ck = warehouse(u"一号仓库"_s);
    WarehousePicker w(*m_s);
    w.show();
    QTreeWidgetItem* root = w.tree()->topLevelItem(0);
    EXPECT_EQ(w.windowTitle(), u"选择仓库"_s);
    // Choosing the root neither closes the picker nor sets a choice; id 0 means nothing chosen.
    w.choose(root);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.choice().id, 0);
    w.choose(root->child(0));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.choice().id, ck);
    EXPECT_EQ(w.choice().name, u"一号仓库"_s);
    // Showing the picker again clears the earlier choice, so a stale id never comes back.
    w.show(); // shown again: the earlier choice is gone
    EXPECT_EQ(w.choice().id, 0);
}

TEST_F(ProjectWindowsTest, DetailsWindowCreatesAProjectWithItsInputRules)
{
    const int ck = warehouse(u"一号仓库"_s);
    ProjectDetailsWindow w(*m_s, nullptr, ProjectDetailsWindow::NewProject);
    EXPECT_EQ(w.windowTitle(), u"工程项目详细信息"_s);
    // A new project's start date defaults to the fixture clock's today.
    EXPECT_EQ(w.date(u"kgrq"_s)->date(), m_clock.today());
    EXPECT_EQ(w.text(u"ckmc"_s)->text(), u"选择隶属仓库"_s);
    // filled only by the warehouse picker: read-only, looks it, and says so
    EXPECT_TRUE(w.text(u"ckmc"_s)->isReadOnly());
    EXPECT_FALSE(w.text(u"ckmc"_s)->toolTip().isEmpty());
    // The read-only box takes the window colour as its base, so it looks uneditable as well as
    // being so.
    EXPECT_EQ(w.text(u"ckmc"_s)->palette().color(QPalette::Base), w.text(u"ckmc"_s)->palette().color(QPalette::Window));
    EXPECT_FALSE(w.combo(u"gclx"_s)->isEditable());
    EXPECT_EQ(w.combo(u"mbmc"_s)->itemText(0), u"默认"_s);

    // typing rules: no spaces, digits, the prefix without "." and at most four characters
    type(w.text(u"xmmc"_s), u"滨江 花园"_s);
    EXPECT_EQ(w.text(u"xmmc"_s)->text(), u"滨江花园"_s);
    // The "ds" box keeps digits only: "1a2" becomes "12".
    QTest::keyClicks(w.text(u"ds"_s), u"1a2"_s);
    EXPECT_EQ(w.text(u"ds"_s)->text(), u"12"_s);
    // The amount box keeps a decimal number: "12.5x" stops at "12.5".
    QTest::keyClicks(w.text(u"htje"_s), u"12.5x"_s);
    EXPECT_EQ(w.text(u"htje"_s)->text(), u"12.5"_s);
    // The dot and space are dropped and input stops at four characters, so "a.b cde" becomes
    // "abcd".
    QTest::keyClicks(w.text(u"djsb"_s), u"a.b cde"_s);
    EXPECT_EQ(w.text(u"djsb"_s)->text(), u"abcd"_s);
    // Upper-casing happens when editing finishes, not per key.
    emit w.text(u"djsb"_s)->editingFinished();
    EXPECT_EQ(w.text(u"djsb"_s)->text(), u"ABCD"_s);
    // Set to two characters to show padding on save: "ab" is stored as "00AB".
    w.text(u"djsb"_s)->setText(u"ab"_s);

    // the checks: the warehouse first, then the template
    w.onSave();
    EXPECT_EQ(m_prompt.lastText(), u"请选择所属仓库"_s);
    w.setWarehouse(ck, u"一号仓库"_s);
    w.combo(u"mbmc"_s)->setCurrentIndex(0);
    // The answer no declines configuring operators for the new project, so no operators window
    // opens.
    m_prompt.setAnswers({false});
    w.onSave();
    EXPECT_EQ(m_prompt.lastText(), u"工程新建成功,现在要为该工程配置操作员吗?"_s);
    const auto tree = projectTree(*m_s);
    ASSERT_EQ(tree.at(0).projects.size(), 1u);
    const int xmid = tree.at(0).projects.at(0).xmid;
    // Two characters are upper-cased and padded with zeros to four: "ab" becomes "00AB".
    EXPECT_EQ(projectDetail(*m_db, xmid, u"djsb"_s), u"00AB"_s);
    EXPECT_EQ(projectDetail(*m_db, xmid, u"ds"_s), u"12"_s);
    EXPECT_EQ(projectDetail(*m_db, xmid, u"mbmc"_s), u"默认"_s);
}

// With "默认" the only template a new project starts on it and saves without a word about templates; with
// two templates the choice is the operator's.
TEST_F(ProjectWindowsTest, ANewProjectStartsOnTheOnlyTemplate)
{
    const int ck = warehouse(u"一号仓库"_s);
    {
        ProjectDetailsWindow w(*m_s, nullptr, ProjectDetailsWindow::NewProject);
        EXPECT_EQ(w.combo(u"mbmc"_s)->currentText(), u"默认"_s);
        w.text(u"xmmc"_s)->setText(u"滨江花园"_s);
        w.text(u"djsb"_s)->setText(u"BJ01"_s);
        w.setWarehouse(ck, u"一号仓库"_s);
        m_prompt.setAnswers({false});
        w.onSave();
        // With a single template nothing asks for one, because the combo already sits on it.
        EXPECT_FALSE(m_prompt.texts().contains(u"请选择所用模板"_s));
        EXPECT_EQ(m_prompt.lastText(), u"工程新建成功,现在要为该工程配置操作员吗?"_s);
        const auto tree = projectTree(*m_s);
        ASSERT_EQ(tree.at(0).projects.size(), 1u);
        EXPECT_EQ(projectDetail(*m_db, tree.at(0).projects.at(0).xmid, u"mbmc"_s), u"默认"_s);
    }
    // Copies every mbfile row under mbid + 1 with another name, so there are now two templates.
    m_db->exec(u"INSERT INTO mbfile (mbid, mbmc, path) SELECT mbid + 1, '市政', path FROM mbfile"_s);
    ProjectDetailsWindow two(*m_s, nullptr, ProjectDetailsWindow::NewProject);
    EXPECT_EQ(two.combo(u"mbmc"_s)->count(), 2);
    // With two templates none is preselected (index -1), leaving the choice to the operator.
    EXPECT_EQ(two.combo(u"mbmc"_s)->currentIndex(), -1);
}

TEST_F(ProjectWindowsTest, DetailsWindowInEditModeLocksTheFixedValues)
{
    const int ck = warehouse(u"一号仓库"_s);
    const int xmid = project(u"甲工程"_s, u"A1"_s, ck);
    m_s->project.ssgc = xmid;
    m_s->project.ssck = ck;
    // Edit mode opens for the project id given, here the one the session has open.
    ProjectDetailsWindow w(*m_s, nullptr, ProjectDetailsWindow::ProjectDetails, m_s->project.ssgc);
    EXPECT_EQ(w.text(u"xmmc"_s)->text(), u"甲工程"_s);
    EXPECT_EQ(w.text(u"djsb"_s)->text(), u"00A1"_s);
    EXPECT_EQ(w.text(u"ckmc"_s)->text(), u"一号仓库"_s);
    EXPECT_EQ(w.combo(u"mbmc"_s)->currentText(), u"默认"_s);
    EXPECT_EQ(w.date(u"kgrq"_s)->date(), QDate(2026, 3, 1));
    // Save starts disabled and becomes enabled only after an edit.
    EXPECT_FALSE(w.saveButton()->isEnabled());
    // In edit mode the project code, template, template file and warehouse are fixed; only free
    // details can change.
    EXPECT_TRUE(w.text(u"djsb"_s)->isReadOnly());
    EXPECT_FALSE(w.combo(u"mbmc"_s)->isEnabled());
    EXPECT_FALSE(w.templateFileButton()->isEnabled());
    EXPECT_FALSE(w.warehouseButton()->isEnabled());

    // Typing into a free field is what enables save.
    type(w.text(u"fzr"_s), u"王工"_s);
    EXPECT_TRUE(w.saveButton()->isEnabled());
    w.saveButton()->click();
    // The success text ends with a space, and the comparison is exact.
    EXPECT_EQ(m_prompt.lastText(), u"工程信息修改成功 "_s);
    EXPECT_EQ(projectDetail(*m_db, xmid, u"fzr"_s), u"王工"_s);
    // The code is unchanged after saving, which confirms the locked field was not rewritten.
    EXPECT_EQ(projectDetail(*m_db, xmid, u"djsb"_s), u"00A1"_s);
}

TEST_F(ProjectWindowsTest, ProjectWindowManagesForTheAdministrator)
{
    const int ck = warehouse(u"一号仓库"_s);
    const int p1 = project(u"甲工程"_s, u"A1"_s, ck);
    project(u"乙工程"_s, u"B1"_s, ck);
    ProjectsWindow w(*m_s, nullptr);
    EXPECT_EQ(w.windowTitle(), u"项目工程管理"_s);
    // For the administrator the window manages projects: "open" is hidden and "delete" shown.
    EXPECT_TRUE(w.button(u"open"_s)->isHidden());
    EXPECT_FALSE(w.button(u"delete"_s)->isHidden());
    QTreeWidgetItem* root = w.tree()->topLevelItem(0);
    EXPECT_EQ(root->text(0), u"所有工程"_s);
    ASSERT_EQ(root->child(0)->childCount(), 2);
    // Project items carry a key of that literal prefix followed by the project id in kKeyRole.
    EXPECT_EQ(root->child(0)->child(0)->data(0, project_tree::kKeyRole).toString(), u"儿子"_s + QString::number(p1));

    // With a warehouse node selected, each of the three buttons asks exactly one question and does
    // nothing else.
    for (const char* b : {"edit", "delete", "operators"}) {
        m_prompt.clear();
        w.tree()->setCurrentItem(root->child(0));
        w.button(QString::fromLatin1(b))->click();
        ASSERT_EQ(m_prompt.texts().size(), 1) << b;
    }
    EXPECT_EQ(m_prompt.lastText(), u"请先选择要进行设置的工程项目名称"_s);

    int configured = 0;
    // The operators window is reached through a static hook. It is replaced here to capture the id
    // and name, then cleared afterwards so later tests get the normal window.
    ProjectsWindow::setOperatorsWindow([&](QWidget*, Session&, int xmid, const QString& name) {
        configured = xmid;
        EXPECT_EQ(name, u"甲工程"_s);
    });
    w.selectProject(p1);
    w.button(u"operators"_s)->click();
    EXPECT_EQ(configured, p1);
    ProjectsWindow::setOperatorsWindow({});

    m_prompt.clear();
    // Deleting a project asks twice; both yes answers are needed before it is removed from the
    // tree and the database.
    m_prompt.setAnswers({true, true});
    w.selectProject(p1);
    w.button(u"delete"_s)->click();
    EXPECT_EQ(m_prompt.lastText(), u"该项工程已被删除"_s);
    EXPECT_EQ(root->child(0)->childCount(), 1);
    EXPECT_FALSE(findProject(*m_db, p1));
}

TEST_F(ProjectWindowsTest, ProjectWindowOpensForAnOperator)
{
    const int ck = warehouse(u"一号仓库"_s);
    const int p1 = project(u"甲工程"_s, u"A1"_s, ck);
    // Signing in an operator with mifopen turns the same window into the "open project" form.
    signInOperator(1, {u"mifopen"_s});
    ProjectsWindow w(*m_s, nullptr);
    w.show();
    EXPECT_EQ(w.windowTitle(), u"打开工程"_s);
    EXPECT_FALSE(w.button(u"open"_s)->isHidden());
    EXPECT_TRUE(w.button(u"new"_s)->isHidden());
    w.tree()->setCurrentItem(w.tree()->topLevelItem(0)->child(0));
    // Opening with a warehouse node selected is ignored; the window stays open and no project is
    // opened.
    w.button(u"open"_s)->click(); // a warehouse node: nothing happens
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(m_s->projectOpen());
    w.selectProject(p1);
    // Return opens the selected project, closes the window and fills the session's project, code
    // padded to "00A1".
    QTest::keyClick(&w, Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(m_s->project.ssgc, p1);
    EXPECT_EQ(m_s->project.djsb, u"00A1"_s);
}

TEST_F(ProjectWindowsTest, ProjectPickerNeverOffersTheOpenProject)
{
    const int a = warehouse(u"一号仓库"_s);
    const int b = warehouse(u"二号仓库"_s);
    const int p1 = project(u"甲工程"_s, u"A1"_s, a);
    const int p2 = project(u"乙工程"_s, u"B1"_s, a);
    const int p3 = project(u"丙工程"_s, u"C1"_s, b);
    // p1 is set as the open project; the picker leaves it out of its tree.
    m_s->project.ssgc = p1;
    m_s->project.ssck = a;
    ProjectPicker w(*m_s);
    w.show();
    QTreeWidgetItem* root = w.tree()->topLevelItem(0);
    EXPECT_EQ(root->text(0), u"所有仓库工程"_s);
    // Warehouse branches start empty and fill only when first opened.
    EXPECT_EQ(root->child(0)->childCount(), 0); // loaded on the first click
    w.choose(root);
    EXPECT_TRUE(w.isVisible());
    // Fills the second warehouse branch. By the next check the first branch holds only p2, since
    // the open p1 is never offered.
    w.expandWarehouse(root->child(1));
    ASSERT_EQ(root->child(0)->childCount(), 1);
    EXPECT_EQ(project_tree::idOf(root->child(0)->child(0)), p2);
    ASSERT_EQ(root->child(1)->childCount(), 1);
    // Choosing a project closes the picker and hands back its id and name together with its
    // warehouse id and name.
    w.choose(root->child(1)->child(0));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.choice().xmid, p3);
    EXPECT_EQ(w.choice().name, u"丙工程"_s);
    EXPECT_EQ(w.choice().ckid, b);
    EXPECT_EQ(w.choice().warehouseName, u"二号仓库"_s);
}

TEST_F(ProjectWindowsTest, EditingAnotherProjectsDetailsLeavesTheOpenProjectAsItWas)
{
    const int a = warehouse(u"一号仓库"_s);
    const int b = warehouse(u"二号仓库"_s);
    const int p1 = project(u"甲工程"_s, u"A1"_s, a);
    const int p2 = project(u"乙工程"_s, u"B1"_s, b);
    // p1 is really opened, and the whole open-project state is copied to compare against
    // afterwards.
    ASSERT_TRUE(openProject(*m_s, p1).opened);
    const OpenProject before = m_s->project;

    ProjectsWindow w(*m_s, nullptr);
    w.selectProject(p2);
    {
        // Editing p2 opens its details window modally, so the ModalCloser must be in place before
        // the click and closes it when it appears; Frminf is that window's object name.
        ModalCloser closer; // the details window of 乙工程 opens modally and is closed again
        w.button(u"edit"_s)->click();
        EXPECT_TRUE(closer.seen().contains(u"Frminf"_s));
    }
    // Each field of the open project is checked, because editing another project's details must
    // not load that project into the session.
    EXPECT_EQ(m_s->project.ssgc, p1);
    EXPECT_EQ(m_s->project.ssck, a);
    EXPECT_EQ(m_s->project.djsb, before.djsb);
    EXPECT_EQ(m_s->project.mbid, before.mbid);
    EXPECT_EQ(m_s->project.name, u"甲工程"_s);
    EXPECT_TRUE(m_s->projectOpen());
}

} // namespace clgl::test
