/*
 * Tests budget plans, each a numbered set of material lines per project and warehouse. The
 * `PlanTest` fixture builds plans from (material, quantity, price) triples, saves them, reads back
 * materys rows and adds stock. Saving goes through `saveBudgetPlan`, which returns a `SaveOutcome`
 * with status and code. The arrived and remaining quantities are read against stock, and voiding,
 * deleting and rights checks decide what the lists and later saves may still see.
 */
#include "PlanFixture.h"

#include "db/Database.h"

namespace clgl::test {

using BudgetPlanTest = PlanTest;

TEST_F(BudgetPlanTest, AmountsArrivalsAndReceiptsFollowTheBudgetLine)
{
    stockUp(u"101"_s, 30);
    BudgetPlan p = budget({{u"101"_s, u"100"_s, u"2.5"_s}, {u"103"_s, u"8"_s, u""_s}});
    // The total is 100 × 2.5 = 250; the line with an empty price adds 0.
    EXPECT_EQ(planTotal(p.lines), 250.0);
    // A plan without lines still shows 23 grid rows; 25 lines show 28 (see below).
    EXPECT_EQ(planGridRows(0), 23);
    const SaveOutcome o = saveBudgetPlan(*m_s, p);
    ASSERT_TRUE(o.saved());
    EXPECT_EQ(o.code, u"0A01YS202608270001"_s);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"保存成功"_s});

    Row b = budgetLine(u"101"_s);
    // jhje = 100 × 2.5 = 250. dhsl is the 30 in stock, and sysl = 100 − 30 = 70. ysh numbers the
    // line and mc comes from the material library.
    EXPECT_EQ(b.value(u"jhje"_s).toDouble(), 250);
    EXPECT_EQ(b.value(u"dhsl"_s).toDouble(), 30);
    EXPECT_EQ(b.value(u"sysl"_s).toDouble(), 70);
    EXPECT_EQ(b.value(u"jhcg"_s).toDouble(), 0);
    EXPECT_EQ(b.value(u"ysh"_s).toInt(), 1);
    EXPECT_EQ(b.value(u"mc"_s).toString(), u"水泥"_s);
    // An empty price is stored as 0, and a material without stock has arrived nothing.
    const Row c = budgetLine(u"103"_s);
    EXPECT_EQ(c.value(u"jhdj"_s).toDouble(), 0);
    EXPECT_EQ(c.value(u"dhsl"_s).toDouble(), 0);
    EXPECT_EQ(c.value(u"sysl"_s).toDouble(), 8);

    // After 5 more are stocked, the same row reads dhsl 35 and sysl 65, so both are derived from
    // stock when read, not fixed at save.
    stockUp(u"101"_s, 5);
    b = budgetLine(u"101"_s);
    EXPECT_EQ(b.value(u"dhsl"_s).toDouble(), 35);
    EXPECT_EQ(b.value(u"sysl"_s).toDouble(), 65);

    // The execution overview lists every line, also the one without a stock row.
    const auto rows = budgetExecution(*m_s);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].dhsl, 35);
    EXPECT_EQ((*rows)[0].sysl, 65);
    EXPECT_EQ((*rows)[1].mc, u"碎石"_s);
    EXPECT_EQ((*rows)[1].sysl, 8);
}

