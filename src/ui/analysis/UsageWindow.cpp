/*
 * Builds the monthly usage window: a date range and a three-way scope (all materials, one class or
 * one material) on top, a summary grid on the left and a detail pane on the right. query() runs
 * monthlyUsage for currentQuery() and records the query and its dates. Clicking a summary row
 * calls showDetail, which uses those recorded dates and the kind combo to fetch the documents of
 * one material. print() refills the report table from the recorded query, while showChart() reads
 * the boxes afresh.
 */
#include "ui/analysis/UsageWindow.h"

#include "analysis/AnalysisCharts.h"
#include "ui/analysis/ChartWidgets.h"

#include "catalogue/ClassService.h"
#include "reports/Report.h"
#include "session/Session.h"
#include "ui/analysis/AnalysisWidgets.h"
#include "ui/analysis/ResultTableModel.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/ReportPreview.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// Chooses a detail column's display format from its field name. For example, "qrsj" is a Date,
// "sum2" is Money, "pksl" is a Quantity, and any field not listed is Text.
CellFormat detailFormat(const QString& field)
{
    if (field == u"ondate"_s || field == u"qrsj"_s)
        return CellFormat::Date;
    if (field == u"sum1"_s || field == u"sum2"_s)
        return CellFormat::Money;
    static const QStringList q = {u"sl"_s, u"pqkc"_s, u"pysl"_s, u"pksl"_s, u"phkc"_s};
    return q.contains(field) ? CellFormat::Quantity : CellFormat::Text;
}

} // namespace

