/*
 * Checks purchase plans against the budget. The budget line's jhcg is tracked as the sum of live
 * purchase lines through save, re-save, void and delete. The tests also cover importing a budget
 * into a purchase grid, the arrival reminder, and importing a purchase plan into a receipt, which
 * moves the budget's arrived and remaining quantities. All tests use the PlanTest fixture, whose
 * clock and open project fix the plan numbers and budget lines.
 */
#include "PlanFixture.h"

#include "db/Database.h"
#include "plans/PlanPicker.h"
#include "projects/ProjectOpening.h"

namespace clgl::test {

using PurchasePlanTest = PlanTest;

TEST_F(PurchasePlanTest, PurchasedQuantityIsTheSumOfTheLivePurchaseLines)
{
    // 103 takes the default price of 1.
    const QString b = saveBudget({{u"101"_s, u"100"_s, u"2.5"_s}, {u"103"_s, u"10"_s}});
    const QString p = savePurchase({{u"101"_s, u"40"_s, u"2.5"_s}, {u"102"_s, u"3"_s}});
    EXPECT_EQ(p, u"0A01CG202608270001"_s);
    // Only 101 is in both plans, so its jhcg is 40; 102 has no budget line to change.
    EXPECT_EQ(budgetLine(u"101"_s).value(u"jhcg"_s).toDouble(), 40);
    // A purchase line of a material without a budget line is saved and changes no budget.
    EXPECT_EQ(column(u"SELECT zygys FROM matercg ORDER BY cgh"_s), (QStringList{u"青山建材"_s, u"青山建材"_s}));

    // Re-saving the budget keeps what is planned for purchase.
    auto opened = openBudgetPlan(*m_s, b);
    ASSERT_TRUE(opened);
    ASSERT_TRUE(saveBudgetPlan(*m_s, *opened).saved());
    EXPECT_EQ(budgetLine(u"101"_s).value(u"jhcg"_s).toDouble(), 40);

    // Re-saving the purchase plan unchanged keeps it too; a second plan adds to it.
    auto op = openPurchasePlan(*m_s, p);
    ASSERT_TRUE(op);
    EXPECT_EQ(op->zygys, u"青山建材"_s);
    EXPECT_EQ(op->gysid, u"5"_s);
    ASSERT_TRUE(savePurchasePlan(*m_s, *op).saved());
    EXPECT_EQ(budgetLine(u"101"_s).value(u"jhcg"_s).toDouble(), 40);
    const QString p2 = savePurchase({{u"101"_s, u"15"_s}, {u"103"_s, u"4"_s}});
    // 40 from the first plan plus 15 from the second gives 55.
    EXPECT_EQ(budgetLine(u"101"_s).value(u"jhcg"_s).toDouble(), 55);
    EXPECT_EQ(budgetLine(u"103"_s).value(u"jhcg"_s).toDouble(), 4);

    // Voiding takes its quantities back; deleting the other brings it to 0, never below.
    m_prompt.setAnswers({true});
    ASSERT_TRUE(voidPurchasePlan(*m_s, p));
    EXPECT_EQ(m_prompt.texts(), QStringList{u"确定要作废单号为{"_s + p + u"}的采购计划吗?"_s});
    // Voiding p removes its 40: 55 − 40 = 15.
    EXPECT_EQ(budgetLine(u"101"_s).value(u"jhcg"_s).toDouble(), 15);
    m_prompt.clear();
    m_prompt.setAnswers({true});
    ASSERT_TRUE(deletePurchasePlan(*m_s, p2));
    EXPECT_EQ(m_prompt.texts(), QStringList{u"确定要删除单号为{"_s + p2 + u"}的采购计划吗?"_s});
    // Deleting p2 removes its 15 and 4, leaving 0 for both materials.
    EXPECT_EQ(budgetLine(u"101"_s).value(u"jhcg"_s).toDouble(), 0);
    EXPECT_EQ(budgetLine(u"103"_s).value(u"jhcg"_s).toDouble(), 0);
    // Voiding again finds nothing live and changes nothing.
    m_prompt.setAnswers({true});
    EXPECT_FALSE(voidPurchasePlan(*m_s, p));
    EXPECT_EQ(budgetLine(u"101"_s).value(u"jhcg"_s).toDouble(), 0);
    // Neither the voided nor the deleted plan is listed.
    EXPECT_TRUE(purchasePlans(*m_s, {}).empty());
    // A voided plan cannot be re-saved in place.
    m_prompt.clear();
    // op still carries the voided plan's code, so the save is refused instead of making a new
    // plan.
    EXPECT_EQ(savePurchasePlan(*m_s, *op).status, SaveOutcome::Status::Refused);
}

TEST_F(PurchasePlanTest, ImportingABudgetFillsFreeRowsOnly)
{
    const QString b = saveBudget({{u"101"_s, u"100"_s, u"2.5"_s}, {u"102"_s, u"6"_s}, {u"103"_s, u"9"_s, u"3"_s}});

    // Whole plan: 102 already stands in the grid and is skipped; row 0 holds a typed line and is kept.
    std::vector<PlanLine> grid(20);
    grid[0] = lines({{u"104"_s, u"1"_s}})[0];
    grid[2] = lines({{u"102"_s, u"2"_s}})[0];
    const auto whole = budgetImportLines(*m_s, b, 0);
    ASSERT_EQ(whole.size(), 3u);
    // Of the three budget lines, 102 is skipped with one message, 101 fills free row 1 and 103
    // free row 3, so 2 are placed.
    EXPECT_EQ(placeImportedLines(m_prompt, grid, 0, whole), 2);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"选择的材料已经存在,系统将跳过此项选择"_s});
    EXPECT_EQ(grid[0].clid, u"104"_s);
    EXPECT_EQ(grid[1].clid, u"101"_s);
    EXPECT_EQ(grid[1].quantity, u"100"_s);
    // The amount is derived from the budget line: 100 × 2.5 = 250.
    EXPECT_EQ(grid[1].amount, u"250"_s);
    EXPECT_EQ(grid[2].clid, u"102"_s);
    // The typed quantity 2 stays; the budget's 6 does not overwrite it.
    EXPECT_EQ(grid[2].quantity, u"2"_s);
    EXPECT_EQ(grid[3].clid, u"103"_s);

    // One line, into a full grid: rows are appended.
    std::vector<PlanLine> full = lines({{u"101"_s, u"1"_s}, {u"102"_s, u"1"_s}});
    // ysh 3 picks the third budget line alone, 103.
    const auto one = budgetImportLines(*m_s, b, 3);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(placeImportedLines(m_prompt, full, 0, one), 1);
    // With no free row, the line is appended and the grid grows from 2 to 3.
    ASSERT_EQ(full.size(), 3u);
    EXPECT_EQ(full[2].clid, u"103"_s);
    EXPECT_EQ(full[2].quantity, u"9"_s);
}

