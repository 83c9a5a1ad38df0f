#include "ui/plans/PurchasePlanWindow.h"

#include "plans/PlanPicker.h"
#include "session/Session.h"
#include "ui/plans/PlanGrid.h"
#include "ui/widgets/DocumentWindow.h"
#include "ui/widgets/EditorGrid.h"
#include "ui/widgets/GridExport.h"
#include "ui/widgets/MaterialPicker.h"
#include "ui/widgets/NumberFormat.h"
#include "ui/widgets/PlanListPanel.h"
#include "ui/widgets/PlanPickerDialog.h"
#include "ui/widgets/ReportPreview.h"
#include "ui/widgets/SupplierPicker.h"

#include <algorithm>
#include <functional>

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
const QString kQty = u"jhsl"_s;

QDateEdit* dateEdit(QWidget* parent)
{
    auto* d = new QDateEdit(parent);
    d->setCalendarPopup(true);
    d->setDisplayFormat(u"yyyy-M-d"_s);
    return d;
}
} // namespace

PurchasePlanWindow::PurchasePlanWindow(Session& s, QWidget* parent)
    : QWidget(parent)
    , m_s(s)
{
    setObjectName(u"frmcgjh"_s);
    setWindowTitle(u"材料采购计划"_s);

    m_list = new PlanListPanel(
        {u"采购计划列表"_s,
         {u"按计划单号查询"_s, u"按计划名称查询"_s, u"按编制人查询"_s, u"按编制日期查询"_s, u"查询全部"_s},
         {u"计划单号"_s, u"计划名称"_s, u"编制日期"_s, u"备注"_s, u"计划人"_s, u"操作员"_s},
         {u"修改计划"_s, u"作废计划"_s, u"删除计划"_s}},
        this);
    connect(m_list, &PlanListPanel::queryRequested, this, &PurchasePlanWindow::runQuery);
    connect(m_list, &PlanListPanel::openRequested, this, &PurchasePlanWindow::openPlan);
    connect(m_list, &PlanListPanel::voidRequested, this, &PurchasePlanWindow::voidPlan);
    connect(m_list, &PlanListPanel::deleteRequested, this, &PurchasePlanWindow::deletePlan);

    auto* editor = new QGroupBox(u"材料采购计划"_s, this);
    auto* head = new QGridLayout;
    m_code = new QLabel(editor);
    m_code->setStyleSheet(u"color: blue"_s);
    m_name = new QLineEdit(editor);
    m_jhr = new QLineEdit(editor);
    m_ondate = dateEdit(editor);
    m_dhdate = dateEdit(editor);
    m_supp = new QLineEdit(editor);
    m_supp->setReadOnly(true);
    auto* suppButton = new QToolButton(editor);
    suppButton->setText(u"…"_s);
    connect(suppButton, &QToolButton::clicked, this, &PurchasePlanWindow::pickSupplier);
    auto* supp = new QHBoxLayout;
    supp->addWidget(m_supp, 1);
    supp->addWidget(suppButton);
    m_tx = new QCheckBox(u"到货提醒"_s, editor);
    m_note = new QPlainTextEdit(editor);
    m_note->setMaximumHeight(48);
    m_total = new QLabel(editor);
    m_total->setStyleSheet(u"color: red"_s);
    head->addWidget(new QLabel(u"计划单号:"_s, editor), 0, 0);
    head->addWidget(m_code, 0, 1);
    head->addWidget(new QLabel(u"计划名称:"_s, editor), 0, 2);
    head->addWidget(m_name, 0, 3);
    head->addWidget(new QLabel(u"计划人:"_s, editor), 1, 0);
    head->addWidget(m_jhr, 1, 1);
    head->addWidget(new QLabel(u"编制日期:"_s, editor), 1, 2);
    head->addWidget(m_ondate, 1, 3);
    head->addWidget(new QLabel(u"供应商:"_s, editor), 2, 0);
    head->addLayout(supp, 2, 1);
    head->addWidget(new QLabel(u"预计到货时间:"_s, editor), 2, 2);
    head->addWidget(m_dhdate, 2, 3);
    head->addWidget(new QLabel(u"备注:"_s, editor), 3, 0);
    head->addWidget(m_note, 3, 1, 1, 3);
    head->addWidget(m_tx, 4, 1);
    head->addWidget(new QLabel(u"计划总金额:"_s, editor), 4, 2, Qt::AlignRight);
    head->addWidget(m_total, 4, 3);
    head->setColumnStretch(1, 1);
    head->setColumnStretch(3, 1);

    m_grid = new EditorGrid(editor);

    GridExport::install(m_grid, m_s);
    plangrid::setup(*m_grid, u"计划采购量"_s, kQty);
    connect(m_grid, &EditorGrid::pickRequested, this, [this](int, const QString&) { pickMaterials(); });
    connect(m_grid, &EditorGrid::lineEdited, this, [this](int row, const QString& key) {
        if (key == kQty || key == plangrid::kPrice)
            plangrid::updateAmount(*m_grid, row, kQty);
        updateTotal();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const std::vector<std::pair<QString, std::function<void()>>> actions = {{u"导入预算"_s, [this] { importBudget(); }},
                                                                            {u"新建"_s, [this] { newPlan(); }},
                                                                            {u"添加行"_s, [this] { addLine(); }},
                                                                            {u"删除行"_s, [this] { deleteLines(); }},
                                                                            {u"保存"_s, [this] { save(); }},
                                                                            {u"生成采购合同"_s, [this] { print(); }},
                                                                            {u"退出"_s, [this] { quit(); }}};
    for (const auto& [caption, f] : actions) {
        auto* b = new QPushButton(caption, editor);
        connect(b, &QPushButton::clicked, this, f);
        buttons->addWidget(b);
    }
    auto* ev = new QVBoxLayout(editor);
    ev->addLayout(head);
    ev->addWidget(m_grid, 1);
    ev->addLayout(buttons);

    auto* split = new QSplitter(this);
    split->addWidget(m_list);
    split->addWidget(editor);
    split->setStretchFactor(1, 1);
    split->setSizes({360, 840});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);
    newPlan();
}

void PurchasePlanWindow::newPlan()
{
    m_opened.clear();
    m_name->clear();
    m_note->clear();
    m_supp->clear();
    m_gysid.clear();
    m_jhr->setText(m_s.zh);
    m_ondate->setDate(m_s.clock.today());
    m_dhdate->setDate(m_s.clock.today());
    m_tx->setChecked(false);
    m_list->setAuthors(purchaseAuthors(m_s));
    m_code->setText(plans::previewNumber(m_s, u"matercg"_s));
    plangrid::fill(*m_grid, {}, kQty);
    updateTotal();
    runQuery();
}

void PurchasePlanWindow::runQuery()
{
    m_list->showPlans(purchasePlans(m_s, m_list->query()));
}

PurchasePlan PurchasePlanWindow::plan() const
{
    PurchasePlan p;
    p.code = m_opened;
    p.name = m_name->text();
    p.ondate = m_ondate->date();
    p.dhdate = m_dhdate->date();
    p.tx = m_tx->isChecked();
    p.jhr = m_jhr->text();
    p.note = m_note->toPlainText();
    p.zygys = m_supp->text();
    p.gysid = m_gysid;
    p.lines = plangrid::lines(*m_grid, kQty);
    return p;
}

void PurchasePlanWindow::pickMaterials()
{
    MaterialPicker::pickMany(
        m_s, PickMode::Catalogue, [this](const PickedMaterial& m) { aftersel(m); }, windowTitle());
}

void PurchasePlanWindow::aftersel(const PickedMaterial& m)
{
    plangrid::putMaterial(*m_grid, m);
}

void PurchasePlanWindow::pickSupplier()
{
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
    if (!choice.chosen())
        return;
    std::vector<PlanLine> lines = plangrid::lines(*m_grid, kQty);
    const int placed = placeImportedLines(m_s.prompt, lines, std::max(0, m_grid->currentRow()),
                                          budgetImportLines(m_s, choice.code, choice.line));
    if (placed > 0)
        plangrid::fill(*m_grid, lines, kQty);
    updateTotal();
}

void PurchasePlanWindow::addLine()
{
    m_grid->insertLine(std::max(0, m_grid->currentRow()));
}

void PurchasePlanWindow::deleteLines()
{
    if (!m_s.prompt.ask(u"确定要删除该行吗?"_s) || m_grid->lineCount() == 0)
        return;
    QList<int> rows;
    for (const auto& r : m_grid->selectedRanges()) {
        for (int i = r.topRow(); i <= r.bottomRow(); ++i)
            rows << i;
    }
    if (rows.isEmpty() && m_grid->currentRow() >= 0)
        rows << m_grid->currentRow();
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (int r : rows)
        m_grid->removeLine(r);
    updateTotal();
}

bool PurchasePlanWindow::save()
{
    const SaveOutcome o = savePurchasePlan(m_s, plan());
    if (o.saved()) {
        newPlan();
        return true;
    }
    if (o.failedLine >= 0)
        m_grid->setCurrentCell(o.failedLine, m_grid->columnOf(kQty));
    return false;
}

void PurchasePlanWindow::quit()
{
    askAndClose(this, m_s.prompt);
}

void PurchasePlanWindow::print()
{
    const QString code = m_list->selectedCode();
    if (!code.isEmpty())
        showReportPreview(this, m_s, u"采购单"_s, code);
}

void PurchasePlanWindow::openPlan(const QString& code)
{
    if (code.isEmpty())
        return;
    const auto p = openPurchasePlan(m_s, code);
    if (!p)
        return;
    m_opened = p->code;
    m_code->setText(p->code);
    m_name->setText(p->name);
    m_jhr->setText(p->jhr);
    m_note->setPlainText(p->note);
    m_ondate->setDate(p->ondate.isValid() ? p->ondate : m_s.clock.today());
    m_dhdate->setDate(p->dhdate.isValid() ? p->dhdate : m_s.clock.today());
    m_tx->setChecked(p->tx);
    setSupplier(p->zygys, p->gysid);
    plangrid::fill(*m_grid, p->lines, kQty);
    updateTotal();
}

void PurchasePlanWindow::voidPlan(const QString& code)
{
    if (!code.isEmpty() && voidPurchasePlan(m_s, code))
        newPlan();
}

void PurchasePlanWindow::deletePlan(const QString& code)
{
    if (!code.isEmpty() && deletePurchasePlan(m_s, code))
        newPlan();
}

void PurchasePlanWindow::updateTotal()
{
    m_total->setText(numfmt::total(planTotal(plangrid::lines(*m_grid, kQty))));
}

} // namespace clgl