UsageWindow::UsageWindow(Session& s, QWidget* parent)
    : QWidget(parent)
    , m_s(s)
{
    setObjectName(u"FrmCLSY"_s);
    setWindowTitle(u"月份材料使用情况"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* heading = new QLabel(u"材料使用情况汇总"_s);
    heading->setStyleSheet(u"font-size: 18px; font-weight: bold;"_s);
    heading->setAlignment(Qt::AlignCenter);

    m_from = new QDateEdit(s.clock.today());
    m_to = new QDateEdit(s.clock.today());
    for (QDateEdit* d : {m_from, m_to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(u"yyyy-M-d"_s);
    }
    for (const QString& t : {u"所有材料"_s, u"材料分类"_s, u"单项材料"_s})
        m_modes << new QRadioButton(t);
    m_category = new QComboBox;
    m_category->setMinimumWidth(110);
    // m_categoryIds is kept parallel to the combo's items, so a combo index finds its class id.
    for (const MaterialClass& c : materialClasses(s)) {
        m_category->addItem(c.mc);
        m_categoryIds << c.id;
    }
    // No class is preselected; currentQuery() sets flbh only once one is chosen.
    m_category->setCurrentIndex(-1);
    m_materialEdit = new QLineEdit;
    m_material = new MaterialBox(s, m_materialEdit, this);
    auto enable = [this] {
        m_category->setEnabled(m_modes[1]->isChecked());
        m_materialEdit->setEnabled(m_modes[2]->isChecked());
    };
    for (QRadioButton* b : m_modes)
        connectGuarded(b, &QRadioButton::toggled, this, m_s.prompt, enable);
    // Ticking "所有材料" emits toggled, which runs enable; the explicit call below sets the states
    // whatever fired.
    m_modes[0]->setChecked(true);
    enable();

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(u"起始日期"_s));
    top->addWidget(m_from);
    top->addWidget(new QLabel(u"截止日期"_s));
    top->addWidget(m_to);
    top->addSpacing(12);
    top->addWidget(m_modes[0]);
    top->addWidget(m_modes[1]);
    top->addWidget(m_category);
    top->addWidget(m_modes[2]);
    top->addWidget(m_materialEdit, 1);
    const std::vector<std::pair<QString, void (UsageWindow::*)()>> actions = {
        {u"确定"_s, nullptr},
        {u"导出EXCEL"_s, &UsageWindow::exportExcel},
        {u"图表"_s, &UsageWindow::showChart},
        {u"打印预览"_s, &UsageWindow::print},
        {u"取消"_s, &UsageWindow::quit}};
    // "确定" has no slot in the table because query() returns bool and does not fit the void member
    // pointer type. Its null entry is wired to query separately.
    for (const auto& [text, slot] : actions) {
        auto* b = new QPushButton(text);
        if (slot)
            connectGuarded(b, &QPushButton::clicked, this, m_s.prompt, slot);
        else
            connectGuarded(b, &QPushButton::clicked, this, m_s.prompt, &UsageWindow::query);
        top->addWidget(b);
    }

    m_summary = new ResultTableModel(this);
    const QStringList fields = {u"clmc"_s, u"spec"_s, u"dw"_s,   u"rksl"_s, u"rkje"_s, u"pjdj"_s, u"cksl"_s, u"fksl"_s,
                                u"drsl"_s, u"dcsl"_s, u"pysl"_s, u"pksl"_s, u"thsl"_s, u"dykc"_s, u"clid"_s};
    const QStringList captions = usageCaptions();
    std::vector<ResultColumn> cols;
    for (int i = 0; i < fields.size(); ++i) {
        // Columns 0 to 2 (name, spec, unit) and 14 (clid) are Text and the rest are Quantity, then
        // rkje and pjdj are switched to Money. For example, "rksl" at index 3 is a Quantity and
        // "rkje" at index 4 is Money. captions must have at least as many entries as fields.
        CellFormat f = i < 3 || i == 14 ? CellFormat::Text : CellFormat::Quantity;
        if (fields[i] == u"rkje"_s || fields[i] == u"pjdj"_s)
            f = CellFormat::Money;
        cols.push_back({fields[i], captions[i], f});
    }
    m_summary->setColumns(cols);
    m_summaryView = resultView(m_summary, this);
    // Column 14 is clid, which showDetail reads from the model even though it is hidden.
    m_summaryView->setColumnHidden(14, true);
    m_summaryView->setColumnWidth(0, 120);
    connectGuarded(m_summaryView, &QTableView::clicked, this, m_s.prompt,
                   [this](const QModelIndex& i) { showDetail(i.row()); });

    m_kind = new QComboBox;
    // The items run from 0 to UsageKind::Counts in enum order, because showDetail casts the
    // current index back to UsageKind.
    for (int k = 0; k <= int(UsageKind::Counts); ++k)
        m_kind->addItem(usageKindName(UsageKind(k)));
    // Stays disabled until a summary row with a material name is clicked.
    m_kind->setEnabled(false);
    connectGuarded(m_kind, &QComboBox::currentIndexChanged, this, m_s.prompt, [this] {
        // Changing the kind fetches the detail of the last clicked row again; before any click it
        // does nothing.
        if (m_detailRow >= 0)
            showDetail(m_detailRow);
    });
    m_caption = new QLabel;
    m_caption->setStyleSheet(u"color: blue;"_s);
    m_caption->setWordWrap(true);
    m_detail = new ResultTableModel(this);

    auto* right = new QWidget;
    auto* rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(u"分类查询"_s));
    kindRow->addWidget(m_kind, 1);
    rl->addLayout(kindRow);
    rl->addWidget(m_caption);
    rl->addWidget(resultView(m_detail, right), 1);

    auto* split = new QSplitter;
    split->addWidget(m_summaryView);
    split->addWidget(right);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    resize(1280, 620);
}

UsageQuery::Mode UsageWindow::mode() const
{
    if (m_modes[1]->isChecked())
        return UsageQuery::Mode::Category;
    return m_modes[2]->isChecked() ? UsageQuery::Mode::Material : UsageQuery::Mode::All;
}

UsageQuery UsageWindow::currentQuery() const
{
    UsageQuery q;
    q.mode = mode();
    q.from = m_from->date();
    q.to = m_to->date();
    q.clid = m_material->clid();
    if (m_category->currentIndex() >= 0)
        q.flbh = m_categoryIds.value(m_category->currentIndex());
    return q;
}

