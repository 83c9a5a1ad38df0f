#include "ui/stock/TransferWindow.h"

#include "session/Session.h"
#include "stock/StockQueries.h"
#include "ui/catalogue/MaterialPicker.h"
#include "ui/reports/ReportPreview.h"
#include "ui/stock/DocumentGridTools.h"
#include "ui/stock/TransferConfirmDialog.h"
#include "ui/widgets/EditorGrid.h"
#include "ui/widgets/GridExport.h"
#include "ui/widgets/NumberFormat.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
const QString kName = u"name"_s, kSpec = u"spec"_s, kSl = u"sl"_s, kDw = u"dw"_s, kNote = u"note"_s,
              kDate = u"ondate"_s, kClid = u"clid"_s;

std::vector<GridColumn> columns()
{
    return {{u"材料名称"_s, kName, EntryKind::Picker, 120}, {u"材料规格"_s, kSpec, EntryKind::Typed, 90},
            {u"拨出数量"_s, kSl, EntryKind::Digits, 80},    {u"单位"_s, kDw, EntryKind::Typed, 60},
            {u"备注"_s, kNote, EntryKind::Typed, 90},       {u"调拨日期"_s, kDate, EntryKind::Date, 90},
            {u"材料ID"_s, kClid, EntryKind::Hidden}};
}

void lockPickedCells(EditorGrid& g)
{
    for (int r = 0; r < g.lineCount(); ++r) {
        for (const QString& key : {kName, kSpec, kDw}) {
            if (QTableWidgetItem* it = g.item(r, g.columnOf(key)))
                it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        }
    }
}

// The incoming list: the first column holds the line's state and stays hidden.
const QStringList kIncomingCaptions{QString(), u"拨出日期"_s, u"拨出仓库"_s, u"拨出工程"_s, u"材料名称"_s,
                                    u"规格"_s, u"数量"_s,     u"单位"_s,     u"备注"_s,     u"拨出单号"_s};
constexpr int kCodeColumn = 9;
} // namespace

