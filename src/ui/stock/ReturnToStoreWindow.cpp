#include "ui/stock/ReturnToStoreWindow.h"

#include "session/Session.h"
#include "stock/StockRules.h"
#include "ui/catalogue/MaterialPicker.h"
#include "ui/parties/StaffPicker.h"
#include "ui/reports/ReportPreview.h"
#include "ui/stock/DocumentGridTools.h"
#include "ui/stock/SideListPanel.h"
#include "ui/widgets/EditorGrid.h"
#include "ui/widgets/GridExport.h"
#include "ui/widgets/NumberFormat.h"
#include "util/Numbers.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
const QString kName = u"name"_s, kSpec = u"spec"_s, kDw = u"dw"_s, kIssued = u"lqsl"_s, kSl = u"sl"_s,
              kNote = u"note"_s, kClid = u"clid"_s;

std::vector<GridColumn> columns()
{
    return {{u"材料名称"_s, kName, EntryKind::Picker, 150}, {u"材料规格"_s, kSpec, EntryKind::Typed, 100},
            {u"单位"_s, kDw, EntryKind::Typed, 60},         {u"领出数量"_s, kIssued, EntryKind::Computed, 80},
            {u"返库数量"_s, kSl, EntryKind::Digits, 80},    {u"备注"_s, kNote, EntryKind::Typed, 160},
            {u"材料ID"_s, kClid, EntryKind::Hidden}};
}

// Name, spec and unit come from the picker or the copied issue only.
void lockNames(EditorGrid& g)
{
    for (int r = 0; r < g.lineCount(); ++r) {
        for (const QString& key : {kName, kSpec, kDw}) {
            if (QTableWidgetItem* it = g.item(r, g.columnOf(key)))
                it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        }
    }
}

const QStringList kSideCaptions{u"领料时间"_s, u"领料单号"_s, u"材料名称"_s, u"规格"_s, u"单位"_s};
} // namespace

