/*
 * Builds the ledger dialog for one material: a summary grid filled once from the MaterialLedger, a
 * row of radio buttons and an optional date period that narrow the movements grid, and buttons for
 * the stock chart, the print preview and closing. The constructor opens the ledger once and keeps
 * the outcome in m_opened; when it failed, refresh and print return at once and the summary is
 * never filled. Every change of filter, period checkbox or date (in period mode) ends in refresh,
 * which rebuilds the movement columns for the current filter and reloads the rows with the current
 * period.
 */
#include "ui/analysis/LedgerDialog.h"

#include "analysis/AnalysisCharts.h"
#include "ui/analysis/ChartWidgets.h"

#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include "reports/Report.h"
#include "session/Session.h"
#include "ui/analysis/AnalysisWidgets.h"
#include "ui/analysis/ResultTableModel.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/ReportPreview.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// Picks the cell format from the field name alone. "ondate" is a Date, the money list is checked
// before the quantity list, and any field in neither list (for example "clmc") stays Text. The
// summary columns and every column set that refresh builds for the movements use it.
CellFormat formatOf(const QString& field)
{
    static const QStringList money = {u"dj"_s, u"kcje"_s};
    static const QStringList quantities = {u"sl"_s,   u"jcsl"_s, u"ccsl"_s, u"fcsl"_s,
                                           u"dbrc"_s, u"dbck"_s, u"thsl"_s, u"kcsl"_s};
    if (field == u"ondate"_s)
        return CellFormat::Date;
    if (money.contains(field))
        return CellFormat::Money;
    return quantities.contains(field) ? CellFormat::Quantity : CellFormat::Text;
}

} // namespace

