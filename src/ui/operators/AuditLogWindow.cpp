/*
 * Shows the audit trail in a read-only table, either in a search window with filters or in a
 * dialog listing one document's history. auditSummary condenses a record's detail JSON into one
 * line built from its kind, lines, amount and changes fields. showAuditRecords lays records into
 * six columns using that summary. On each runQuery, the window gathers the date range, operator
 * text, project and kind into an AuditQuery, fetches rows with auditList, and takes the project
 * names for the grid from its own project combo box. DocumentHistoryDialog loads documentHistory
 * once in its constructor and passes only the open project's id and name as the project lookup.
 */
#include "ui/operators/AuditLogWindow.h"

#include "projects/Projects.h"
#include "session/Session.h"
#include "ui/widgets/GridExport.h"
#include "ui/widgets/Guard.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// The captions of the columns the trail names, where they differ from the key.
QString columnCaption(const QString& key)
{
    // Built once on first use. A key absent from the table is shown as the raw key.
    static const QHash<QString, QString> captions = {
        {u"sl"_s, u"数量"_s},       {u"sum1"_s, u"单价"_s},     {u"sum2"_s, u"金额"_s},     {u"name"_s, u"材料名称"_s},
        {u"spec"_s, u"规格型号"_s}, {u"dw"_s, u"单位"_s},       {u"clid"_s, u"材料编号"_s}, {u"note"_s, u"备注"_s},
        {u"ondate"_s, u"日期"_s},   {u"supp"_s, u"供应商"_s},   {u"cldj"_s, u"单价"_s},     {u"thdj"_s, u"退货单价"_s},
        {u"thje"_s, u"退货金额"_s}, {u"llr"_s, u"领料人"_s},    {u"llbm"_s, u"领料部门"_s}, {u"flr"_s, u"返料人"_s},
        {u"flbm"_s, u"返料部门"_s}, {u"yfje"_s, u"已付金额"_s}, {u"ysdh"_s, u"原始单号"_s}, {u"zt"_s, u"状态"_s}};
    return captions.value(key, key);
}

} // namespace

QString auditSummary(const AuditRecord& r)
{
    QStringList parts;
    // Each part appears only when its field exists, so a record with none of them gives an empty
    // string. For example, detail {kind:"X", lines:3, amount:12.5} gives "X; 3行; 金额 12.50".
    if (r.detail.contains(u"kind"_s))
        parts << r.detail.value(u"kind"_s).toString();
    if (r.detail.contains(u"lines"_s))
        parts << u"%1行"_s.arg(r.detail.value(u"lines"_s).toInt());
    if (r.detail.contains(u"amount"_s))
        parts << u"金额 %1"_s.arg(QString::number(r.detail.value(u"amount"_s).toDouble(), 'f', 2));
    // A missing changes field yields an empty array and adds nothing. Each element becomes one
    // part, so {line:2, column:"sl", before:"10", after:"12"} gives "第2行 数量: 10 → 12". before and
    // after are read with toString, so a JSON number there prints as empty.
    for (const QJsonValue& v : r.detail.value(u"changes"_s).toArray()) {
        const QJsonObject c = v.toObject();
        parts << u"第%1行 %2: %3 → %4"_s.arg(c.value(u"line"_s).toInt())
                     .arg(columnCaption(c.value(u"column"_s).toString()), c.value(u"before"_s).toString(),
                          c.value(u"after"_s).toString());
    }
    return parts.join(u"; "_s);
}

void showAuditRecords(QTableWidget* grid, const std::vector<AuditRecord>& records, const QHash<int, QString>& projects)
{
    // clear also drops the header labels, so the column count and headers are set again on every
    // call, and the row count then matches records exactly.
    grid->clear();
    grid->setColumnCount(6);
    grid->setHorizontalHeaderLabels({u"时间"_s, u"操作员"_s, u"工程"_s, u"操作"_s, u"单号"_s, u"内容"_s});
    grid->setRowCount(int(records.size()));
    for (int i = 0; i < int(records.size()); ++i) {
        const AuditRecord& r = records[size_t(i)];
        // A project id missing from projects shows an empty cell.
        const QStringList cells = {r.at, r.zh, projects.value(r.xmid), r.kind, r.code, auditSummary(r)};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Only the summary column, index 5, gets a tooltip carrying its full text.
            if (c == 5)
                item->setToolTip(cells[c]);
            grid->setItem(i, c, item);
        }
    }
    grid->resizeColumnsToContents();
    grid->horizontalHeader()->setStretchLastSection(true);
}

