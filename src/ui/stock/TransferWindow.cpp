/*
 * Holds two halves: a side list of transfers coming into this project in one chosen state, and an
 * editor whose lines and target warehouse and project are gathered into a Transfer and saved
 * through saveTransfer. reset refills the document number, the lines and the target lists, then
 * shows the unconfirmed view. Double-clicking a row in that view runs the confirmation dialog and
 * reloads the list. m_filling is set whenever code writes cells, so onLineEdited reacts only to
 * the operator's own edits. Materials from the picker and from scans both arrive in aftersel,
 * which fills the first free line.
 */
#include "ui/stock/TransferWindow.h"

#include "session/Session.h"
#include "stock/StockQueries.h"
#include "ui/stock/TransferConfirmDialog.h"
#include "ui/widgets/ColumnFit.h"
#include "ui/widgets/EditorGrid.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/MaterialPicker.h"
#include "ui/widgets/NumberFormat.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// Grid column keys shared by columns(), aftersel, onLineEdited and transfer(), so each cell is
// read and written under a single name.
const QString kName = u"name"_s, kSpec = u"spec"_s, kSl = u"sl"_s, kDw = u"dw"_s, kNote = u"note"_s,
              kDate = u"ondate"_s, kClid = u"clid"_s;

std::vector<GridColumn> columns()
{
    // The name column opens the picker. The hidden clid column carries the picked material's id
    // into the saved lines.
    return {{u"材料名称"_s, kName, EntryKind::Picker, 120}, {u"材料规格"_s, kSpec, EntryKind::Typed, 90},
            {u"拨出数量"_s, kSl, EntryKind::Digits, 80},    {u"单位"_s, kDw, EntryKind::Typed, 60},
            {u"备注"_s, kNote, EntryKind::Typed, 90},       {u"调拨日期"_s, kDate, EntryKind::Date, 90},
            {u"材料ID"_s, kClid, EntryKind::Hidden}};
}

// The incoming list: the first column holds the line's state and stays hidden.
const QStringList kIncomingCaptions{QString(), u"拨出日期"_s, u"拨出仓库"_s, u"拨出工程"_s, u"材料名称"_s,
                                    u"规格"_s, u"数量"_s,     u"单位"_s,     u"备注"_s,     u"拨出单号"_s};
// Index of "拨出单号" in kIncomingCaptions, counting the hidden state column as index 0; printSource
// reads the document code from it.
constexpr int kCodeColumn = 9;
} // namespace