TransferWindow::TransferWindow(Session& s, QWidget* parent)
    : QWidget(parent)
    , m_s(s)
{
    setObjectName(u"FrmCLDB"_s);
    setWindowTitle(u"材料调拨"_s);

    // The incoming list with its three views.
    auto* incoming = new QGroupBox(u"调拨入库确认"_s, this);
    auto* views = new QHBoxLayout;
    const std::vector<std::pair<QString, TransferState>> viewButtons = {{u"查未确认单据"_s, TransferState::Unconfirmed},
                                                                        {u"查已确认单据"_s, TransferState::Confirmed},
                                                                        {u"查拒绝确认单据"_s, TransferState::Rejected}};
    for (const auto& [text, state] : viewButtons) {
        auto* b = new QPushButton(text, incoming);
        views->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, st = state] { showIncoming(st); });
    }
    m_list = new QTableWidget(incoming);
    m_list->setColumnCount(int(kIncomingCaptions.size()));
    m_list->setHorizontalHeaderLabels(kIncomingCaptions);
    m_list->setColumnHidden(0, true);
    m_list->verticalHeader()->setVisible(false);
    m_list->verticalHeader()->setDefaultSectionSize(22);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { openConfirmation(row); });
    auto* incomingLayout = new QVBoxLayout(incoming);
    incomingLayout->addLayout(views);
    incomingLayout->addWidget(m_list, 1);

    // The sending editor.
    auto* header = new QWidget(this);
    auto* g = new QGridLayout(header);
    g->setContentsMargins(0, 0, 0, 0);
    m_code = new QLabel(header);
    m_code->setStyleSheet(u"color: blue"_s);
    m_warehouse = new QComboBox(header);
    m_project = new QComboBox(header);
    m_warehouse->setMinimumWidth(140);
    m_project->setMinimumWidth(140);
    g->addWidget(new QLabel(u"调拨单号:"_s, header), 0, 0);
    g->addWidget(m_code, 0, 1, 1, 3);
    g->addWidget(new QLabel(u"调拨至仓库:"_s, header), 1, 0);
    g->addWidget(m_warehouse, 1, 1);
    g->addWidget(new QLabel(u"调拨至工程:"_s, header), 1, 2);
    g->addWidget(m_project, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    connect(m_warehouse, &QComboBox::activated, this, &TransferWindow::chooseWarehouse);
    connect(m_project, &QComboBox::activated, this, &TransferWindow::chooseProject);

    m_grid = new EditorGrid(this);

    GridExport::install(m_grid, m_s);
    m_grid->setColumns(columns());
    connect(m_grid, &EditorGrid::lineEdited, this, &TransferWindow::onLineEdited);
    connect(m_grid, &EditorGrid::pickRequested, this, [this](int, const QString&) { pickMaterials(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* addButton = new QPushButton(u"添加行"_s, this);
    auto* deleteButton = new QPushButton(u"删除行"_s, this);
    auto* saveButton = new QPushButton(u"保存"_s, this);
    auto* quitButton = new QPushButton(u"退出"_s, this);
    for (QPushButton* b : {addButton, deleteButton, saveButton, quitButton})
        buttons->addWidget(b);
    connect(addButton, &QPushButton::clicked, this, &TransferWindow::addLine);
    connect(deleteButton, &QPushButton::clicked, this, &TransferWindow::deleteLines);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(quitButton, &QPushButton::clicked, this, &TransferWindow::quit);

    auto* sending = new QGroupBox(u"材料拨出"_s, this);
    auto* sendingLayout = new QVBoxLayout(sending);
    sendingLayout->addWidget(header);
    sendingLayout->addWidget(m_grid, 1);
    sendingLayout->addLayout(buttons);

    auto* split = new QSplitter(this);
    split->addWidget(incoming);
    split->addWidget(sending);
    split->setStretchFactor(1, 1);
    split->setSizes({628, 628});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);
    reset();
}

void TransferWindow::reset()
{
    m_filling = true;
    m_code->setText(shownDocNumber(m_s, u"materall"_s));
    gridtools::resetLines(*m_grid, kFreshLines);
    lockPickedCells(*m_grid);
    m_warehouse->clear();
    for (const NamedId& w : transferWarehouses(m_s))
        m_warehouse->addItem(w.name, w.id);
    m_warehouse->setCurrentIndex(-1);
    fillProjects(true);
    m_filling = false;
    showIncoming(TransferState::Unconfirmed);
}

void TransferWindow::fillProjects(bool inUseOnly)
{
    m_project->clear();
    for (const NamedId& p : transferProjects(m_s, inUseOnly))
        m_project->addItem(p.name, p.id);
    m_project->setCurrentIndex(-1);
}

void TransferWindow::chooseWarehouse(int index)
{
    if (index < 0)
        return;
    fillProjects(false);
}

void TransferWindow::chooseProject(int index)
{
    if (index < 0)
        return;
    const auto w = projectWarehouse(m_s, m_project->itemData(index).toInt());
    if (!w)
        return;
    m_warehouse->clear();
    m_warehouse->addItem(w->name, w->id);
    m_warehouse->setCurrentIndex(0);
}

void TransferWindow::showIncoming(TransferState state)
{
    m_state = state;
    m_incoming = incomingTransfers(m_s, state);
    m_list->setToolTip(state == TransferState::Unconfirmed ? u"双击表格内容可确认调拨"_s : QString());
    m_list->clearContents();
    m_list->setRowCount(int(m_incoming.size()));
    for (int r = 0; r < int(m_incoming.size()); ++r) {
        const IncomingTransfer& t = m_incoming[size_t(r)];
        const QStringList cells{QString::number(int(t.state)),
                                t.ondate.toString(u"yyyy-M-d"_s),
                                t.fromWarehouse,
                                t.fromProject,
                                t.name,
                                t.spec,
                                numfmt::quantity(t.sl),
                                t.dw,
                                t.note,
                                t.code};
        for (int c = 0; c < cells.size(); ++c) {
            auto* it = new QTableWidgetItem(cells[c]);
            if (c == 6)
                numfmt::alignNumber(it);
            if (r % 2 == 1)
                it->setBackground(EditorGrid::shade());
            m_list->setItem(r, c, it);
        }
    }
    m_list->resizeColumnsToContents();
}

void TransferWindow::openConfirmation(int row)
{
    if (m_state != TransferState::Unconfirmed || row < 0 || row >= int(m_incoming.size()))
        return;
    TransferConfirmDialog::run(m_s, m_incoming[size_t(row)].code, this);
    showIncoming(TransferState::Unconfirmed);
}

PrintSource TransferWindow::printSource() const
{
    PrintSource p;
    p.gridEmpty = m_incoming.empty();
    const int row = m_list->currentRow() >= 0 ? m_list->currentRow() : 0;
    if (row < int(m_incoming.size()))
        p.code = m_list->item(row, kCodeColumn)->text();
    return p;
}

void TransferWindow::changeEvent(QEvent* e)
{
    // The print preview of the tool bar prints this window's incoming document while it is active.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        m_s.printTarget = kPrintTransfer;
    QWidget::changeEvent(e);
}

void TransferWindow::pickMaterials()
{
    MaterialPicker::pickMany(
        m_s, PickMode::InStock, [this](const PickedMaterial& m) { aftersel(m); }, windowTitle());
}

void TransferWindow::aftersel(const PickedMaterial& m)
{
    if (m.isEmpty() || gridtools::lineWithMaterial(*m_grid, m.id) >= 0)
        return;
    const int r = gridtools::firstFreeLine(*m_grid);
    m_filling = true;
    m_grid->setText(r, kName, m.name);
    m_grid->setText(r, kDw, m.unit);
    m_grid->setText(r, kSpec, m.spec);
    m_grid->setText(r, kClid, m.id);
    if (m_grid->text(r, kSl).trimmed().isEmpty())
        m_grid->setText(r, kSl, u"0"_s);
    if (m_grid->text(r, kDate).trimmed().isEmpty())
        m_grid->setText(r, kDate, m_s.clock.today().toString(u"yyyy-M-d"_s));
    lockPickedCells(*m_grid);
    m_filling = false;
}

void TransferWindow::onLineEdited(int row, const QString& key)
{
    // A transfer date that is not a date becomes today.
    if (m_filling || key != kDate)
        return;
    const QString t = m_grid->text(row, kDate).trimmed();
    if (!t.isEmpty() && !QDate::fromString(t, u"yyyy-M-d"_s).isValid() &&
        !QDate::fromString(t, Qt::ISODate).isValid()) {
        m_filling = true;
        m_grid->setText(row, kDate, m_s.clock.today().toString(u"yyyy-M-d"_s));
        m_filling = false;
    }
}

void TransferWindow::addLine()
{
    m_grid->addLine();
    lockPickedCells(*m_grid);
}

void TransferWindow::deleteLines()
{
    if (!m_s.prompt.ask(u"确定要删除行吗?"_s) || m_grid->lineCount() == 0)
        return;
    QList<int> rows;
    for (const QModelIndex& i : m_grid->selectionModel()->selectedIndexes()) {
        if (!rows.contains(i.row()))
            rows << i.row();
    }
    if (rows.isEmpty() && m_grid->currentRow() >= 0)
        rows << m_grid->currentRow();
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int r : rows)
        m_grid->removeLine(r);
}

Transfer TransferWindow::transfer() const
{
    Transfer t;
    t.header = {.code = m_code->text(),
                .drck = m_warehouse->currentIndex() >= 0 ? m_warehouse->currentData().toInt() : 0,
                .drckmc = m_warehouse->currentText(),
                .drgc = m_project->currentIndex() >= 0 ? m_project->currentData().toInt() : 0,
                .drgcmc = m_project->currentText()};
    for (int i = 0; i < m_grid->lineCount(); ++i) {
        t.lines.push_back({.name = m_grid->text(i, kName),
                           .spec = m_grid->text(i, kSpec),
                           .sl = m_grid->text(i, kSl),
                           .dw = m_grid->text(i, kDw),
                           .note = m_grid->text(i, kNote),
                           .ondate = m_grid->text(i, kDate),
                           .clid = m_grid->text(i, kClid)});
    }
    return t;
}

bool TransferWindow::save()
{
    const SaveOutcome o = saveTransfer(m_s, transfer());
    if (o.status == SaveOutcome::Status::Refused) {
        if (o.failedLine >= 0)
            m_grid->setCurrentCell(o.failedLine, m_grid->columnOf(kSl));
        return false;
    }
    if (o.saved() && o.print)
        showReportPreview(this, m_s, u"调拨出库单"_s, o.code);
    if (o.saved() && !m_s.prompt.ask(kTransferSentText)) {
        reset();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
        return true;
    }
    reset();
    return o.saved();
}

void TransferWindow::quit()
{
    gridtools::quit(this, m_s);
}

void TransferWindow::closeEvent(QCloseEvent* e)
{
    gridtools::confirmClose(m_s, *m_grid, e);
}

} // namespace clgl