TEST_F(BudgetPlanTest, AMaterialIsBudgetedOncePerProjectAndWarehouse)
{
    const QString first = saveBudget({{u"101"_s, u"100"_s}});
    // A second plan may not pick a material already budgeted; the prompt names the existing plan's
    // code.
    EXPECT_FALSE(budgetPickAllowed(*m_s, u"101"_s, QString()));
    EXPECT_EQ(m_prompt.lastText(),
              u"该材料已经设定了预算计划,预算单号为:"_s + first + u",\n\n如需追加预算,请直接修改该单据!"_s);
    // The plan itself, opened for editing, may take its own material again.
    EXPECT_TRUE(budgetPickAllowed(*m_s, u"101"_s, first));

    // A second plan with it is refused at the save too (another seat may have saved it meanwhile).
    m_prompt.clear();
    // One already-budgeted material refuses the whole plan, so the other line is not written
    // either and materys keeps its single row.
    const SaveOutcome o = saveBudgetPlan(*m_s, budget({{u"103"_s, u"1"_s}, {u"101"_s, u"5"_s}}));
    EXPECT_EQ(o.status, SaveOutcome::Status::Refused);
    EXPECT_EQ(count(u"materys"_s), 1);

    // The same material in another project's warehouse is accepted.
    addProject(2, 2, u"二号工程"_s, u"0B02"_s);
    openProject(2, 2, u"0B02"_s);
    EXPECT_TRUE(budgetPickAllowed(*m_s, u"101"_s, QString()));
    EXPECT_TRUE(saveBudgetPlan(*m_s, budget({{u"101"_s, u"7"_s}})).saved());

    // Once voided, the plan is gone from the lists and its material can be budgeted again.
    openProject(1, 1, u"0A01"_s);
    m_prompt.clear();
    m_prompt.setAnswers({true});
    ASSERT_TRUE(voidBudgetPlan(*m_s, first));
    EXPECT_EQ(m_prompt.texts(), QStringList{u"确定要作废单号为{"_s + first + u"}的预算计划吗?"_s});
    // A voided plan leaves the plan list and the execution overview, and its material may be
    // budgeted again.
    EXPECT_TRUE(budgetPlans(*m_s, {}).empty());
    EXPECT_TRUE(budgetExecution(*m_s)->empty());
    EXPECT_TRUE(budgetPickAllowed(*m_s, u"101"_s, QString()));
    const QString again = saveBudget({{u"101"_s, u"50"_s}});
    // The voided plan's number is never handed out again.
    EXPECT_NE(again, first);
}