AuditLogWindow::AuditLogWindow(Session& s, QWidget* parent)
    : QWidget(parent)
    , m_s(s)
{
    setObjectName(u"FrmRZ"_s);
    setWindowTitle(u"操作日志"_s);
    // The default range runs from one month back to today by the session clock.
    const QDate today = s.clock.today();
    m_from = new QDateEdit(today.addMonths(-1), this);
    m_to = new QDateEdit(today, this);
    for (QDateEdit* d : {m_from, m_to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(u"yyyy-MM-dd"_s);
    }
    m_zh = new QLineEdit(this);
    m_zh->setPlaceholderText(u"全部操作员"_s);
    m_project = new QComboBox(this);
    m_project->addItem(u"全部工程"_s, 0);
    // Each project once, as the project window lists them (a project of two warehouses is one entry).
    QSet<int> listed;
    for (const WarehouseProjects& w : projectTree(s)) {
        for (const ProjectNode& p : w.projects) {
            if (!listed.contains(p.xmid)) {
                listed.insert(p.xmid);
                m_project->addItem(p.name, p.xmid);
            }
        }
    }
    m_kind = new QComboBox(this);
    // Index 0 stands for all kinds, and runQuery sends an empty kind for it.
    m_kind->addItem(u"全部操作"_s);
    m_kind->addItems(auditKinds());
    auto* find = new QPushButton(u"查询"_s, this);
    auto* close = new QPushButton(u"退出"_s, this);
    connectGuarded(find, &QPushButton::clicked, this, m_s.prompt, [this] { runQuery(); });
    connect(close, &QPushButton::clicked, this, [this] { window()->close(); });
    auto* filters = new QHBoxLayout;
    for (auto [label, w] : std::initializer_list<std::pair<const char16_t*, QWidget*>>{
             {u"从", m_from}, {u"到", m_to}, {u"操作员", m_zh}, {u"工程", m_project}, {u"操作", m_kind}}) {
        filters->addWidget(new QLabel(QString::fromUtf16(label), this));
        filters->addWidget(w);
    }
    filters->addStretch();
    filters->addWidget(find);
    filters->addWidget(close);
    m_grid = new QTableWidget(this);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->setToolTip(u"右键可导出EXCEL"_s);
    GridExport::install(m_grid, s);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_grid, 1);
    resize(1100, 640);
}

bool AuditLogWindow::runQuery()
{
    AuditQuery q;
    q.from = m_from->date();
    q.to = m_to->date();
    q.zh = m_zh->text();
    q.xmid = m_project->currentData().toInt();
    // The "all" entries turn into no filter: kind index 0 becomes an empty string, and the first
    // project entry carries 0 as its data. The operator text is passed as typed.
    q.kind = m_kind->currentIndex() > 0 ? m_kind->currentText() : QString();
    std::optional<std::vector<AuditRecord>> rows;
    // auditList runs inside guard. A failure reported by guard or an empty optional leaves the
    // grid untouched and returns false.
    if (!guard(m_s.prompt, [&] { rows = auditList(m_s, q); }) || !rows)
        return false;
    QHash<int, QString> projects;
    // Starts at 1 to skip the all-projects entry, so the lookup holds exactly the projects offered
    // in the box.
    for (int i = 1; i < m_project->count(); ++i)
        projects.insert(m_project->itemData(i).toInt(), m_project->itemText(i));
    showAuditRecords(m_grid, *rows, projects);
    return true;
}

DocumentHistoryDialog::DocumentHistoryDialog(Session& s, const QString& code, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"DocumentHistory"_s);
    setWindowTitle(u"修改记录 - %1"_s.arg(code));
    m_grid = new QTableWidget(this);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    std::vector<AuditRecord> rows;
    // If the load fails inside guard, rows stays empty, which brings up the no-records label
    // below.
    guard(s.prompt, [&] { rows = documentHistory(s, code); });
    showAuditRecords(m_grid, rows, {{s.project.ssgc, s.project.name}});
    auto* close = new QPushButton(u"关闭"_s, this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    if (rows.empty())
        layout->addWidget(new QLabel(u"本单据没有修改记录"_s, this));
    layout->addWidget(m_grid, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(960, 420);
}

} // namespace clgl
