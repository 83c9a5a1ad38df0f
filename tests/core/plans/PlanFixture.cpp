/*
 * Builds budget and purchase plans for the plan tests from short (material, quantity, price)
 * entries and saves them through the real save functions. lines() looks each material up in
 * materialx to fill its name, spec and unit. budget() and purchase() wrap those lines in a plan
 * dated by the fixture clock. The save helpers record a test failure with the last prompt text
 * when the save does not succeed, and still return whatever code came back.
 */
#include "PlanFixture.h"

#include "db/Database.h"

namespace clgl::test {

std::vector<PlanLine> PlanTest::lines(const std::vector<L>& ls)
{
    std::vector<PlanLine> out;
    for (const L& l : ls) {
        const auto m = m_db->row(u"SELECT name, spec, unit FROM materialx WHERE id = :id"_s, {{u"id"_s, l.clid}});
        PlanLine p;
        // A material id missing from materialx still yields a line, with empty name, spec and
        // unit, so tests can build lines for ids the catalogue lacks.
        if (m) {
            p.mc = m->value(u"name"_s).toString();
            p.spec = m->value(u"spec"_s).toString();
            p.dw = m->value(u"unit"_s).toString();
        }
        p.clid = l.clid;
        p.quantity = l.quantity;
        p.price = l.price;
        out.push_back(p);
    }
    return out;
}

BudgetPlan PlanTest::budget(const std::vector<L>& ls, const QString& name)
{
    BudgetPlan p;
    p.name = name;
    p.ondate = m_clock.today();
    p.bzr = u"李工"_s;
    p.lines = lines(ls);
    return p;
}

PurchasePlan PlanTest::purchase(const std::vector<L>& ls, const QString& name)
{
    PurchasePlan p;
    p.name = name;
    p.ondate = m_clock.today();
    // The arrival date is three days after today on the fixture clock; tests that need a reminder
    // today overwrite it.
    p.dhdate = m_clock.today().addDays(3);
    p.jhr = u"王工"_s;
    p.zygys = u"青山建材"_s;
    p.gysid = u"5"_s;
    p.lines = lines(ls);
    return p;
}

QString PlanTest::saveBudget(const std::vector<L>& ls)
{
    const SaveOutcome o = saveBudgetPlan(*m_s, budget(ls));
    EXPECT_TRUE(o.saved()) << m_prompt.lastText().toStdString();
    // Clearing the prompt record keeps the save's messages out of the next assertion on
    // m_prompt.texts().
    m_prompt.clear();
    return o.code;
}

QString PlanTest::savePurchase(const std::vector<L>& ls)
{
    const SaveOutcome o = savePurchasePlan(*m_s, purchase(ls));
    EXPECT_TRUE(o.saved()) << m_prompt.lastText().toStdString();
    m_prompt.clear();
    return o.code;
}

Row PlanTest::budgetLine(const QString& clid)
{
    return m_db
        ->row(u"SELECT * FROM materys WHERE clid = :c AND ssgc = :g AND ssck = :k"_s,
              {{u"c"_s, clid}, {u"g"_s, m_s->project.ssgc}, {u"k"_s, m_s->project.ssck}})
        .value_or(Row{});
}

} // namespace clgl::test