TransferWindow::TransferWindow(Session& s, QWidget* parent)
    : DocumentWindow(s,
                     {.objectName = u"FrmCLDB"_s,
                      .title = u"材料调拨"_s,
                      .columns = columns(),
                      .freshLines = kFreshLines,
                      .reportName = u"调拨出库单"_s,
                      .frame = u"材料拨出"_s,
                      .pickedKeys = {kName, kSpec, kDw}},
                     parent)
{
    // The incoming list with its three views.
    auto* incoming = new QGroupBox(u"调拨入库确认"_s, this);
    auto* views = new QHBoxLayout;
    const std::vector<std::pair<QString, TransferState>> viewButtons = {{u"查未确认单据"_s, TransferState::Unconfirmed},
                                                                        {u"查已确认单据"_s, TransferState::Confirmed},
                                                                        {u"查拒绝确认单据"_s, TransferState::Rejected}};
    for (const auto& [text, state] : viewButtons) {
        auto* b = new QPushButton(text, incoming);
        views->addWidget(b);
        // The state is captured by value, so each of the three buttons reloads the list with its
        // own state.
        connectGuarded(b, &QPushButton::clicked, this, m_s.prompt, [this, st = state] { showIncoming(st); });
    }
    m_list = new QTableWidget(incoming);
    ColumnFit::install(m_list);
    m_list->setColumnCount(int(kIncomingCaptions.size()));
    m_list->setHorizontalHeaderLabels(kIncomingCaptions);
    // Column 0 holds the line's state as a number and is hidden; ColumnFit skips hidden columns
    // when sizing.
    m_list->setColumnHidden(0, true);
    m_list->verticalHeader()->setVisible(false);
    m_list->verticalHeader()->setDefaultSectionSize(22);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    connectGuarded(m_list, &QTableWidget::cellDoubleClicked, this, m_s.prompt,
                   [this](int row, int) { openConfirmation(row); });
    auto* incomingLayout = new QVBoxLayout(incoming);
    incomingLayout->addLayout(views);
    incomingLayout->addWidget(m_list, 1);

    setSideList(incoming, 628);

    // The sending editor.
    m_code = newNumberLabel();
    m_warehouse = new QComboBox(this);
    m_project = new QComboBox(this);
    m_warehouse->setMinimumWidth(140);
    m_project->setMinimumWidth(140);
    addField(0, 0, u"调拨单号:"_s, m_code);
    addField(1, 0, u"调拨至仓库:"_s, m_warehouse);
    addField(1, 2, u"调拨至工程:"_s, m_project);
    // activated fires only on the operator's choice, not on setCurrentIndex calls, so the
    // programmatic refills below do not re-enter these handlers.
    connectGuarded(m_warehouse, &QComboBox::activated, this, m_s.prompt, &TransferWindow::chooseWarehouse);
    connectGuarded(m_project, &QComboBox::activated, this, m_s.prompt, &TransferWindow::chooseProject);

    EditorGrid* g = grid();
    connectGuarded(g, &EditorGrid::lineEdited, this, m_s.prompt, &TransferWindow::onLineEdited);
    connectGuarded(g, &EditorGrid::pickRequested, this, m_s.prompt, [this](int, const QString&) { pickMaterials(); });
    // Scans look up materials in stock and feed the same aftersel path as the picker, so the
    // duplicate check and the defaults apply to both.
    takeScans([] { return PickMode::InStock; }, [this](const PickedMaterial& m) { aftersel(m); });

    addButton(u"添加行"_s, [this] { addLine(); });
    addButton(u"删除行"_s, [this] { deleteLines(); });
    addButton(u"保存"_s, [this] { save(); });
    addButton(u"退出"_s, [this] { quit(); });
    // reset runs last because it needs the number label, the combo boxes and the list created
    // above.
    reset();
}

void TransferWindow::reset()
{
    // m_filling covers the whole refill, so clearing lines and filling lists never triggers the
    // date correction.
    m_filling = true;
    m_code->setText(shownDocNumber(m_s, u"materall"_s));
    resetLines();
    m_warehouse->clear();
    for (const NamedId& w : transferWarehouses(m_s))
        m_warehouse->addItem(w.name, w.id);
    // Index -1 leaves no target chosen, so transfer() sends id 0 and the box text until the
    // operator picks one.
    m_warehouse->setCurrentIndex(-1);
    // At start only projects in use are offered; choosing a warehouse later refills the list with
    // inUseOnly false.
    fillProjects(true);
    m_filling = false;
    // Called after m_filling is cleared; it reloads the side list in the unconfirmed view whatever
    // view was showing before.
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
    // Any warehouse choice replaces the project list, which drops the current project choice.
    fillProjects(false);
}

void TransferWindow::chooseProject(int index)
{
    if (index < 0)
        return;
    // A project with no warehouse leaves the warehouse list as it is. Otherwise the list shrinks
    // to that single warehouse, and the other warehouses return only on the next reset.
    const auto w = projectWarehouse(m_s, m_project->itemData(index).toInt());
    if (!w)
        return;
    m_warehouse->clear();
    m_warehouse->addItem(w->name, w->id);
    m_warehouse->setCurrentIndex(0);
}

void TransferWindow::showIncoming(TransferState state)
{
    // The state is kept so openConfirmation and printSource know which view the rows belong to.
    m_state = state;
    m_incoming = incomingTransfers(m_s, state);
    m_list->setToolTip(state == TransferState::Unconfirmed ? u"双击表格内容可确认调拨"_s : QString());
    // clearContents deletes the old items before the row count changes, so rows kept from a longer
    // list start out empty.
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
            // Column 6 is the quantity here, one place to the right of the dialog's column 5
            // because of the hidden state column.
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
    // Double-clicks in the confirmed or rejected views, and on rows outside the cached list, do
    // nothing.
    if (m_state != TransferState::Unconfirmed || row < 0 || row >= int(m_incoming.size()))
        return;
    TransferConfirmDialog::run(m_s, m_incoming[size_t(row)].code, this);
    // The list reloads whatever the dialog's outcome, so a transfer that was confirmed or rejected
    // drops out of the unconfirmed view.
    showIncoming(TransferState::Unconfirmed);
}

