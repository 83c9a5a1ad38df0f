/*
 * Tests the budget plan, purchase plan, stock level, plan picker and budget execution windows on a
 * fixture with one warehouse, one project, three catalogue materials and one supplier. Cells are
 * filled through type(), and materials are picked after pickByName. TearDown clears
 * MaterialPicker's exec hook so a hook left by one test cannot reach the next. Plan codes checked
 * here are the session's djsb, then YS or CG, then a day part and a four-digit serial that
 * advances with each save.
 */
#include "db/Database.h"
#include "plans/BudgetPlan.h"
#include "plans/PurchasePlan.h"
#include "plans/StockLevels.h"
#include "support/TestDatabase.h"
#include "support/WindowInput.h"
#include "ui/plans/BudgetExecutionDialog.h"
#include "ui/plans/BudgetPlanWindow.h"
#include "ui/plans/PurchasePlanWindow.h"
#include "ui/plans/StockLevelWindow.h"
#include "ui/widgets/EditorGrid.h"
#include "ui/widgets/MaterialPicker.h"
#include "ui/widgets/PlanListPanel.h"
#include "ui/widgets/PlanPickerDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace clgl::test {

// A project with its warehouse open in the session and three catalogue materials.
class PlanWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Warehouse 1, project 1 using it through xmsy, and materials 101 to 103 in template mbid
        // 1 with their prices.
        for (const char* sql :
             {"INSERT INTO ck (id, name, note) VALUES (1, '一号仓库', '')",
              "INSERT INTO xmb (xmid, xmmc, noid, id1, sortid, fwid) VALUES (1, '一号工程', 0, 0, 1, 1)",
              "INSERT INTO xmsy (xmid, ckid) VALUES (1, 1)",
              "INSERT INTO materialx (id, pid, name, spec, unit, price, mbid) VALUES ('101', '7', '水泥', 'P.O42.5', "
              "'吨', 420, 1)",
              "INSERT INTO materialx (id, pid, name, spec, unit, price, mbid) VALUES ('102', '7', '中砂', '', "
              "'立方米', "
              "95, 1)",
              "INSERT INTO materialx (id, pid, name, spec, unit, price, mbid) VALUES ('103', '7', '碎石', '5-20mm', "
              "'立方米', 128, 1)"})
            m_db->exec(QString::fromUtf8(sql));
        // A type-2 pay row named 青山建材, which the purchase plan's supplier below refers to.
        m_db->exec(u"INSERT INTO pay (xmid, type, payeeno, payeename) VALUES (1, 2, '0001', '青山建材')"_s);
        m_s->project.ssgc = 1;
        m_s->project.ssck = 1;
        // djsb is the prefix of every plan code checked in these tests.
        m_s->project.djsb = u"0A01"_s;
        m_s->project.mbid = 1;
        m_s->zh = u"admin"_s;
        // Any prompt without a queued answer is answered no.
        m_prompt.setDefaultAnswer(false);
    }
    void TearDown() override
    {
        MaterialPicker::setExecHook({});
        DbTest::TearDown();
    }
    // processEvents lets the resize and show take effect before the grab. A null grab always fails
    // the test, but the file is written only when CLGL_SCREENSHOTS is set.
    static void shoot(QWidget& w, const char* file, QSize size = {1280, 720})
    {
        w.resize(size);
        w.show();
        QApplication::processEvents();
        const QPixmap shot = w.grab();
        EXPECT_FALSE(shot.isNull());
        const QString dir = qEnvironmentVariable("CLGL_SCREENSHOTS");
        if (!dir.isEmpty()) {
            EXPECT_TRUE(shot.save(QDir(dir).filePath(QString::fromLatin1(file))));
        }
    }
};