ReturnToStoreWindow::ReturnToStoreWindow(Session& s, QWidget* parent)
    : QWidget(parent)
    , m_s(s)
{
    setObjectName(u"FrmFLHK"_s);
    setWindowTitle(u"返料回库"_s);

    auto* header = new QWidget(this);
    auto* g = new QGridLayout(header);
    g->setContentsMargins(0, 0, 0, 0);
    m_code = new QLabel(header);
    m_code->setStyleSheet(u"color: blue"_s);
    m_date = new QDateEdit(header);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(u"yyyy-M-d"_s);
    m_flr = new QLineEdit(header);
    m_flr->setReadOnly(true);
    auto* pickButton = new QToolButton(header);
    pickButton->setText(u"..."_s);
    connect(pickButton, &QToolButton::clicked, this, &ReturnToStoreWindow::pickReturner);
    m_flbm = new QLineEdit(header);
    m_flbm->setReadOnly(true);
    auto* returner = new QHBoxLayout;
    returner->setSpacing(2);
    returner->addWidget(m_flr, 1);
    returner->addWidget(pickButton);
    g->addWidget(new QLabel(u"返料单号:"_s, header), 0, 0);
    g->addWidget(m_code, 0, 1);
    g->addWidget(new QLabel(u"返料日期:"_s, header), 0, 2);
    g->addWidget(m_date, 0, 3);
    g->addWidget(new QLabel(u"返料人:"_s, header), 1, 0);
    g->addLayout(returner, 1, 1);
    g->addWidget(new QLabel(u"所属部门:"_s, header), 1, 2);
    g->addWidget(m_flbm, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    m_grid = new EditorGrid(this);

    GridExport::install(m_grid, m_s);
    m_grid->setColumns(columns());
    connect(m_grid, &EditorGrid::pickRequested, this, [this](int, const QString&) { pickMaterials(); });
    connect(m_grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) { onEditorClosed(int(hint)); });

    // The query panel of the side list; the list shows issue documents rather than materials.
    m_side =
        new SideListPanel({QString(),
                           u"双击表格内容进行返库操作"_s,
                           u"双击选择部门"_s,
                           {SideListQuery::Kind::Recent, SideListQuery::Kind::ByDate, SideListQuery::Kind::ByNumber,
                            SideListQuery::Kind::ByParty, SideListQuery::Kind::ByMaterial},
                           false},
                          this);
    QTableWidget* list = m_side->list();
    list->setColumnCount(int(kSideCaptions.size()));
    list->setHorizontalHeaderLabels(kSideCaptions);
    list->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    connect(m_side, &SideListPanel::queryRequested, this, &ReturnToStoreWindow::runQuery);
    connect(m_side, &SideListPanel::rowTaken, this, &ReturnToStoreWindow::takeFromSideList);
    connect(m_side, &SideListPanel::materialWanted, this, [this] {
        const PickedMaterial m = MaterialPicker::pickOne(m_s, PickMode::Issued, windowTitle());
        if (!m.isEmpty()) {
            m_side->setMaterial(m.id, m.name + u'(' + m.spec + u')');
            runQuery();
        }
    });
    connect(m_side, &SideListPanel::partyWanted, this, [this] {
        const StaffChoice c = StaffPicker::pick(m_s, this);
        if (!c.name.isEmpty()) {
            m_side->setParty(c.bmid, c.department);
            runQuery();
        }
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* addButton = new QPushButton(u"添加行"_s, this);
    auto* deleteButton = new QPushButton(u"删除行"_s, this);
    auto* saveButton = new QPushButton(u"保存"_s, this);
    auto* quitButton = new QPushButton(u"退出"_s, this);
    for (QPushButton* b : {addButton, deleteButton, saveButton, quitButton})
        buttons->addWidget(b);
    connect(addButton, &QPushButton::clicked, this, &ReturnToStoreWindow::addLine);
    connect(deleteButton, &QPushButton::clicked, this, &ReturnToStoreWindow::deleteLines);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(quitButton, &QPushButton::clicked, this, &ReturnToStoreWindow::quit);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(header);
    rightLayout->addWidget(m_grid, 1);
    rightLayout->addLayout(buttons);
    auto* split = new QSplitter(this);
    split->addWidget(m_side);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({380, 900});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);
    reset();
}

void ReturnToStoreWindow::reset()
{
    m_filling = true;
    setReturner({}, {}, {}, {});
    m_code->setText(shownDocNumber(m_s, u"materre"_s));
    m_date->setDate(m_s.clock.today());
    gridtools::resetLines(*m_grid, kFreshLines);
    lockNames(*m_grid);
    m_filling = false;
    m_side->choose(SideListQuery::Kind::Recent);
    runQuery();
}

void ReturnToStoreWindow::setReturner(const QString& name, const QString& department, const QString& staffId,
                                      const QString& bmid)
{
    m_flr->setText(name);
    m_flbm->setText(department);
    m_ygid = staffId;
    m_bmid = bmid;
}

void ReturnToStoreWindow::runQuery()
{
    m_rows = returnSideList(m_s, m_side->query());
    QTableWidget* list = m_side->list();
    list->clearContents();
    list->setRowCount(std::max(1, int(m_rows.size())));
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const IssueDocumentRow& x = m_rows[size_t(r)];
        const QStringList cells{x.ondate.toString(u"yyyy-M-d"_s), x.code, x.name, x.spec, x.dw};
        for (int c = 0; c < cells.size(); ++c) {
            auto* it = new QTableWidgetItem(cells[c]);
            if (r % 2 == 1)
                it->setBackground(EditorGrid::shade());
            list->setItem(r, c, it);
        }
    }
}

void ReturnToStoreWindow::takeFromSideList(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    const std::vector<IssuedLine> lines = issueDocumentForReturn(m_s, m_rows[size_t(row)].code);
    m_filling = true;
    for (const IssuedLine& l : lines) {
        if (gridtools::lineWithMaterial(*m_grid, l.clid) < 0) {
            const int r = gridtools::firstFreeLine(*m_grid);
            m_grid->setText(r, kName, l.name);
            m_grid->setText(r, kSpec, l.spec);
            m_grid->setText(r, kDw, l.dw);
            m_grid->setText(r, kClid, l.clid);
            m_grid->setText(r, kIssued, numfmt::quantity(l.sl));
        }
        setReturner(l.llr, l.llbm, l.ygid, l.bmid);
    }
    lockNames(*m_grid);
    m_filling = false;
    m_rows.erase(m_rows.begin() + row);
    m_side->list()->removeRow(row);
}

void ReturnToStoreWindow::pickReturner()
{
    const StaffChoice c = StaffPicker::pick(m_s, this);
    if (c.name.isEmpty())
        return;
    setReturner(c.name, c.department, QString::number(c.id), QString::number(c.bmid));
    fillIssuedTotals();
}

