/*
 * Builds the purchase-plan window on PlanWindow. It works like the budget window, but its header
 * also carries a planner, two dates, a supplier and an arrival reminder. The supplier name box is
 * read-only and changes only through setSupplier(), which keeps the shown name and m_gysid paired.
 * Lines can be brought in from a stored budget plan or from a sheet through the import window.
 * Both paths merge into the lines held by calling placeImportedLines(), redisplay only when
 * something was placed, and then refresh the total.
 */
#include "ui/plans/PurchasePlanWindow.h"

#include "importing/ImportPlan.h"
#include "plans/PlanPicker.h"
#include "session/Session.h"
#include "ui/importing/ImportWindow.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/PlanPickerDialog.h"
#include "ui/widgets/ReportPreview.h"
#include "ui/widgets/SupplierPicker.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// These entries match the budget plan's columns, except that the quantity column is keyed jhsl.
constexpr LineField<PlanLine> kFields[] = {
    {u"材料名称", u"mc", EntryKind::Picker, 160, &PlanLine::mc},
    {u"规格", u"spec", EntryKind::Fixed, 110, &PlanLine::spec},
    {u"单位", u"dw", EntryKind::Fixed, 60, &PlanLine::dw},
    {u"计划采购量", u"jhsl", EntryKind::Digits, 90, &PlanLine::quantity, Shown::Quantity},
    {u"计划单价", u"jhdj", EntryKind::Digits, 90, &PlanLine::price, Shown::Money},
    {u"计划金额", u"jhje", EntryKind::Computed, 100, &PlanLine::amount, Shown::Money},
    {u"材料ID", u"clid", EntryKind::Hidden, 90, &PlanLine::clid},
};

// The quantity key jhsl here must agree with the jhsl entry in kFields.
PlanWindow::Shape shape()
{
    return {u"frmcgjh"_s,
            u"材料采购计划"_s,
            {u"采购计划列表"_s,
             {u"按计划单号查询"_s, u"按计划名称查询"_s, u"按编制人查询"_s, u"按编制日期查询"_s, u"查询全部"_s},
             {u"计划单号"_s, u"计划名称"_s, u"编制日期"_s, u"备注"_s, u"计划人"_s, u"操作员"_s},
             {u"修改计划"_s, u"作废计划"_s, u"删除计划"_s}},
            gridColumns(LineFields<PlanLine>(kFields)),
            u"jhsl"_s,
            u"matercg"_s,
            u"计划单号:"_s,
            u"计划名称:"_s,
            u"计划总金额:"_s,
            u"确定要删除该行吗?"_s};
}
} // namespace

PurchasePlanWindow::PurchasePlanWindow(Session& s, QWidget* parent)
    : PlanWindow(s, shape(), parent)
{
    m_jhr = new QLineEdit(editor());
    m_ondate = newDateEdit();
    m_dhdate = newDateEdit();
    m_supp = new QLineEdit(editor());
    // The box is read-only, so its text can never drift from m_gysid without going through
    // setSupplier().
    m_supp->setReadOnly(true);
    auto* suppButton = new QToolButton(editor());
    suppButton->setText(u"…"_s);
    // The click is routed through connectGuarded with the session prompt, so failures in the
    // picker are reported there.
    connectGuarded(suppButton, &QToolButton::clicked, this, m_s.prompt, &PurchasePlanWindow::pickSupplier);
    auto* supp = new QHBoxLayout;
    supp->addWidget(m_supp, 1);
    supp->addWidget(suppButton);
    m_tx = new QCheckBox(u"到货提醒"_s, editor());
    addField(1, 0, u"计划人:"_s, m_jhr);
    addField(1, 2, u"编制日期:"_s, m_ondate);
    addField(2, 0, u"供应商:"_s, supp);
    addField(2, 2, u"预计到货时间:"_s, m_dhdate);
    // The note and total sit on row 3 because rows 1 and 2 hold the four header fields. The
    // reminder checkbox is handed in to sit alongside them.
    addNoteAndTotal(3, m_tx);
    // The first group adds the two import buttons and the second adds the contract button.
    addButtons({{u"导入预算"_s, [this] { importBudget(); }}, {u"从表格导入…"_s, [this] { importSheet(); }}},
               {{u"生成采购合同"_s, [this] { print(); }}});
    newPlan();
}

void PurchasePlanWindow::clearHeader()
{
    // The supplier name and its id are cleared together, so a new plan carries no stale supplier
    // id.
    m_supp->clear();
    m_gysid.clear();
    m_jhr->setText(m_s.zh);
    m_ondate->setDate(m_s.clock.today());
    m_dhdate->setDate(m_s.clock.today());
    m_tx->setChecked(false);
}

