/*
 * Shows the rows movementDetail returns for the period between the two date edits. For each
 * inspection line it gives the price, arrival date, received, booked and issued quantities and
 * amounts, and the balance. query rebuilds the table. Export and print act only when the table
 * holds rows, and export goes through the action GridExport installed on the table. quit closes
 * the hosting MDI sub-window when there is one.
 */
#include "ui/siterecords/MovementDetailWindow.h"

#include "session/Session.h"
#include "ui/widgets/GridExport.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/NumberFormat.h"
#include "ui/widgets/ReportPreview.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

MovementDetailWindow::MovementDetailWindow(Session& s, QWidget* parent)
    : QWidget(parent)
    , m_s(s)
{
    setObjectName(u"FrmDTMX"_s);
    setWindowTitle(u"材料动态明细表"_s);
    auto* heading = new QLabel(u"材料动态明细表"_s, this);
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet(u"font-size: 16pt; font-weight: bold"_s);

    // Both date edits start at the session clock's today, so the first query covers that one day.
    auto dateEdit = [this] {
        auto* d = new QDateEdit(m_s.clock.today(), this);
        d->setCalendarPopup(true);
        d->setDisplayFormat(u"yyyy-M-d"_s);
        return d;
    };
    m_from = dateEdit();
    m_to = dateEdit();
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(u"查询起始日期:"_s, this));
    top->addWidget(m_from);
    top->addWidget(new QLabel(u"查询截止日期:"_s, this));
    top->addWidget(m_to);
    // Each caption is paired with the member function it runs, and every button is wired the same
    // way in the loop below.
    const std::pair<QString, void (MovementDetailWindow::*)()> buttons[] = {
        {u"确定"_s, &MovementDetailWindow::query},
        {u"导出EXCEL"_s, &MovementDetailWindow::exportGrid},
        {u"打印预览"_s, &MovementDetailWindow::print},
        {u"取消"_s, &MovementDetailWindow::quit}};
    for (const auto& [caption, action] : buttons) {
        auto* b = new QPushButton(caption, this);
        connectGuarded(b, &QPushButton::clicked, this, m_s.prompt, action);
        top->addWidget(b);
    }
    top->addStretch();

    static const QStringList captions = {u""_s,         u"点验单号"_s, u"材料名称"_s, u"规格"_s,     u"单位"_s,
                                         u"单价"_s,     u"到货日期"_s, u"本期收入"_s, u"实际金额"_s, u"入账金额"_s,
                                         u"本期支出"_s, u"支出金额"_s, u"本期结余"_s};
    m_table = new QTableWidget(0, int(captions.size()), this);
    m_table->setHorizontalHeaderLabels(captions);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->setVisible(false);
    // Column 0 has an empty caption, and query never fills it.
    m_table->setColumnWidth(0, 16);
    m_export = GridExport::install(m_table, m_s);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(top);
    layout->addWidget(m_table, 1);
    resize(1100, 600);
}

void MovementDetailWindow::query()
{
    guard(m_s.prompt, [this] {
        const auto rows = movementDetail(m_s, m_from->date(), m_to->date());
        // A failed query returns before the table is cleared, so the previous rows stay.
        if (!rows)
            return;
        m_table->setRowCount(0);
        m_table->setRowCount(int(rows->size()));
        // money selects the money format for amounts, otherwise the quantity format is used;
        // numfmt::alignNumber then sets the cell's alignment.
        auto number = [](double v, bool money) {
            auto* it = new QTableWidgetItem(money ? numfmt::money(v) : numfmt::quantity(v));
            numfmt::alignNumber(it);
            return it;
        };
        for (int r = 0; r < int(rows->size()); ++r) {
            const MovementRow& m = (*rows)[size_t(r)];
            // Equal adjacent inspection numbers show once.
            const bool sameAsAbove = r > 0 && (*rows)[size_t(r - 1)].code == m.code;
            m_table->setItem(r, 1, new QTableWidgetItem(sameAsAbove ? QString() : m.code));
            m_table->setItem(r, 2, new QTableWidgetItem(m.clmc));
            m_table->setItem(r, 3, new QTableWidgetItem(m.spec));
            m_table->setItem(r, 4, new QTableWidgetItem(m.dw));
            m_table->setItem(r, 5, number(m.dj, true));
            m_table->setItem(r, 6, new QTableWidgetItem(m.ondate.toString(u"yyyy-M-d"_s)));
            m_table->setItem(r, 7, number(m.dhsl, false));
            m_table->setItem(r, 8, number(m.dhje, true));
            m_table->setItem(r, 9, number(m.rzje, true));
            m_table->setItem(r, 10, number(m.zcsl, false));
            m_table->setItem(r, 11, number(m.zcje, true));
            m_table->setItem(r, 12, number(m.jw, false));
        }
        m_table->resizeColumnsToContents();
    });
}

void MovementDetailWindow::exportGrid()
{
    // An empty table gets an info message instead of an export.
    if (m_table->rowCount() == 0) {
        m_s.prompt.info(u"导出数据不能为空"_s);
        return;
    }
    m_export->trigger();
}

void MovementDetailWindow::print()
{
    // Unlike export, printing an empty table is skipped without a message.
    if (m_table->rowCount() == 0)
        return;
    guard(m_s.prompt, [this] { showReportPreview(this, m_s, u"动态明细表"_s); });
}

void MovementDetailWindow::quit()
{
    // When the widget is hosted in a QMdiSubWindow, that frame is closed; otherwise the widget
    // closes itself.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

} // namespace clgl