TEST_F(BudgetPlanTest, RefusedSavesWriteNothing)
{
    const QString saved = saveBudget({{u"101"_s, u"100"_s}});
    struct Case {
        const char* what;
        BudgetPlan plan;
        QString message;
    };
    // Each case breaks one rule. A line with a name but no material id, a quantity with a unit or
    // left empty, a negative price, a repeated material, and an id outside the project's library
    // are each refused with their own message.
    BudgetPlan noName = budget({{u"103"_s, u"1"_s}}, QString());
    BudgetPlan handTyped = budget({{u"103"_s, u"1"_s}});
    handTyped.lines.push_back({u"止水钢板"_s, {}, u"米"_s, u"2"_s, u"1"_s, {}, {}});
    BudgetPlan badQuantity = budget({{u"103"_s, u"1吨"_s}});
    BudgetPlan emptyQuantity = budget({{u"103"_s, u""_s}});
    BudgetPlan badPrice = budget({{u"103"_s, u"1"_s, u"-2"_s}});
    BudgetPlan twice = budget({{u"103"_s, u"1"_s}, {u"103"_s, u"2"_s}});
    BudgetPlan unknown = budget({{u"999"_s, u"1"_s}});
    unknown.lines[0].mc = u"无此材料"_s;
    // An existing plan resaved with 20 blank lines is refused and pointed to delete instead, while
    // a new plan without lines returns Empty silently.
    BudgetPlan emptied = budget({});
    emptied.code = saved;
    emptied.lines.resize(20);
    const std::vector<Case> cases = {
        {"no name", noName, u"请输入计划名称"_s},
        {"name without material", handTyped, u"材料[止水钢板]不是从材料库中选择的,请通过材料选择录入"_s},
        {"quantity with a unit", badQuantity, u"请正确输入计划用量"_s},
        {"empty quantity", emptyQuantity, u"请正确输入计划用量"_s},
        {"negative price", badPrice, u"请正确输入计划单价"_s},
        {"material twice", twice, u"材料[碎石]在本计划中重复"_s},
        {"not in the template", unknown, u"材料[无此材料]不在本项目的材料库中"_s},
        {"emptied plan", emptied, u"计划中没有材料,不能保存;如要去掉整个计划,请删除本单"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompt.clear();
        const SaveOutcome o = saveBudgetPlan(*m_s, c.plan);
        EXPECT_EQ(o.status, SaveOutcome::Status::Refused);
        EXPECT_EQ(m_prompt.texts(), QStringList{c.message});
        // Every refusal leaves materys with only the first plan's row.
        EXPECT_EQ(count(u"materys"_s), 1);
    }
    // A new plan without lines writes nothing and says nothing.
    m_prompt.clear();
    EXPECT_EQ(saveBudgetPlan(*m_s, budget({})).status, SaveOutcome::Status::Empty);
    EXPECT_TRUE(m_prompt.texts().isEmpty());
}

TEST_F(BudgetPlanTest, OpeningAndResavingReplacesThePlanUnderItsNumber)
{
    std::vector<L> many;
    // Materials 500 to 524 get quantities 1 to 25 at price 2, so the total is 2 × (1 + … + 25) = 2
    // × 325 = 650.
    for (int i = 0; i < 25; ++i) {
        const QString id = QString::number(500 + i);
        addMaterial(id, u"材料"_s + id, QString(), u"个"_s);
        many.push_back({id, QString::number(i + 1), u"2"_s});
    }
    const QString code = saveBudget(many);
    // The clock moves two days before the plan is opened and resaved, to show the resave keeps the
    // plan's own number.
    m_clock.set(m_clock.today().addDays(2));
    auto p = openBudgetPlan(*m_s, code);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->lines.size(), 25u);
    EXPECT_EQ(planGridRows(int(p->lines.size())), 28);
    EXPECT_EQ(p->lines[24].quantity, u"25"_s);
    EXPECT_EQ(planTotal(p->lines), 650);

    p->lines.erase(p->lines.begin());
    p->name = u"改后的预算"_s;
    // With the first line removed, the 24 remaining rows are renumbered ysh 1 to 24 under the same
    // code and new name.
    ASSERT_TRUE(saveBudgetPlan(*m_s, *p).saved());
    const auto rows = m_db->rows(u"SELECT code, name, ysh, xh, djdate FROM materys ORDER BY ysh"_s);
    ASSERT_EQ(rows.size(), 24u);
    EXPECT_EQ(rows.front().value(u"ysh"_s).toInt(), 1);
    EXPECT_EQ(rows.back().value(u"ysh"_s).toInt(), 24);
    for (const Row& r : rows) {
        EXPECT_EQ(r.value(u"code"_s).toString(), code);
        EXPECT_EQ(r.value(u"name"_s).toString(), u"改后的预算"_s);
        EXPECT_EQ(r.value(u"xh"_s).toInt(), 1);
    }
    // A new plan drawn the same day as the re-save does not collide with the old number.
    const QString next = saveBudget({{u"101"_s, u"1"_s}});
    EXPECT_EQ(next, u"0A01YS202608290001"_s);

    // Deleting asks, then removes the lines; a plan of another project cannot be opened from here.
    m_prompt.setAnswers({true});
    ASSERT_TRUE(deleteBudgetPlan(*m_s, code));
    EXPECT_EQ(m_prompt.texts().last(), u"确定要删除单号为{"_s + code + u"}的预算计划吗?"_s);
    // Deleting removes only this plan's rows; the later plan's single row remains.
    EXPECT_EQ(count(u"materys"_s), 1);
    addProject(2, 2, u"二号工程"_s, u"0B02"_s);
    openProject(2, 2, u"0B02"_s);
    // The later plan belongs to project 1 and cannot be opened from project 2.
    EXPECT_FALSE(openBudgetPlan(*m_s, next));
}

TEST_F(BudgetPlanTest, RightsOfTheBudgetWindowsAreChecked)
{
    const QString code = saveBudget({{u"101"_s, u"1"_s}});
    // For the signed-in type, mifysjh is visible with no rights and mifyscx is hidden.
    m_db->exec(u"INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
               "VALUES (2001, 0, 0, 'mifysjh', '', '', 0, 1, 0, 0, 0, 0, 0), "
               "(2002, 0, 0, 'mifyscx', '', '', 0, 0, 0, 0, 0, 0, 0)"_s);
    // With every confirmation answered yes, all five calls are refused by rights alone, each with
    // the no-right prompt, and materys keeps only project 1's row.
    m_prompt.setDefaultAnswer(true);
    EXPECT_EQ(saveBudgetPlan(*m_s, budget({{u"103"_s, u"1"_s}})).status, SaveOutcome::Status::Refused);
    EXPECT_FALSE(openBudgetPlan(*m_s, code));
    EXPECT_FALSE(voidBudgetPlan(*m_s, code));
    EXPECT_FALSE(deleteBudgetPlan(*m_s, code));
    EXPECT_FALSE(budgetExecution(*m_s));
    EXPECT_EQ(m_prompt.texts(), QStringList(5, kNoRightMessage));
    EXPECT_EQ(column(u"SELECT ssgc FROM materys"_s), QStringList{u"1"_s});
}

} // namespace clgl::test
