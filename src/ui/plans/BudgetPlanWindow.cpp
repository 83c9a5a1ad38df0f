/*
 * Builds the budget-plan window on top of PlanWindow. A fixed Shape, made of the list texts, the
 * grid columns from kFields and the quantity key jhl, goes to the base constructor, and this class
 * adds only the author and date header fields. Each storage override passes the session and its
 * argument to the matching budget-plan function. Beyond its two header widgets, the window keeps
 * no plan state of its own; it reads m_opened and the editor widgets that the base provides.
 */
#include "ui/plans/BudgetPlanWindow.h"

#include "session/Session.h"

#include <QDateEdit>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// Each entry ties a grid column's caption, key, entry kind and width to a PlanLine member. The
// quantity column is keyed jhl here, which is the only column that differs from the purchase
// plan's table.
constexpr LineField<PlanLine> kFields[] = {
    {u"材料名称", u"mc", EntryKind::Picker, 160, &PlanLine::mc},
    {u"规格", u"spec", EntryKind::Fixed, 110, &PlanLine::spec},
    {u"单位", u"dw", EntryKind::Fixed, 60, &PlanLine::dw},
    {u"计划用量", u"jhl", EntryKind::Digits, 90, &PlanLine::quantity, Shown::Quantity},
    {u"计划单价", u"jhdj", EntryKind::Digits, 90, &PlanLine::price, Shown::Money},
    {u"计划金额", u"jhje", EntryKind::Computed, 100, &PlanLine::amount, Shown::Money},
    {u"材料ID", u"clid", EntryKind::Hidden, 90, &PlanLine::clid},
};

// The texts, the grid columns and the quantity key jhl that PlanWindow lays itself out from. The
// same key jhl must also appear in kFields, or the quantity column is not found.
PlanWindow::Shape shape()
{
    return {u"frmysjh"_s,
            u"材料预算计划"_s,
            {u"预算计划列表"_s,
             {u"按预算单号查询"_s, u"按预算名称查询"_s, u"按预算编制人查询"_s, u"按预算日期查询"_s, u"查询全部"_s},
             {u"预算单号"_s, u"单据名称"_s, u"日期"_s, u"备注"_s, u"编制人"_s, u"操作员"_s},
             {u"修改本单"_s, u"作废本单"_s, u"删除本单"_s}},
            gridColumns(LineFields<PlanLine>(kFields)),
            u"jhl"_s,
            u"materys"_s,
            u"预算单号:"_s,
            u"预算单名称:"_s,
            u"预算总金额:"_s,
            u"确定要删除行吗?"_s};
}
} // namespace

BudgetPlanWindow::BudgetPlanWindow(Session& s, QWidget* parent)
    : PlanWindow(s, shape(), parent)
{
    // The header widgets are created before newPlan() at the end of the constructor, so any header
    // reset it triggers already finds them.
    m_bzr = new QLineEdit(editor());
    m_date = newDateEdit();
    addField(1, 0, u"编制人:"_s, m_bzr);
    addField(1, 2, u"编制时间:"_s, m_date);
    addNoteAndTotal(2);
    addButtons();
    newPlan();
}

void BudgetPlanWindow::clearHeader()
{
    // A cleared header defaults the author to the session's m_s.zh and the date to the session
    // clock's today.
    m_bzr->setText(m_s.zh);
    m_date->setDate(m_s.clock.today());
}

BudgetPlan BudgetPlanWindow::plan() const
{
    BudgetPlan p;
    // The code is taken from m_opened, the plan the base has open, so saving an opened plan
    // targets its stored code.
    p.code = m_opened;
    p.name = nameEdit()->text();
    p.ondate = m_date->date();
    p.bzr = m_bzr->text();
    p.note = note();
    p.lines = lines();
    return p;
}

SaveOutcome BudgetPlanWindow::savePlan()
{
    return saveBudgetPlan(m_s, plan());
}

bool BudgetPlanWindow::showStored(const QString& code)
{
    const auto p = openBudgetPlan(m_s, code);
    // If nothing is found, the method returns false and the editor is left as it was.
    if (!p)
        return false;
    m_bzr->setText(p->bzr);
    // A stored date that is not valid is shown as today rather than as an empty or invalid date.
    m_date->setDate(p->ondate.isValid() ? p->ondate : m_s.clock.today());
    showPlan(p->code, p->name, p->note, p->lines);
    return true;
}

bool BudgetPlanWindow::voidStored(const QString& code)
{
    return voidBudgetPlan(m_s, code);
}

bool BudgetPlanWindow::deleteStored(const QString& code)
{
    return deleteBudgetPlan(m_s, code);
}

std::vector<PlanSummary> BudgetPlanWindow::storedPlans(const PlanListQuery& q)
{
    return budgetPlans(m_s, q);
}

QStringList BudgetPlanWindow::authors()
{
    return budgetAuthors(m_s);
}

bool BudgetPlanWindow::pickAllowed(const PickedMaterial& m)
{
    // m_opened is passed along so the check can take the plan being edited into account.
    return budgetPickAllowed(m_s, m.id, m_opened);
}

} // namespace clgl