void ReturnToStoreWindow::fillIssuedTotals()
{
    m_filling = true;
    for (int r = 0; r < m_grid->lineCount(); ++r) {
        const QString clid = m_grid->text(r, kClid).trimmed();
        if (clid.isEmpty())
            continue;
        const double total = departmentIssued(m_s, m_bmid.toInt(), clid);
        m_grid->setText(r, kIssued, numfmt::quantity(total));
        if (total == 0)
            m_grid->setText(r, kSl, u"0"_s);
    }
    m_filling = false;
}

void ReturnToStoreWindow::pickMaterials()
{
    if (m_flbm->text().trimmed().isEmpty()) {
        m_s.prompt.info(u"请先选择返料人"_s);
        return;
    }
    MaterialPicker::pickMany(
        m_s, PickMode::Issued, [this](const PickedMaterial& m) { aftersel(m); }, windowTitle());
}

void ReturnToStoreWindow::aftersel(const PickedMaterial& m)
{
    if (m.isEmpty() || gridtools::lineWithMaterial(*m_grid, m.id) >= 0)
        return;
    const double total = departmentIssued(m_s, m_bmid.toInt(), m.id);
    m_filling = true;
    if (total == 0) {
        m_s.prompt.info(kNoIssueOfMaterialText);
        const int r = m_grid->currentRow();
        if (r >= 0) {
            m_grid->setText(r, kIssued, u"0"_s);
            m_grid->setText(r, kSl, u"0"_s);
        }
    } else {
        const int r = gridtools::firstFreeLine(*m_grid);
        m_grid->setText(r, kName, m.name);
        m_grid->setText(r, kDw, m.unit);
        m_grid->setText(r, kSpec, m.spec);
        m_grid->setText(r, kClid, m.id);
        m_grid->setText(r, kIssued, numfmt::quantity(total));
        lockNames(*m_grid);
    }
    m_filling = false;
}

bool ReturnToStoreWindow::checkReturnedQuantity(int row)
{
    const double returned = numberValue(m_grid->text(row, kSl), kPriceRule).value_or(0);
    const double issued = numberValue(m_grid->text(row, kIssued), kPriceRule).value_or(0);
    if (roundQuantity(returned - issued) > 0) {
        m_s.prompt.info(kReturnAboveIssuedEnterText);
        return false;
    }
    return true;
}

void ReturnToStoreWindow::onEditorClosed(int hint)
{
    // Enter in the returned quantity: above the issued quantity stays, else on to the remark.
    const int row = m_grid->currentRow();
    if (hint != QAbstractItemDelegate::SubmitModelCache || row < 0 || m_grid->currentColumn() != m_grid->columnOf(kSl))
        return;
    if (checkReturnedQuantity(row))
        m_grid->setCurrentCell(row, m_grid->columnOf(kNote));
}

void ReturnToStoreWindow::addLine()
{
    m_grid->addLine();
    lockNames(*m_grid);
}

void ReturnToStoreWindow::deleteLines()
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

ReturnToStore ReturnToStoreWindow::document() const
{
    ReturnToStore d;
    d.header = {.code = m_code->text(),
                .ondate = m_date->date(),
                .flr = m_flr->text(),
                .flbm = m_flbm->text(),
                .ygid = m_ygid,
                .bmid = m_bmid};
    for (int i = 0; i < m_grid->lineCount(); ++i) {
        d.lines.push_back({.name = m_grid->text(i, kName),
                           .spec = m_grid->text(i, kSpec),
                           .dw = m_grid->text(i, kDw),
                           .lqsl = m_grid->text(i, kIssued),
                           .sl = m_grid->text(i, kSl),
                           .note = m_grid->text(i, kNote),
                           .clid = m_grid->text(i, kClid)});
    }
    return d;
}

bool ReturnToStoreWindow::save()
{
    const SaveOutcome o = saveReturnToStore(m_s, document());
    const bool saved = gridtools::afterSave(this, m_s, *m_grid, o, u"返库单"_s);
    if (o.status != SaveOutcome::Status::Refused)
        reset();
    return saved;
}

void ReturnToStoreWindow::quit()
{
    gridtools::quit(this, m_s);
}

void ReturnToStoreWindow::closeEvent(QCloseEvent* e)
{
    gridtools::confirmClose(m_s, *m_grid, e);
}

void ReturnToStoreWindow::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !m_filling)
        runQuery();
    QWidget::changeEvent(e);
}

void ReturnToStoreWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F5) {
        runQuery();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace clgl