TEST_F(PurchasePlanTest, ArrivalReminderAnsweredNoNeverComesAgain)
{
    // p asks for a reminder and arrives today; quiet also arrives today but does not set tx.
    PurchasePlan p = purchase({{u"101"_s, u"5"_s}});
    p.tx = true;
    p.dhdate = m_clock.today();
    ASSERT_TRUE(savePurchasePlan(*m_s, p).saved());
    PurchasePlan quiet = purchase({{u"103"_s, u"5"_s}}, u"不提醒"_s);
    quiet.dhdate = m_clock.today();
    ASSERT_TRUE(savePurchasePlan(*m_s, quiet).saved());
    m_prompt.clear();

    // A yes answer lets the reminder come back, a no answer stops it, so the third run shows
    // nothing.
    m_prompt.setAnswers({true});
    EXPECT_EQ(runReminders(*m_s).texts.size(), 1);
    m_prompt.setAnswers({false});
    EXPECT_EQ(runReminders(*m_s).texts.size(), 1);
    EXPECT_TRUE(runReminders(*m_s).texts.isEmpty());
}

TEST_F(PurchasePlanTest, ReceiptImportSkipsMixMaterialsAndGridMaterialsAndMovesTheBudget)
{
    // 104 becomes a mix made of 101, which the receipt import skips.
    addMix(u"104"_s, {{u"101"_s, 2}});
    saveBudget({{u"103"_s, u"50"_s}});
    const QString p = savePurchase({{u"104"_s, u"3"_s}, {u"102"_s, u"4"_s}, {u"103"_s, u"20"_s}, {u"101"_s, u"7"_s}});

    const auto picker = planPickerRows(*m_s, PlanPickerMode::Purchase);
    ASSERT_EQ(picker.size(), 4u);
    EXPECT_EQ(picker[2].line, 3);
    EXPECT_EQ(planPickerCaption(PlanPickerMode::Purchase), u"材料计划列表"_s);

    // For the whole plan, with 102 already on the receipt grid, 104 is skipped as a mix and 102 as
    // a duplicate, each with its message, leaving 103 and 101.
    const ReceiptPlanImport imp = receiptPlanImport(*m_s, {p, 0}, {QString(), u"102"_s});
    EXPECT_EQ(m_prompt.texts(),
              (QStringList{u"计划中含有配比主材料,系统将自动跳过本项"_s, u"选择的材料已经存在,系统将跳过此项选择"_s}));
    ASSERT_EQ(imp.lines.size(), 2u);
    EXPECT_EQ(imp.lines[0].clid, u"103"_s);
    EXPECT_EQ(imp.lines[0].sl, u"20"_s);
    EXPECT_EQ(imp.lines[0].pid, u"7"_s);
    EXPECT_EQ(imp.lines[1].clid, u"101"_s);
    EXPECT_EQ(imp.supp, u"青山建材"_s);
    EXPECT_EQ(imp.gysid, u"5"_s);

    // One line of the plan, carrying the catalogue's conversion unit and factor.
    m_prompt.clear();
    const ReceiptPlanImport two = receiptPlanImport(*m_s, {p, 2}, {});
    ASSERT_EQ(two.lines.size(), 1u);
    EXPECT_EQ(two.lines[0].hsdw, u"吨"_s);
    EXPECT_EQ(two.lines[0].hsxs, u"1.45"_s);

    Receipt r = receipt({});
    r.header.supp = imp.supp;
    r.header.gysid = imp.gysid;
    r.lines = imp.lines;
    for (ReceiptLine& l : r.lines)
        l.sum1 = u"10"_s;
    m_prompt.setAnswers({false});
    ASSERT_TRUE(saveReceipt(*m_s, r).saved());
    const Row b = budgetLine(u"103"_s);
    // 20 of 103 arrive against a budget of 50, leaving 50 − 20 = 30.
    EXPECT_EQ(b.value(u"dhsl"_s).toDouble(), 20);
    EXPECT_EQ(b.value(u"sysl"_s).toDouble(), 30);
}

} // namespace clgl::test
