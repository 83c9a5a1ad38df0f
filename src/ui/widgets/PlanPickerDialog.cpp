#include "ui/widgets/PlanPickerDialog.h"

#include "ui/widgets/NumberFormat.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// A null value gives an empty cell rather than a formatted zero; money selects money formatting
// over quantity formatting.
QTableWidgetItem* numberItem(const QVariant& v, bool money)
{
    auto* it = new QTableWidgetItem(
        v.isNull() ? QString() : (money ? numfmt::money(v.toDouble()) : numfmt::quantity(v.toDouble())));
    numfmt::alignNumber(it);
    return it;
}
} // namespace

PlanPickerDialog::PlanPickerDialog(Session& s, PlanPickerMode mode, QWidget* parent)
    : QDialog(parent)
{
    const bool budget = mode == PlanPickerMode::Budget;
    setObjectName(u"frmyslb"_s);
    setWindowTitle(planPickerCaption(mode));
    // Kept after the table is filled because both choose handlers index it by table row.
    m_rows = planPickerRows(s, mode);
    const QStringList captions =
        budget
            ? QStringList{u"预算号"_s, u"预算名称"_s, u"编制日期"_s, u"材料名称"_s, u"规格"_s,   u"单位"_s, u"计划量"_s,
                          u"计划价"_s, u"金额"_s,     u"备注"_s,     u"编制人"_s,   u"操作员"_s, u"序号"_s}
            : QStringList{u"计划号"_s, u"计划名称"_s,   u"编制日期"_s, u"材料名称"_s, u"规格"_s,
                          u"单位"_s,   u"主要供应商"_s, u"计划数量"_s, u"到货数量"_s, u"备注"_s,
                          u"计划人"_s, u"操作员"_s,     u"序号"_s};
    // Sized up front so every setItem below lands in an existing cell; both caption lists have 13
    // entries, matching the 13 items set per row.
    m_table = new QTableWidget(int(m_rows.size()), int(captions.size()), this);
    m_table->setHorizontalHeaderLabels(captions);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->setVisible(false);
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const PlanPickerRow& p = m_rows[size_t(r)];
        // The plan's own values only on its first line, as merged cells read.
        const bool first = r == 0 || m_rows[size_t(r - 1)].code != p.code;
        auto planText = [&](const QString& t) { return new QTableWidgetItem(first ? t : QString()); };
        int c = 0;
        m_table->setItem(r, c++, planText(p.code));
        m_table->setItem(r, c++, planText(p.name));
        m_table->setItem(r, c++, planText(p.ondate.toString(u"yyyy-M-d"_s)));
        m_table->setItem(r, c++, new QTableWidgetItem(p.mc));
        m_table->setItem(r, c++, new QTableWidgetItem(p.spec));
        m_table->setItem(r, c++, new QTableWidgetItem(p.dw));
        // Budget rows fill quantity, price and amount here; purchase rows fill supplier, quantity
        // and arrived. Both give the same column count.
        if (budget) {
            m_table->setItem(r, c++, numberItem(p.quantity, false));
            m_table->setItem(r, c++, numberItem(p.price, true));
            m_table->setItem(r, c++, numberItem(p.amount, true));
        } else {
            m_table->setItem(r, c++, new QTableWidgetItem(p.supplier));
            m_table->setItem(r, c++, numberItem(p.quantity, false));
            m_table->setItem(r, c++, numberItem(p.arrived, false));
        }
        m_table->setItem(r, c++, planText(p.note));
        m_table->setItem(r, c++, planText(p.author));
        m_table->setItem(r, c++, planText(p.czy));
        m_table->setItem(r, c++, new QTableWidgetItem(QString::number(p.line)));
    }
    m_table->resizeColumnsToContents();
    // Sorting is left at Qt's default (off), so the clicked row index still matches m_rows.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { chooseLine(row); });

    auto* hint = new QLabel(u"双击导入选定材料,点击\"确定\"按钮可整单导入"_s, this);
    auto* ok = new QPushButton(u"确定"_s, this);
    ok->setToolTip(u"确定"_s);
    auto* cancel = new QPushButton(u"取消"_s, this);
    cancel->setToolTip(u"取消"_s);
    connect(ok, &QPushButton::clicked, this, &PlanPickerDialog::chooseWholePlan);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(hint, 1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    resize(900, 560);
}

void PlanPickerDialog::chooseLine(int row)
{
    // Rejects indices outside m_rows, such as -1, without closing the dialog.
    if (row < 0 || row >= int(m_rows.size()))
        return;
    m_choice = {m_rows[size_t(row)].code, m_rows[size_t(row)].line};
    accept();
}

void PlanPickerDialog::chooseWholePlan()
{
    // currentRow is -1 when no row is current; "确定" then does nothing and the dialog stays open.
    const int row = m_table->currentRow();
    if (row < 0 || row >= int(m_rows.size()))
        return;
    m_choice = {m_rows[size_t(row)].code, 0};
    accept();
}

PlanChoice PlanPickerDialog::pick(Session& s, PlanPickerMode mode, QWidget* parent)
{
    PlanPickerDialog d(s, mode, parent);
    // Cancel, Escape or closing the window all yield a default PlanChoice.
    if (d.exec() != QDialog::Accepted)
        return {};
    return d.choice();
}

} // namespace clgl