PrintSource TransferWindow::printSource() const
{
    PrintSource p;
    p.gridEmpty = m_incoming.empty();
    // With no current row, the first row is used. The check below leaves the code empty, with
    // gridEmpty true, when the list has no rows.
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
    DocumentWindow::changeEvent(e);
}

void TransferWindow::pickMaterials()
{
    // pickMany passes each picked material to aftersel, and windowTitle() is passed along as well.
    MaterialPicker::pickMany(
        m_s, PickMode::InStock, [this](const PickedMaterial& m) { aftersel(m); }, windowTitle());
}

void TransferWindow::aftersel(const PickedMaterial& m)
{
    // An empty pick, or a material whose id is already on a line, is ignored, so each material
    // appears on at most one line.
    if (m.isEmpty() || lineWithMaterial(m.id) >= 0)
        return;
    const int r = firstFreeLine();
    m_filling = true;
    grid()->setText(r, kName, m.name);
    grid()->setText(r, kDw, m.unit);
    grid()->setText(r, kSpec, m.spec);
    grid()->setText(r, kClid, m.id);
    // Quantity and date are filled only when empty, so values the operator already typed on that
    // line are kept; an empty quantity becomes "0".
    if (grid()->text(r, kSl).trimmed().isEmpty())
        grid()->setText(r, kSl, u"0"_s);
    if (grid()->text(r, kDate).trimmed().isEmpty())
        grid()->setText(r, kDate, m_s.clock.today().toString(u"yyyy-M-d"_s));
    lockPickedCells();
    m_filling = false;
}

void TransferWindow::onLineEdited(int row, const QString& key)
{
    // A transfer date that is not a date becomes today.
    if (m_filling || key != kDate)
        return;
    const QString t = grid()->text(row, kDate).trimmed();
    if (!t.isEmpty() && !QDate::fromString(t, u"yyyy-M-d"_s).isValid() &&
        !QDate::fromString(t, Qt::ISODate).isValid()) {
        // The flag stops this correction from running again on its own setText.
        m_filling = true;
        grid()->setText(row, kDate, m_s.clock.today().toString(u"yyyy-M-d"_s));
        m_filling = false;
    }
}

void TransferWindow::addLine()
{
    grid()->addLine();
    // lockPickedCells runs again after the grid grows.
    lockPickedCells();
}

Transfer TransferWindow::transfer() const
{
    Transfer t;
    // Without a selection the ids are 0, while the names still take whatever text the combo box
    // shows.
    t.header = {.code = m_code->text(),
                .drck = m_warehouse->currentIndex() >= 0 ? m_warehouse->currentData().toInt() : 0,
                .drckmc = m_warehouse->currentText(),
                .drgc = m_project->currentIndex() >= 0 ? m_project->currentData().toInt() : 0,
                .drgcmc = m_project->currentText()};
    // Every grid line is collected, including the blank ones, and every value is passed on as raw
    // text.
    for (int i = 0; i < grid()->lineCount(); ++i) {
        t.lines.push_back({.name = grid()->text(i, kName),
                           .spec = grid()->text(i, kSpec),
                           .sl = grid()->text(i, kSl),
                           .dw = grid()->text(i, kDw),
                           .note = grid()->text(i, kNote),
                           .ondate = grid()->text(i, kDate),
                           .clid = grid()->text(i, kClid)});
    }
    return t;
}

SaveOutcome TransferWindow::saveDocument()
{
    return saveTransfer(m_s, transfer());
}

void TransferWindow::afterSaved(const SaveOutcome&)
{
    // Answering Yes keeps the window open for another transfer; No closes it.
    if (!m_s.prompt.ask(kTransferSentText))
        closeWindow();
}

} // namespace clgl
