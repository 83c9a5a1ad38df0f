/*
 * Builds the project overview window: a header row with refresh and print buttons, and a scroll
 * area holding a three-column grid of six framed parts. refresh() reads a Dashboard from
 * projectDashboard, and build() deletes the old grid and creates each part again from those
 * figures. A figure that is absent means the operator may not see that part, and one that is
 * present but has nothing to show gets a different note. Either way the frame shows a note instead
 * of a chart, and its export button is disabled. Export finds parts again by object name, while
 * painting and printing use the whole grid widget.
 */
#include "ui/analysis/DashboardWindow.h"

#include "session/SeatOptions.h"
#include "session/Session.h"
#include "ui/analysis/ChartWidgets.h"
#include "ui/widgets/DialogFileChooser.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/NumberFormat.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QValueAxis>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// Text for the warning column of a stock colour; StockColour::None gives an empty string.
QString warningText(StockColour c)
{
    switch (c) {
    case StockColour::Red:
        return u"超过最高库存"_s;
    case StockColour::Green:
        return u"超过计划库存"_s;
    case StockColour::Yellow:
        return u"低于最低库存"_s;
    case StockColour::None:
        break;
    }
    return {};
}

} // namespace

DashboardWindow::DashboardWindow(Session& s, std::function<void(const QString&)> open, QWidget* parent)
    : QWidget(parent)
    , m_s(s)
    , m_open(std::move(open))
{
    setObjectName(u"FrmGCGL"_s);
    setWindowTitle(u"工程概览"_s);
    auto* refreshButton = new QPushButton(u"刷新"_s, this);
    refreshButton->setObjectName(u"refreshOverview"_s);
    auto* printButton = new QPushButton(u"打印"_s, this);
    printButton->setObjectName(u"printOverview"_s);
    printButton->setToolTip(u"把工程概览打印在一页上"_s);
    connectGuarded(refreshButton, &QPushButton::clicked, this, m_s.prompt, [this] { refresh(); });
    connectGuarded(printButton, &QPushButton::clicked, this, m_s.prompt, [this] { print(); });
    auto* top = new QHBoxLayout;
    auto* heading =
        new QLabel(m_s.project.name.isEmpty() ? u"工程概览"_s : u"工程概览: %1"_s.arg(m_s.project.name), this);
    heading->setStyleSheet(u"font-weight: bold; font-size: 14pt;"_s);
    top->addWidget(heading, 1);
    auto* atOpening = new QCheckBox(u"打开工程时显示工程概览"_s, this);
    atOpening->setObjectName(u"overviewAtOpening"_s);
    atOpening->setChecked(overviewAtOpening(m_s.home));
    // Each toggle stores the choice at once through setOverviewAtOpening with the session's home.
    connect(atOpening, &QCheckBox::toggled, this, [this](bool on) { setOverviewAtOpening(m_s.home, on); });
    top->addWidget(atOpening);
    top->addWidget(refreshButton);
    top->addWidget(printButton);

    // m_area holds only the grid, so painting and printing leave out the header row.
    m_area = new QWidget;
    m_grid = new QGridLayout(m_area);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_area);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(scroll, 1);
    resize(1240, 760);
    // The first build happens here, so the window opens already filled.
    refresh();
}

void DashboardWindow::refresh()
{
    // Reads all figures again before rebuilding; build() on its own would reuse m_figures.
    m_figures = projectDashboard(m_s);
    build();
}