bool UsageWindow::query()
{
    const UsageQuery q = currentQuery();
    const auto r = monthlyUsage(m_s, q);
    if (!r)
        return false;
    m_shown = q;
    // Detail queries use these recorded dates, so they match the summary even if the date edits
    // are changed later.
    m_queriedFrom = q.from;
    m_queriedTo = q.to;
    // The old detail belongs to the previous summary, so the row, pane, kind combo and caption are
    // reset first.
    m_detailRow = -1;
    m_detail->clear();
    m_kind->setEnabled(false);
    m_caption->clear();
    // An empty result clears the summary and returns false, but m_shown still records the query.
    if (r->table.empty()) {
        m_summary->clear();
        return false;
    }
    // r->total is passed as the total row, and showDetail ignores clicks on it through isTotalRow.
    m_summary->setTable(r->table, {}, r->total);
    return true;
}

void UsageWindow::showDetail(int row)
{
    if (m_summary->isTotalRow(row))
        return;
    const QString clid = m_summary->value(row, u"clid"_s).toString();
    const QString name = m_summary->value(row, u"clmc"_s).toString();
    // A row without a material name disables the kind combo and empties the detail instead of
    // querying.
    if (name.isEmpty()) {
        m_kind->setEnabled(false);
        m_detail->clear();
        return;
    }
    m_detailRow = row;
    m_kind->setEnabled(true);
    const UsageKind kind = UsageKind(m_kind->currentIndex());
    m_caption->setText(name + u"自"_s + m_queriedFrom.toString(u"yyyy-M-d"_s) + u" 至"_s +
                       m_queriedTo.toString(u"yyyy-M-d"_s) + u"的"_s + usageKindName(kind) + u"查询记录"_s);
    const UsageDetail d = usageDetail(m_s, kind, clid, m_queriedFrom, m_queriedTo);
    std::vector<ResultColumn> cols;
    // The columns follow the fields this detail kind returned, each captioned from d.captions by
    // position (empty when there are fewer captions) and formatted through detailFormat.
    for (int i = 0; i < d.table.fields.size(); ++i)
        cols.push_back({d.table.fields[i], d.captions.value(i), detailFormat(d.table.fields[i])});
    m_detail->setTable(d.table);
    m_detail->setColumns(cols);
}

void UsageWindow::exportExcel()
{
    exportGrid(m_s, *m_summary);
}

void UsageWindow::print()
{
    // The summary listed, whatever the boxes say since.
    if (m_shown && !fillUsageTable(m_s, *m_shown))
        return;
    // date1 and date2 come from the date edits as they are now, not from the queried dates.
    ReportRequest r(u"明细单"_s);
    r.date1 = m_from->date();
    r.date2 = m_to->date();
    showReportPreview(this, m_s, r);
}

void UsageWindow::quit()
{
    // Because WA_DeleteOnClose is set in the constructor, close() also deletes the window.
    close(); // a query: nothing typed to lose
}

void UsageWindow::showChart()
{
    // Uses the boxes as they are now, not m_shown, so the chart can differ from the listed
    // summary.
    const UsageQuery q = currentQuery();
    const std::optional<std::vector<UsageMonth>> months = usageByMonth(m_s, q);
    if (!months)
        return;
    QStringList labels;
    QList<double> received, issued;
    for (const UsageMonth& m : *months) {
        labels << m.month.toString(u"yyyy-MM"_s);
        received << m.received;
        issued << m.issued;
    }
    // Only single-material mode charts quantities; all materials and one class chart amounts.
    const bool quantities = q.mode == UsageQuery::Mode::Material;
    ChartDialog d(m_s, quantities ? u"材料逐月收发数量"_s : u"材料逐月收发金额"_s,
                  barChart(labels,
                           {{quantities ? u"入库数量"_s : u"入库金额"_s, received},
                            {quantities ? u"领用数量"_s : u"领用金额"_s, issued}},
                           false),
                  this);
    // When a chart hook is installed, it receives the dialog instead of exec being called.
    chartDialogHook() ? chartDialogHook()(d) : void(d.exec());
}

} // namespace clgl