PurchasePlan PurchasePlanWindow::plan() const
{
    PurchasePlan p;
    p.code = m_opened;
    p.name = nameEdit()->text();
    p.ondate = m_ondate->date();
    p.dhdate = m_dhdate->date();
    p.tx = m_tx->isChecked();
    p.jhr = m_jhr->text();
    p.note = note();
    p.zygys = m_supp->text();
    // The supplier id comes from m_gysid, not from the text box.
    p.gysid = m_gysid;
    p.lines = lines();
    return p;
}

SaveOutcome PurchasePlanWindow::savePlan()
{
    return savePurchasePlan(m_s, plan());
}

void PurchasePlanWindow::pickSupplier()
{
    // A picker that is already open is not opened a second time.
    if (SupplierPicker::isShown())
        return;
    const SupplierChoice c = SupplierPicker::pick(m_s, this);
    if (c.chosen())
        setSupplier(c.name, QString::number(c.id));
}

void PurchasePlanWindow::setSupplier(const QString& name, const QString& id)
{
    m_supp->setText(name);
    m_gysid = id;
}

void PurchasePlanWindow::importBudget()
{
    importBudget(PlanPickerDialog::pick(m_s, PlanPickerMode::Budget, this));
}

void PurchasePlanWindow::importBudget(const PlanChoice& choice)
{
    // A cancelled pick changes nothing.
    if (!choice.chosen())
        return;
    guard(m_s.prompt, [&] {
        std::vector<PlanLine> held = lines();
        // Imported lines go in at the current row. With no current row (-1), the clamp makes this
        // row 0.
        const int placed = placeImportedLines(m_s.prompt, held, std::max(0, grid()->currentRow()),
                                              budgetImportLines(m_s, choice.code, choice.line));
        // The grid is redrawn only when at least one line was placed, but the total is refreshed
        // in either case.
        if (placed > 0)
            showLines(held);
        updateTotal();
    });
}

void PurchasePlanWindow::importSheet()
{
    ImportWindow w(
        m_s, {ImportTarget::PurchasePlan}, [this](const ImportPreview& p) { takeImportedLines(p); }, this);
    w.exec();
}

void PurchasePlanWindow::takeImportedLines(const ImportPreview& p)
{
    std::vector<PlanLine> held = lines();
    // Example: if rows 0 and 2 hold materials and row 1 is blank, from ends at 3, so imported
    // lines never land in the gap at row 1.
    int from = 0; // after the last line that holds a material
    for (int r = 0; r < int(held.size()); ++r) {
        if (!held[size_t(r)].isEmpty())
            from = r + 1;
    }
    // As in importBudget(), the grid is redrawn only when lines were placed, and the total is
    // refreshed either way.
    if (placeImportedLines(m_s.prompt, held, from, planLinesOf(p)) > 0)
        showLines(held);
    updateTotal();
}

void PurchasePlanWindow::print()
{
    // The report uses the plan selected in the list, not the one open in the editor, and with no
    // selection nothing happens.
    const QString code = list()->selectedCode();
    if (!code.isEmpty())
        guard(m_s.prompt, [&] { showReportPreview(this, m_s, u"采购单"_s, code); });
}

bool PurchasePlanWindow::showStored(const QString& code)
{
    const auto p = openPurchasePlan(m_s, code);
    if (!p)
        return false;
    m_jhr->setText(p->jhr);
    // Dates that are not valid fall back to today, as in a new plan.
    m_ondate->setDate(p->ondate.isValid() ? p->ondate : m_s.clock.today());
    m_dhdate->setDate(p->dhdate.isValid() ? p->dhdate : m_s.clock.today());
    m_tx->setChecked(p->tx);
    // The stored supplier name and id are restored as one pair through setSupplier().
    setSupplier(p->zygys, p->gysid);
    showPlan(p->code, p->name, p->note, p->lines);
    return true;
}

bool PurchasePlanWindow::voidStored(const QString& code)
{
    return voidPurchasePlan(m_s, code);
}

bool PurchasePlanWindow::deleteStored(const QString& code)
{
    return deletePurchasePlan(m_s, code);
}

std::vector<PlanSummary> PurchasePlanWindow::storedPlans(const PlanListQuery& q)
{
    return purchasePlans(m_s, q);
}

QStringList PurchasePlanWindow::authors()
{
    return purchaseAuthors(m_s);
}

} // namespace clgl