TEST_F(PlanWindowTest, BudgetPlanTypedPickedSavedAndReopened)
{
    BudgetPlanWindow w(*m_s);
    EXPECT_EQ(w.objectName(), u"frmysjh"_s);
    // A new plan gets serial 0001 and 20 empty lines.
    EXPECT_EQ(w.codeLabel()->text(), u"0A01YS202608270001"_s);
    EXPECT_EQ(w.grid()->lineCount(), 20);
    EXPECT_EQ(w.totalLabel()->text(), u"￥0.00"_s);

    // The repeated 水泥 is dropped, so only two lines are filled and the third stays empty.
    pickByName({u"水泥"_s, u"碎石"_s, u"水泥"_s});
    w.pickMaterials();
    EditorGrid& g = *w.grid();
    EXPECT_EQ(g.text(0, u"mc"_s), u"水泥"_s);
    EXPECT_EQ(g.text(1, u"mc"_s), u"碎石"_s);
    EXPECT_TRUE(g.text(2, u"mc"_s).isEmpty());
    type(g, 0, u"jhl"_s, u"100"_s);
    type(g, 0, u"jhdj"_s, u"2.5"_s);
    type(g, 1, u"jhl"_s, u"4"_s);
    EXPECT_EQ(g.text(0, u"jhje"_s), u"250.00"_s);
    EXPECT_EQ(w.totalLabel()->text(), u"￥250.00"_s);

    // Without a name the save is refused and the lines stay.
    EXPECT_FALSE(w.save());
    EXPECT_EQ(m_prompt.lastText(), u"请输入计划名称"_s);
    EXPECT_EQ(g.text(0, u"mc"_s), u"水泥"_s);

    w.nameEdit()->setText(u"基础预算"_s);
    // A successful save empties the grid, moves the code on to serial 0002 and lists the saved
    // plan.
    ASSERT_TRUE(w.save());
    EXPECT_EQ(m_prompt.lastText(), u"保存成功"_s);
    EXPECT_TRUE(g.text(0, u"mc"_s).isEmpty());
    EXPECT_EQ(w.codeLabel()->text(), u"0A01YS202608270002"_s);
    ASSERT_EQ(w.list()->table()->rowCount(), 1);
    EXPECT_EQ(w.list()->table()->item(0, 0)->text(), u"0A01YS202608270001"_s);

    // The budgeted material is refused in a new plan with the plan's number.
    pickByName({u"水泥"_s});
    w.pickMaterials();
    // A material already in a saved budget is refused with that plan's code and is not added.
    EXPECT_TRUE(m_prompt.lastText().startsWith(u"该材料已经设定了预算计划,预算单号为:0A01YS202608270001"_s));
    EXPECT_TRUE(g.text(0, u"mc"_s).isEmpty());

    // Opening it again shows its lines and total; the screenshot shows the opened plan.
    w.openPlan(u"0A01YS202608270001"_s);
    EXPECT_EQ(w.codeLabel()->text(), u"0A01YS202608270001"_s);
    EXPECT_EQ(g.text(1, u"jhl"_s), u"4"_s);
    EXPECT_EQ(w.totalLabel()->text(), u"￥250.00"_s);
    shoot(w, "budget-plan.png");

    // Voided from the list's menu, it leaves the list.
    m_prompt.setAnswers({true});
    // Voided with a yes, the plan leaves the list and the label shows the next free code, 0002.
    w.voidPlan(u"0A01YS202608270001"_s);
    EXPECT_EQ(w.list()->table()->rowCount(), 0);
    EXPECT_EQ(w.codeLabel()->text(), u"0A01YS202608270002"_s);
}

