#include "ui/plans/BudgetPlanWindow.h"

#include "session/Session.h"
#include "ui/plans/PlanGrid.h"
#include "ui/widgets/DocumentWindow.h"
#include "ui/widgets/EditorGrid.h"
#include "ui/widgets/GridExport.h"
#include "ui/widgets/MaterialPicker.h"
#include "ui/widgets/NumberFormat.h"
#include "ui/widgets/PlanListPanel.h"

#include <algorithm>
#include <functional>

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
const QString kQty = u"jhl"_s;
}

BudgetPlanWindow::BudgetPlanWindow(Session& s, QWidget* parent)
    : QWidget(parent)
    , m_s(s)
{
    setObjectName(u"frmysjh"_s);
    setWindowTitle(u"材料预算计划"_s);

    m_list = new PlanListPanel(
        {u"预算计划列表"_s,
         {u"按预算单号查询"_s, u"按预算名称查询"_s, u"按预算编制人查询"_s, u"按预算日期查询"_s, u"查询全部"_s},
         {u"预算单号"_s, u"单据名称"_s, u"日期"_s, u"备注"_s, u"编制人"_s, u"操作员"_s},
         {u"修改本单"_s, u"作废本单"_s, u"删除本单"_s}},
        this);
    connect(m_list, &PlanListPanel::queryRequested, this, &BudgetPlanWindow::runQuery);
    connect(m_list, &PlanListPanel::openRequested, this, &BudgetPlanWindow::openPlan);
    connect(m_list, &PlanListPanel::voidRequested, this, &BudgetPlanWindow::voidPlan);
    connect(m_list, &PlanListPanel::deleteRequested, this, &BudgetPlanWindow::deletePlan);

    auto* editor = new QGroupBox(u"材料预算计划"_s, this);
    auto* head = new QGridLayout;
    m_code = new QLabel(editor);
    m_code->setStyleSheet(u"color: blue"_s);
    m_name = new QLineEdit(editor);
    m_bzr = new QLineEdit(editor);
    m_date = new QDateEdit(editor);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(u"yyyy-M-d"_s);
    m_note = new QPlainTextEdit(editor);
    m_note->setMaximumHeight(48);
    m_total = new QLabel(editor);
    m_total->setStyleSheet(u"color: red"_s);
    head->addWidget(new QLabel(u"预算单号:"_s, editor), 0, 0);
    head->addWidget(m_code, 0, 1);
    head->addWidget(new QLabel(u"预算单名称:"_s, editor), 0, 2);
    head->addWidget(m_name, 0, 3);
    head->addWidget(new QLabel(u"编制人:"_s, editor), 1, 0);
    head->addWidget(m_bzr, 1, 1);
    head->addWidget(new QLabel(u"编制时间:"_s, editor), 1, 2);
    head->addWidget(m_date, 1, 3);
    head->addWidget(new QLabel(u"备注:"_s, editor), 2, 0);
    head->addWidget(m_note, 2, 1, 1, 3);
    head->addWidget(new QLabel(u"预算总金额:"_s, editor), 3, 2, Qt::AlignRight);
    head->addWidget(m_total, 3, 3);
    head->setColumnStretch(1, 1);
    head->setColumnStretch(3, 1);

    m_grid = new EditorGrid(editor);

    GridExport::install(m_grid, m_s);
    plangrid::setup(*m_grid, u"计划用量"_s, kQty);
    connect(m_grid, &EditorGrid::pickRequested, this, [this](int, const QString&) { pickMaterials(); });
    connect(m_grid, &EditorGrid::lineEdited, this, [this](int row, const QString& key) {
        if (key == kQty || key == plangrid::kPrice)
            plangrid::updateAmount(*m_grid, row, kQty);
        updateTotal();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const std::vector<std::pair<QString, std::function<void()>>> actions = {{u"新建"_s, [this] { newPlan(); }},
                                                                            {u"添加行"_s, [this] { addLine(); }},
                                                                            {u"删除行"_s, [this] { deleteLines(); }},
                                                                            {u"保存"_s, [this] { save(); }},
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

void BudgetPlanWindow::newPlan()
{
    m_opened.clear();
    m_name->clear();
    m_note->clear();
    m_bzr->setText(m_s.zh);
    m_date->setDate(m_s.clock.today());
    m_list->setAuthors(budgetAuthors(m_s));
    m_code->setText(plans::previewNumber(m_s, u"materys"_s));
    plangrid::fill(*m_grid, {}, kQty);
    updateTotal();
    runQuery();
}

void BudgetPlanWindow::runQuery()
{
    m_list->showPlans(budgetPlans(m_s, m_list->query()));
}

BudgetPlan BudgetPlanWindow::plan() const
{
    BudgetPlan p;
    p.code = m_opened;
    p.name = m_name->text();
    p.ondate = m_date->date();
    p.bzr = m_bzr->text();
    p.note = m_note->toPlainText();
    p.lines = plangrid::lines(*m_grid, kQty);
    return p;
}

void BudgetPlanWindow::pickMaterials()
{
    MaterialPicker::pickMany(
        m_s, PickMode::Catalogue, [this](const PickedMaterial& m) { aftersel(m); }, windowTitle());
}

void BudgetPlanWindow::aftersel(const PickedMaterial& m)
{
    if (!budgetPickAllowed(m_s, m.id, m_opened))
        return;
    plangrid::putMaterial(*m_grid, m);
}

void BudgetPlanWindow::addLine()
{
    m_grid->insertLine(std::max(0, m_grid->currentRow()));
}

void BudgetPlanWindow::deleteLines()
{
    if (!m_s.prompt.ask(u"确定要删除行吗?"_s) || m_grid->lineCount() == 0)
        return;
    const QList<QTableWidgetSelectionRange> ranges = m_grid->selectedRanges();
    int first = m_grid->currentRow();
    QList<int> rows;
    for (const auto& r : ranges) {
        for (int i = r.topRow(); i <= r.bottomRow(); ++i)
            rows << i;
    }
    if (rows.isEmpty() && first >= 0)
        rows << first;
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (int r : rows)
        m_grid->removeLine(r);
    if (!rows.isEmpty())
        m_grid->setCurrentCell(std::min(rows.last(), m_grid->lineCount() - 1), 1);
    updateTotal();
}

bool BudgetPlanWindow::save()
{
    const SaveOutcome o = saveBudgetPlan(m_s, plan());
    if (o.saved()) {
        newPlan();
        return true;
    }
    if (o.failedLine >= 0)
        m_grid->setCurrentCell(o.failedLine, m_grid->columnOf(kQty));
    return false;
}

void BudgetPlanWindow::quit()
{
    askAndClose(this, m_s.prompt);
}

void BudgetPlanWindow::openPlan(const QString& code)
{
    if (code.isEmpty())
        return;
    const auto p = openBudgetPlan(m_s, code);
    if (!p)
        return;
    m_opened = p->code;
    m_code->setText(p->code);
    m_name->setText(p->name);
    m_bzr->setText(p->bzr);
    m_note->setPlainText(p->note);
    m_date->setDate(p->ondate.isValid() ? p->ondate : m_s.clock.today());
    plangrid::fill(*m_grid, p->lines, kQty);
    updateTotal();
}

void BudgetPlanWindow::voidPlan(const QString& code)
{
    if (!code.isEmpty() && voidBudgetPlan(m_s, code))
        newPlan();
}

void BudgetPlanWindow::deletePlan(const QString& code)
{
    if (!code.isEmpty() && deleteBudgetPlan(m_s, code))
        newPlan();
}

void BudgetPlanWindow::updateTotal()
{
    m_total->setText(numfmt::total(planTotal(plangrid::lines(*m_grid, kQty))));
}

} // namespace clgl