// Wraps a part in a group box named "part-" plus key, the name part() looks up. A null body puts
// the empty text in a centred label with the same minimum size as the warning table. A non-null
// body is reparented into the box. The open button hands key to m_open, and the export button asks
// for a file in the home directory named after the title.
QWidget* DashboardWindow::frame(const QString& key, const QString& title, QWidget* body, const QString& empty)
{
    auto* box = new QGroupBox(title, m_area);
    box->setObjectName(u"part-"_s + key);
    auto* v = new QVBoxLayout(box);
    if (!body) {
        auto* note = new QLabel(empty, box);
        note->setObjectName(u"note"_s);
        note->setAlignment(Qt::AlignCenter);
        note->setMinimumSize(380, 250);
        v->addWidget(note, 1);
    } else {
        body->setParent(box);
        v->addWidget(body, 1);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* open = new QPushButton(u"查看明细"_s, box);
    open->setObjectName(u"open"_s);
    open->setToolTip(u"打开列出本项明细的窗口"_s);
    connectGuarded(open, &QPushButton::clicked, this, m_s.prompt, [this, key] { m_open(key); });
    auto* save = new QPushButton(u"导出图片"_s, box);
    save->setObjectName(u"exportPicture"_s);
    save->setToolTip(u"把本项图表保存为 PNG 图片"_s);
    connectGuarded(save, &QPushButton::clicked, this, m_s.prompt, [this, key, title] {
        const QString file =
            fileChooser().saveFile(u"导出图片"_s, QDir(m_s.home).filePath(title + u".png"_s), u"PNG 图片 (*.png)"_s);
        if (!file.isEmpty())
            exportPart(key, file);
    });
    // There is nothing to export when the part shows only a note.
    save->setEnabled(body != nullptr);
    buttons->addWidget(open);
    buttons->addWidget(save);
    v->addLayout(buttons);
    return box;
}

void DashboardWindow::build()
{
    // Deletes every frame of the previous build along with its layout item, so widgets returned
    // earlier by part() no longer exist after a refresh.
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const Dashboard& d = m_figures;
    const QString noRight = u"没有查看本项的权限"_s;
    // Fills three columns row by row. For example, part 4 goes to row 1, column 1 and part 5 to
    // row 1, column 2.
    auto place = [this](QWidget* w, int n) { m_grid->addWidget(w, n / 3, n % 3); };

    QWidget* stock = nullptr;
    if (d.stockByCategory && !d.stockByCategory->empty()) {
        auto* chart = new QChart;
        auto* pie = new QPieSeries;
        for (const DashboardSlice& sl : *d.stockByCategory)
            pie->append(u"%1 ￥%2"_s.arg(sl.label, numfmt::money(sl.value)), sl.value);
        chart->addSeries(pie);
        chart->legend()->setAlignment(Qt::AlignRight);
        chart->setTitle(u"库存金额合计 ￥%1"_s.arg(numfmt::money(d.stockValue)));
        stock = chartView(chart);
        static_cast<QChartView*>(stock)->chart()->legend()->setAlignment(Qt::AlignRight);
    }
    // A null stockByCategory gives the no-right note; an empty one gives the no-stock note.
    place(frame(dashboard::kStock, u"库存金额(按材料分类)"_s, stock, d.stockByCategory ? u"本工程暂无库存"_s : noRight),
          0);

    QWidget* months = nullptr;
    if (d.months) {
        QStringList labels;
        QList<qreal> in, out;
        bool any = false;
        for (const DashboardMonth& m : *d.months) {
            // Short enough to stand under a bar; January names its year.
            labels << (m.month.month() == 1 ? m.month.toString(u"yy年M月"_s) : m.month.toString(u"M月"_s));
            in << m.receipts;
            out << m.issues;
            // The chart is drawn only if some month has a non-zero receipt or issue; when every
            // month is zero, the frame shows the note instead.
            any = any || m.receipts != 0 || m.issues != 0;
        }
        if (any)
            months = barChart(labels, {{u"入库金额"_s, in}, {u"出库金额"_s, out}}, false);
    }
    place(frame(dashboard::kMonths, u"近十二个月入库与出库金额"_s, months,
                d.months ? u"近十二个月没有入库和出库"_s : noRight),
          1);

    QWidget* budget = nullptr;
    if (d.budget && !d.budget->empty()) {
        QStringList labels;
        QList<qreal> planned, purchased, arrived;
        // The budget lines are handed to the horizontal chart in the reverse of their order in
        // d.budget.
        for (auto i = d.budget->rbegin(); i != d.budget->rend(); ++i) {
            labels << i->label;
            planned << i->planned;
            purchased << i->purchased;
            arrived << i->arrived;
        }
        budget =
            barChart(labels, {{u"预算数量"_s, planned}, {u"采购数量"_s, purchased}, {u"到货数量"_s, arrived}}, true);
    }
    place(frame(dashboard::kBudget, u"预算执行(预算金额最大的材料)"_s, budget,
                d.budget ? u"本工程暂无预算计划"_s : noRight),
          2);

    // A one-series horizontal bar chart of slices, in reverse order like the budget lines; used
    // for the owed amounts and for the rental quantities not returned.
    auto slices = [](const std::vector<DashboardSlice>& v, const QString& name) -> QWidget* {
        QStringList labels;
        QList<qreal> values;
        for (auto i = v.rbegin(); i != v.rend(); ++i) {
            labels << i->label;
            values << i->value;
        }
        return barChart(labels, {{name, values}}, true);
    };
    QWidget* owed = d.owed && !d.owed->empty() ? slices(*d.owed, u"欠款金额"_s) : nullptr;
    place(frame(dashboard::kOwed, u"欠款最多的供应商"_s, owed, d.owed ? u"本工程没有欠供应商的款项"_s : noRight), 3);

    QWidget* warnings = nullptr;
    if (d.warnings && !d.warnings->empty()) {
        // One row per warning and five columns, none of them editable.
        auto* t = new QTableWidget(int(d.warnings->size()), 5);
        t->setHorizontalHeaderLabels({u"材料名称"_s, u"规格型号"_s, u"单位"_s, u"库存数量"_s, u"预警"_s});
        t->verticalHeader()->hide();
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        for (int r = 0; r < int(d.warnings->size()); ++r) {
            const DashboardWarning& w = (*d.warnings)[size_t(r)];
            const QStringList cells = {w.name, w.spec, w.unit, numfmt::quantity(w.kcsl), warningText(w.colour)};
            for (int c = 0; c < cells.size(); ++c) {
                auto* item = new QTableWidgetItem(cells[c]);
                // Only the stock quantity column is aligned as a number.
                if (c == 3)
                    numfmt::alignNumber(item);
                t->setItem(r, c, item);
            }
        }
        t->resizeColumnsToContents();
        t->horizontalHeader()->setStretchLastSection(true);
        t->setMinimumSize(380, 250);
        warnings = t;
    }
    place(frame(dashboard::kLevels, u"库存预警"_s, warnings, d.warnings ? u"没有超出库存计划的材料"_s : noRight), 4);

    QWidget* rental = d.rentalOut && !d.rentalOut->empty() ? slices(*d.rentalOut, u"未还数量"_s) : nullptr;
    place(frame(dashboard::kRental, u"租赁未还"_s, rental, d.rentalOut ? u"没有未归还的租赁材料"_s : noRight), 5);
}

QWidget* DashboardWindow::part(const QString& key) const
{
    // Searches the descendants of m_area by object name; a key with no frame gives null.
    return m_area->findChild<QWidget*>(u"part-"_s + key);
}

bool DashboardWindow::exportPart(const QString& key, const QString& file)
{
    QWidget* p = part(key);
    // Returns false without calling saveWidgetPicture when the key has no part.
    return p && saveWidgetPicture(m_s, p, file);
}

void DashboardWindow::paintOverview(QPagedPaintDevice& device)
{
    // Paints m_area, the whole grid of parts, onto one page.
    paintWidgetOnPage(m_area, device);
}

void DashboardWindow::print()
{
    printWidget(m_area, u"工程概览"_s);
}

} // namespace clgl