TEST_F(PlanWindowTest, PurchasePlanImportsABudgetAndTheOverviewShowsIt)
{
    BudgetPlan b;
    b.name = u"基础预算"_s;
    b.ondate = m_clock.today();
    // Each line gives name, two empty fields, quantity, price, an empty field and the material id.
    b.lines = {{u"水泥"_s, {}, {}, u"100"_s, u"2.5"_s, {}, u"101"_s},
               {u"中砂"_s, {}, {}, u"30"_s, u"95"_s, {}, u"102"_s},
               {u"碎石"_s, {}, {}, u"12"_s, u"128"_s, {}, u"103"_s}};
    ASSERT_TRUE(saveBudgetPlan(*m_s, b).saved());
    m_prompt.clear();

    PurchasePlanWindow w(*m_s);
    EXPECT_EQ(w.objectName(), u"frmcgjh"_s);
    EXPECT_EQ(w.codeLabel()->text(), u"0A01CG202608270001"_s);
    EditorGrid& g = *w.grid();
    pickByName({u"中砂"_s});
    w.pickMaterials();
    type(g, 0, u"jhsl"_s, u"5"_s);

    // The picker in budget mode: a double-click hands back one line, "确定" the whole plan.
    {
        PlanPickerDialog d(*m_s, PlanPickerMode::Budget);
        EXPECT_EQ(d.windowTitle(), u"材料预算列表"_s);
        // One row for each of the budget's three lines.
        ASSERT_EQ(d.table()->rowCount(), 3);
        shoot(d, "plan-picker.png", {900, 400});
        d.chooseLine(2);
        EXPECT_EQ(d.choice().code, u"0A01YS202608270001"_s);
        EXPECT_EQ(d.choice().line, 3);
    }
    w.importBudget(PlanChoice{u"0A01YS202608270001"_s, 0});
    EXPECT_EQ(m_prompt.texts(), QStringList{u"选择的材料已经存在,系统将跳过此项选择"_s});
    EXPECT_EQ(g.text(0, u"mc"_s), u"中砂"_s);
    EXPECT_EQ(g.text(0, u"jhsl"_s), u"5"_s);
    EXPECT_EQ(g.text(1, u"mc"_s), u"水泥"_s);
    EXPECT_EQ(g.text(2, u"mc"_s), u"碎石"_s);
    // 1786.00 is 100 × 2.5 + 12 × 128 = 250 + 1536; the picked 中砂 line adds nothing to the total.
    EXPECT_EQ(w.totalLabel()->text(), u"￥1786.00"_s);

    w.nameEdit()->setText(u"一期采购"_s);
    w.setSupplier(u"青山建材"_s, u"1"_s);
    w.reminderBox()->setChecked(true);
    w.arrivalEdit()->setDate(m_clock.today().addDays(5));
    shoot(w, "purchase-plan.png");
    ASSERT_TRUE(w.save());
    // After the save, materys holds 100 as jhcg for material 101, the quantity brought in from the
    // budget, and matercg has three reminder rows with the chosen supplier.
    EXPECT_EQ(m_db->scalar(u"SELECT jhcg FROM materys WHERE clid = '101'"_s).toDouble(), 100);
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM matercg WHERE tx = 1 AND zygys = '青山建材'"_s).toInt(), 3);

    {
        PlanPickerDialog d(*m_s, PlanPickerMode::Purchase);
        EXPECT_EQ(d.windowTitle(), u"材料计划列表"_s);
        d.table()->setCurrentCell(1, 0);
        d.chooseWholePlan();
        EXPECT_EQ(d.choice().code, u"0A01CG202608270001"_s);
        EXPECT_EQ(d.choice().line, 0);
    }

    BudgetExecutionDialog overview(*m_s);
    ASSERT_TRUE(overview.runQuery());
    ASSERT_EQ(overview.table()->rowCount(), 3);
    EXPECT_EQ(overview.table()->item(0, 9)->text(), u"100"_s);
    EXPECT_EQ(overview.table()->item(1, 9)->text(), u"5"_s);
    EXPECT_EQ(overview.table()->item(2, 11)->text(), u"12"_s);
    shoot(overview, "budget-execution.png", {1180, 360});
}

TEST_F(PlanWindowTest, StockLevelsPickedEditedAndDeleted)
{
    StockLevelWindow w(*m_s);
    EXPECT_EQ(w.objectName(), u"frmjh"_s);
    // The stock level window starts with no lines; newLine adds the one the pick fills.
    EXPECT_EQ(w.grid()->lineCount(), 0);
    w.newLine();
    pickByName({u"水泥"_s});
    w.pickMaterial();
    EditorGrid& g = *w.grid();
    EXPECT_EQ(g.text(0, u"clmc"_s), u"水泥"_s);
    type(g, 0, u"zxyj"_s, u"10"_s);
    type(g, 0, u"zdyj"_s, u"500"_s);
    // Typed limits are written to cljh straight away, without a save call.
    EXPECT_EQ(m_db->scalar(u"SELECT zxyj FROM cljh WHERE clid = '101'"_s).toDouble(), 10);

    // A duplicate pick in another line is refused.
    w.newLine();
    g.setCurrentCell(1, 1);
    pickByName({u"水泥"_s});
    w.pickMaterial();
    // A material that already has a stock level is refused in another line.
    EXPECT_EQ(m_prompt.lastText(), u"该材料已经设置了预警计划"_s);
    pickByName({u"碎石"_s});
    w.pickMaterial();
    EXPECT_EQ(g.text(1, u"clmc"_s), u"碎石"_s);
    // Text that is no number is refused and the cell shows what is stored.
    type(g, 1, u"jhyj"_s, u"2,5"_s);
    EXPECT_EQ(m_prompt.lastText(), u"请正确输入预警数量"_s);
    EXPECT_TRUE(g.text(1, u"jhyj"_s).isEmpty());
    type(g, 1, u"jhyj"_s, u"80"_s);

    // list() reloads both stored lines from cljh.
    w.list();
    ASSERT_EQ(g.lineCount(), 2);
    shoot(w, "stock-levels.png", {820, 360});
    w.searchEdit()->setText(u"碎"_s);
    // The search keeps only lines whose name contains "碎".
    w.search();
    ASSERT_EQ(g.lineCount(), 1);
    EXPECT_EQ(g.text(0, u"jhyj"_s), u"80"_s);

    m_prompt.setAnswers({true});
    g.setCurrentCell(0, 1);
    w.deleteLine();
    EXPECT_EQ(g.lineCount(), 0);
    // Deleting the line removes it from the grid and removes its cljh row, leaving the 水泥 row.
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM cljh"_s).toInt(), 1);
}

} // namespace clgl::test