LedgerDialog::LedgerDialog(Session& s, const QString& clid, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
    , m_ledger(s, clid)
{
    setObjectName(u"FrmCLLS"_s);
    setWindowTitle(u"指定材料流水帐"_s);
    auto* heading = new QLabel(u"指定材料流水帐"_s);
    heading->setStyleSheet(u"font-size: 18px; font-weight: bold;"_s);
    heading->setAlignment(Qt::AlignCenter);

    m_summary = new ResultTableModel(this);
    // sf and sc are paired by index, so both lists must keep the same length and order; the loop
    // runs over the size of sf and reads sc at the same index.
    const QStringList sf = {u"clmc"_s, u"dj"_s,   u"dw"_s,   u"gg"_s,   u"jcsl"_s, u"ccsl"_s,
                            u"fcsl"_s, u"dbrc"_s, u"dbck"_s, u"thsl"_s, u"kcsl"_s, u"kcje"_s};
    const QStringList sc = {u"材料名称"_s, u"平均单价"_s, u"单位"_s,     u"规格"_s,     u"进仓数量"_s, u"出仓数量"_s,
                            u"返仓数量"_s, u"调拨入库"_s, u"调拨出库"_s, u"退货数量"_s, u"库存数量"_s, u"库存金额"_s};
    std::vector<ResultColumn> cols;
    for (int i = 0; i < sf.size(); ++i)
        cols.push_back({sf[i], sc[i], formatOf(sf[i])});
    m_summary->setColumns(cols);
    auto* summaryView = resultView(m_summary, this);
    // The summary grid is capped in height so that the movements grid below, added with stretch 1,
    // takes the remaining space.
    summaryView->setMaximumHeight(60);

    auto* frame = new QGroupBox;
    auto* fl = new QHBoxLayout(frame);
    const QStringList names = {u"查所有流水"_s, u"查进仓流水"_s, u"查出仓流水"_s,
                               u"查返仓流水"_s, u"查调拨流水"_s, u"查退货流水"_s};
    for (int i = 0; i < names.size(); ++i) {
        auto* b = new QRadioButton(names[i]);
        m_options << b;
        fl->addWidget(b);
        // Button i passes LedgerFilter(i), and narrow indexes m_options by int(f), so the order of
        // names must match the order of LedgerFilter's values.
        connectGuarded(b, &QRadioButton::clicked, this, m_s.prompt, [this, i] { narrow(LedgerFilter(i)); });
    }
    m_options[0]->setChecked(true);
    m_byPeriod = new QCheckBox(u"按操作时间段"_s);
    m_from = new QDateEdit(s.clock.today());
    m_to = new QDateEdit(s.clock.today());
    for (QDateEdit* d : {m_from, m_to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(u"yyyy-M-d"_s);
        // The date editors start disabled and only count while m_byPeriod is checked; the toggled
        // handler below enables or disables them.
        d->setEnabled(false);
        // A date change only refreshes in period mode, so editing dates with the box unchecked
        // runs no query.
        connectGuarded(d, &QDateEdit::dateChanged, this, m_s.prompt, [this] {
            if (m_byPeriod->isChecked())
                refresh();
        });
    }
    // Toggling refreshes in both directions: switching on applies the period, switching off drops
    // it.
    connectGuarded(m_byPeriod, &QCheckBox::toggled, this, m_s.prompt, [this](bool on) {
        m_from->setEnabled(on);
        m_to->setEnabled(on);
        refresh();
    });
    fl->addSpacing(12);
    fl->addWidget(m_byPeriod);
    fl->addWidget(new QLabel(u"起始日期"_s));
    fl->addWidget(m_from);
    fl->addWidget(new QLabel(u"截止日期"_s));
    fl->addWidget(m_to);
    fl->addStretch(1);

    m_moves = new ResultTableModel(this);
    auto* movesView = resultView(m_moves, this);

    auto* chartButton = new QPushButton(u"库存曲线"_s);
    chartButton->setToolTip(u"本材料的库存数量随日期的变化"_s);
    connectGuarded(chartButton, &QPushButton::clicked, this, m_s.prompt, &LedgerDialog::showChart);
    auto* printButton = new QPushButton(u"打印预览"_s);
    auto* quitButton = new QPushButton(u"退 出"_s);
    connectGuarded(printButton, &QPushButton::clicked, this, m_s.prompt, &LedgerDialog::print);
    connectGuarded(quitButton, &QPushButton::clicked, this, m_s.prompt, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(chartButton);
    buttons->addWidget(printButton);
    buttons->addWidget(quitButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(summaryView);
    layout->addWidget(frame);
    layout->addWidget(movesView, 1);
    layout->addLayout(buttons);
    resize(1180, 560);

    // The ledger is opened only after every widget exists, because refresh reads the filter and
    // period widgets. When open fails the grids stay empty, and callers check opened() before
    // exec, as StockQueryWindow::openLedger does.
    m_opened = m_ledger.open();
    if (m_opened) {
        m_summary->setTable(m_ledger.summary());
        refresh();
    }
}

void LedgerDialog::narrow(LedgerFilter f)
{
    m_filter = f;
    // setChecked does not emit clicked, so a call from code checks the matching button without
    // re-entering narrow through the click handler.
    if (!m_options[int(f)]->isChecked())
        m_options[int(f)]->setChecked(true);
    refresh();
}

void LedgerDialog::setPeriod(bool on, const QDate& from, const QDate& to)
{
    // Invalid (default) dates leave the editors unchanged, so setPeriod(true) alone switches
    // period mode on with the dates already shown.
    if (from.isValid())
        m_from->setDate(from);
    if (to.isValid())
        m_to->setDate(to);
    m_byPeriod->setChecked(on);
    // setChecked only emits toggled when the state actually changes, so this refresh makes sure
    // the grid reflects the new dates even when the checkbox was already in the requested state.
    refresh();
}

// Columns are set before the table because each filter has its own field list. setColumns maps the
// new fields against the old table, and setTable then maps them again against the new rows.
void LedgerDialog::refresh()
{
    if (!m_opened)
        return;
    // No period means the movements are not limited by date; with the box checked, the pair is
    // taken exactly as the editors show it.
    std::optional<std::pair<QDate, QDate>> period;
    if (m_byPeriod->isChecked())
        period = std::pair{m_from->date(), m_to->date()};
    const QStringList fields = MaterialLedger::fields(m_filter);
    const QStringList captions = MaterialLedger::captions(m_filter);
    std::vector<ResultColumn> cols;
    for (int i = 0; i < fields.size(); ++i)
        cols.push_back({fields[i], captions[i], formatOf(fields[i])});
    m_moves->setColumns(cols);
    m_moves->setTable(m_ledger.movements(m_filter, period));
}

void LedgerDialog::print()
{
    // The report table must be filled before the preview opens. The report key depends only on
    // whether period mode is on, not on the filter, and the dates are passed only in period mode.
    if (!m_opened || !m_ledger.fillReportTable())
        return;
    ReportRequest r;
    const bool period = m_byPeriod->isChecked();
    r.key = MaterialLedger::reportName(period);
    if (period) {
        r.date1 = m_from->date();
        r.date2 = m_to->date();
    }
    showReportPreview(this, m_s, r);
}

void LedgerDialog::showChart()
{
    // A nullopt from stockOverTime leaves without a dialog. An empty vector still opens a chart,
    // with no points and no explicit axis ranges.
    const std::optional<std::vector<StockPoint>> points = stockOverTime(m_s, m_ledger.clid());
    if (!points)
        return;
    auto* series = new QLineSeries;
    series->setName(u"库存数量"_s);
    series->setPointsVisible(true);
    // Each day is plotted at noon local time, so a point sits in the middle of its day between the
    // midnight and 23:59 bounds of the date axis.
    auto at = [](const QDate& d) { return double(QDateTime(d, QTime(12, 0)).toMSecsSinceEpoch()); };
    for (const StockPoint& p : *points)
        series->append(at(p.day), p.stock);
    // The last stock holds until today, so even a single movement draws a line.
    const QDate today = m_s.clock.today();
    if (!points->empty() && points->back().day < today)
        series->append(at(today), points->back().stock);
    auto* chart = new QChart;
    chart->addSeries(series);
    auto* days = new QDateTimeAxis;
    days->setFormat(u"yyyy-MM-dd"_s);
    days->setLabelsAngle(-45);
    auto* values = new QValueAxis;
    chart->addAxis(days, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(days);
    series->attachAxis(values);
    // Explicit ranges: a ledger of one day or one quantity still has axes to show.
    if (!points->empty()) {
        const QDate first = points->front().day;
        // The axis runs from midnight of the first day to 23:59 of today. When the first point is
        // today or later, it runs to the day after the first instead, so the range always spans at
        // least two calendar days.
        days->setRange(QDateTime(first, QTime(0, 0)), QDateTime(std::max(today, first.addDays(1)), QTime(23, 59)));
        // low and high start at 0, so the value axis always includes zero. Stocks 5 and 8 give
        // 0..8, stocks -2 and 3 give -2..3, and a single stock of 0 gives 0..1 through the high >
        // low test.
        double low = 0, high = 0;
        for (const StockPoint& p : *points) {
            low = std::min(low, p.stock);
            high = std::max(high, p.stock);
        }
        values->setRange(low, high > low ? high : low + 1);
    }
    values->applyNiceNumbers();
    chart->legend()->hide();
    ChartDialog d(m_s, u"库存曲线"_s, chartView(chart), this);
    // When chartDialogHook returns a callable, it receives the dialog and exec is not run;
    // otherwise the chart is shown modally.
    chartDialogHook() ? chartDialogHook()(d) : void(d.exec());
}

} // namespace clgl
