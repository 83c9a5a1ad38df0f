/*
 * Shows each budget line of the open project against its purchase plan and arrivals, in a
 * read-only table. The constructor only builds the layout, so the table stays empty until "确定"
 * runs runQuery. runQuery fetches rows from budgetExecution, which can return no value. Plan-level
 * columns are written only on the first row of each run of the same plan code. Numeric columns are
 * formatted and aligned through numfmt.
 */
#include "ui/plans/BudgetExecutionDialog.h"

#include "plans/BudgetPlan.h"
#include "session/Session.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/NumberFormat.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

BudgetExecutionDialog::BudgetExecutionDialog(Session& s, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
{
    setObjectName(u"frmyscx"_s);
    setWindowTitle(u"预算执行情况一览"_s);
    auto* heading = new QLabel(u"预算计划执行情况"_s, this);
    heading->setAlignment(Qt::AlignCenter);
    QFont f = heading->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    heading->setFont(f);
    const QStringList captions = {u"编制日期"_s, u"预算单号"_s, u"预算名称"_s, u"材料名称"_s, u"材料规格"_s,
                                  u"记账单位"_s, u"计划数量"_s, u"计划单价"_s, u"计划金额"_s, u"采购计划"_s,
                                  u"到货数量"_s, u"剩余数量"_s, u"备注"_s,     u"编制人"_s};
    m_table = new QTableWidget(0, int(captions.size()), this);
    m_table->setHorizontalHeaderLabels(captions);
    // Cells cannot be edited; the table only displays results.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->setVisible(false);
    auto* ok = new QPushButton(u"确定"_s, this);
    auto* cancel = new QPushButton(u"取消"_s, this);
    connectGuarded(ok, &QPushButton::clicked, this, m_s.prompt, &BudgetExecutionDialog::runQuery);
    connectGuarded(cancel, &QPushButton::clicked, this, m_s.prompt, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    resize(1100, 520);
}

bool BudgetExecutionDialog::runQuery()
{
    const auto rows = budgetExecution(m_s);
    // The table is emptied before the result is checked, so a refused query leaves no stale rows.
    m_table->setRowCount(0);
    if (!rows)
        return false;
    m_table->setRowCount(int(rows->size()));
    for (int r = 0; r < int(rows->size()); ++r) {
        const BudgetExecutionRow& e = (*rows)[size_t(r)];
        // A row starts a new plan when its code differs from the row before. For codes A, A, B,
        // rows 0 and 2 show the plan columns and row 1 leaves them blank. This depends on rows of
        // one code arriving next to each other.
        const bool first = r == 0 || (*rows)[size_t(r - 1)].code != e.code;
        // Used for the plan-level columns (date, code, name, note, author), which are blank on
        // follow-on rows.
        auto plan = [&](const QString& t) { return new QTableWidgetItem(first ? t : QString()); };
        auto number = [](const QString& t) {
            auto* it = new QTableWidgetItem(t);
            // numfmt::alignNumber sets the numeric alignment for each number cell.
            numfmt::alignNumber(it);
            return it;
        };
        // The 14 items match the 14 captions in order; adding a column means changing both lists
        // together.
        const std::vector<QTableWidgetItem*> items = {plan(e.ondate.toString(u"yyyy-M-d"_s)),
                                                      plan(e.code),
                                                      plan(e.name),
                                                      new QTableWidgetItem(e.mc),
                                                      new QTableWidgetItem(e.spec),
                                                      new QTableWidgetItem(e.dw),
                                                      number(numfmt::quantity(e.jhl)),
                                                      number(numfmt::money(e.jhdj)),
                                                      number(numfmt::money(e.jhje)),
                                                      number(numfmt::quantity(e.jhcg)),
                                                      number(numfmt::quantity(e.dhsl)),
                                                      number(numfmt::quantity(e.sysl)),
                                                      plan(e.note),
                                                      plan(e.bzr)};
        for (int c = 0; c < int(items.size()); ++c)
            m_table->setItem(r, c, items[size_t(c)]);
    }
    // Column widths are refitted to the new contents after each query.
    m_table->resizeColumnsToContents();
    return true;
}

} // namespace clgl
