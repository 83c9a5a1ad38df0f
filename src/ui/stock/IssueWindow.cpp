#include "ui/stock/IssueWindow.h"

#include "session/Session.h"
#include "stock/Receipt.h"
#include "stock/StockQueries.h"
#include "ui/catalogue/MaterialPicker.h"
#include "ui/parties/StaffPicker.h"
#include "ui/reports/ReportPreview.h"
#include "ui/stock/DocumentGridTools.h"
#include "ui/stock/SideListPanel.h"
#include "ui/widgets/EditorGrid.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
const QString kName = u"name"_s, kSpec = u"spec"_s, kSl = u"sl"_s, kDw = u"dw"_s, kHsdw = u"hsdw"_s, kHsxs = u"hsxs"_s,
              kHssl = u"hssl"_s, kNote = u"note"_s, kClid = u"clid"_s, kCldj = u"cldj"_s;

std::vector<GridColumn> issueColumns()
{
    return {{u"材料名称"_s, kName, EntryKind::Picker, 150},  {u"材料规格"_s, kSpec, EntryKind::Typed, 100},
            {u"领出数量"_s, kSl, EntryKind::Digits, 80},     {u"记账单位"_s, kDw, EntryKind::Typed, 70},
            {u"换算单位"_s, kHsdw, EntryKind::DropDown, 70}, {u"换算系数"_s, kHsxs, EntryKind::DropDown, 70},
            {u"换算后数量"_s, kHssl, EntryKind::Digits, 90}, {u"备注"_s, kNote, EntryKind::Typed, 140},
            {u"材料ID"_s, kClid, EntryKind::Hidden},         {u"材料单价"_s, kCldj, EntryKind::Hidden}};
}

// Name, spec and unit come from the picker only.
void lockPickedCells(EditorGrid& g)
{
    for (int r = 0; r < g.lineCount(); ++r) {
        for (const QString& key : {kName, kSpec, kDw}) {
            if (QTableWidgetItem* it = g.item(r, g.columnOf(key)))
                it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        }
    }
}

QComboBox* listBox(QWidget* parent)
{
    auto* b = new QComboBox(parent);
    b->setEditable(true);
    b->setMinimumWidth(120);
    return b;
}
} // namespace

IssueWindow::IssueWindow(Session& s, QWidget* parent)
    : QWidget(parent)
    , m_s(s)
{
    setObjectName(u"FrmCKD"_s);
    setWindowTitle(u"领料出库"_s);

    auto* header = new QWidget(this);
    auto* g = new QGridLayout(header);
    g->setContentsMargins(0, 0, 0, 0);
    m_code = new QLabel(header);
    m_code->setStyleSheet(u"color: blue"_s);
    m_date = new QDateEdit(header);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(u"yyyy-M-d"_s);
    m_llr = new QLineEdit(header);
    m_llr->setReadOnly(true);
    auto* pickButton = new QToolButton(header);
    pickButton->setText(u"..."_s);
    connect(pickButton, &QToolButton::clicked, this, &IssueWindow::pickReceiver);
    m_llbm = new QLineEdit(header);
    m_llbm->setReadOnly(true);
    m_dlh = listBox(header);
    m_sgbw = listBox(header);
    auto* receiver = new QHBoxLayout;
    receiver->setSpacing(2);
    receiver->addWidget(m_llr, 1);
    receiver->addWidget(pickButton);
    auto label = [header](const QString& t) { return new QLabel(t, header); };
    g->addWidget(label(u"领料单号:"_s), 0, 0);
    g->addWidget(m_code, 0, 1);
    g->addWidget(label(u"领料日期:"_s), 0, 2);
    g->addWidget(m_date, 0, 3);
    g->addWidget(label(u"领料人:"_s), 1, 0);
    g->addLayout(receiver, 1, 1);
    g->addWidget(label(u"所属部门:"_s), 1, 2);
    g->addWidget(m_llbm, 1, 3);
    g->addWidget(label(u"栋/楼号:"_s), 2, 0);
    g->addWidget(m_dlh, 2, 1);
    g->addWidget(label(u"施工部位:"_s), 2, 2);
    g->addWidget(m_sgbw, 2, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    m_grid = new EditorGrid(this);
    m_grid->setColumns(issueColumns());
    connect(m_grid, &EditorGrid::lineEdited, this, &IssueWindow::onLineEdited);
    connect(m_grid, &EditorGrid::pickRequested, this, [this](int, const QString&) { pickMaterials(); });
    connect(m_grid, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int, int) { onCurrentCellChanged(row, col); });
    connect(m_grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) { onEditorClosed(int(hint)); });

    m_side =
        new SideListPanel({QString(),
                           u"双击表格内容进行返库操作"_s,
                           u"双击选择部门"_s,
                           {SideListQuery::Kind::Recent, SideListQuery::Kind::ByMaterial, SideListQuery::Kind::ByParty,
                            SideListQuery::Kind::ByDate, SideListQuery::Kind::ByNumber},
                           false},
                          this);
    connect(m_side, &SideListPanel::queryRequested, this, &IssueWindow::runQuery);
    connect(m_side, &SideListPanel::rowTaken, this, &IssueWindow::takeFromSideList);
    connect(m_side, &SideListPanel::materialWanted, this, [this] {
        const PickedMaterial m = MaterialPicker::pickOne(m_s, PickMode::InStock, windowTitle());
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
    connect(addButton, &QPushButton::clicked, this, &IssueWindow::addLine);
    connect(deleteButton, &QPushButton::clicked, this, &IssueWindow::deleteLines);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(quitButton, &QPushButton::clicked, this, &IssueWindow::quit);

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
    split->setSizes({280, 900});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);
    reset();
}

void IssueWindow::reset()
{
    m_filling = true;
    setReceiver({}, {}, {}, {});
    m_code->setText(shownDocNumber(m_s, u"materout"_s));
    m_date->setDate(m_s.clock.today());
    gridtools::resetLines(*m_grid, kFreshLines);
    lockPickedCells(*m_grid);
    for (auto [box, lb] : {std::pair{m_dlh, 0}, std::pair{m_sgbw, 1}}) {
        box->clear();
        box->addItems(listValues(m_s, lb));
        box->setCurrentText(QString());
    }
    m_filling = false;
    m_side->choose(SideListQuery::Kind::Recent);
    runQuery();
}

void IssueWindow::setReceiver(const QString& name, const QString& department, const QString& staffId,
                              const QString& bmid)
{
    m_llr->setText(name);
    m_llbm->setText(department);
    m_ygid = staffId;
    m_bmid = bmid;
}

void IssueWindow::runQuery()
{
    m_side->setRows(issueSideList(m_s, m_side->query()));
}

void IssueWindow::pickMaterials()
{
    MaterialPicker::pickMany(
        m_s, PickMode::InStock, [this](const PickedMaterial& m) { aftersel(m); }, windowTitle());
}

void IssueWindow::pickReceiver()
{
    const StaffChoice c = StaffPicker::pick(m_s, this);
    if (!c.name.isEmpty())
        setReceiver(c.name, c.department, QString::number(c.id), QString::number(c.bmid));
}

void IssueWindow::aftersel(const PickedMaterial& m)
{
    if (m.isEmpty() || gridtools::lineWithMaterial(*m_grid, m.id) >= 0)
        return;
    const int r = gridtools::firstFreeLine(*m_grid);
    m_filling = true;
    m_grid->setText(r, kName, m.name);
    m_grid->setText(r, kDw, m.unit);
    m_grid->setText(r, kSpec, m.spec);
    m_grid->setText(r, kClid, m.id);
    m_grid->setText(r, kCldj, m.price);
    if (m_grid->text(r, kSl).trimmed().isEmpty())
        m_grid->setText(r, kSl, u"0"_s);
    lockPickedCells(*m_grid);
    m_filling = false;
}

void IssueWindow::takeFromSideList(int row)
{
    if (row < 0 || row >= int(m_side->rows().size()) || m_side->rows()[size_t(row)].name.isEmpty())
        return;
    const std::optional<IssueSource> src = issueSource(m_s, m_side->rows()[size_t(row)].name);
    if (!src)
        return;
    if (gridtools::lineWithMaterial(*m_grid, src->clid) >= 0) {
        m_s.prompt.info(u"本材料名已存在."_s);
        return;
    }
    const int r = gridtools::firstFreeLine(*m_grid);
    m_filling = true;
    m_grid->setText(r, kName, src->name);
    m_grid->setText(r, kSpec, src->spec);
    m_grid->setText(r, kDw, src->dw);
    m_grid->setText(r, kClid, src->clid);
    m_grid->setText(r, kCldj, src->cldj);
    lockPickedCells(*m_grid);
    setReceiver(src->llr, src->llbm, src->ygid, src->bmid);
    m_filling = false;
    m_side->removeRow(row);
}

void IssueWindow::onCurrentCellChanged(int row, int col)
{
    if (row >= 0 && (col == m_grid->columnOf(kHsdw) || col == m_grid->columnOf(kHsxs)))
        gridtools::offerConversion(m_s, *m_grid, row);
}

void IssueWindow::onEditorClosed(int hint)
{
    // Enter in the quantity goes on to the remark.
    if (hint == QAbstractItemDelegate::SubmitModelCache && m_grid->currentColumn() == m_grid->columnOf(kSl))
        m_grid->setCurrentCell(m_grid->currentRow(), m_grid->columnOf(kNote));
}

void IssueWindow::onLineEdited(int row, const QString& key)
{
    if (m_filling)
        return;
    m_filling = true;
    if (key == kHsdw || key == kHsxs)
        gridtools::fillConversion(m_s, *m_grid, row, !m_grid->text(row, key).trimmed().isEmpty());
    if (key == kHsdw || key == kHsxs || key == kSl) {
        const QString converted =
            convertedQuantity(m_grid->text(row, kSl), m_grid->text(row, kHsdw), m_grid->text(row, kHsxs));
        if (!converted.isEmpty())
            m_grid->setText(row, kHssl, converted);
    }
    m_filling = false;
}

void IssueWindow::addLine()
{
    m_grid->addLine();
    lockPickedCells(*m_grid);
}

void IssueWindow::deleteLines()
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

Issue IssueWindow::issue() const
{
    Issue is;
    is.header.code = m_code->text();
    is.header.ondate = m_date->date();
    is.header.llr = m_llr->text();
    is.header.llbm = m_llbm->text();
    is.header.ygid = m_ygid;
    is.header.bmid = m_bmid;
    is.header.dlh = m_dlh->currentText();
    is.header.sgbw = m_sgbw->currentText();
    for (int i = 0; i < m_grid->lineCount(); ++i) {
        is.lines.push_back({m_grid->text(i, kName), m_grid->text(i, kSpec), m_grid->text(i, kSl), m_grid->text(i, kDw),
                            m_grid->text(i, kHsdw), m_grid->text(i, kHsxs), m_grid->text(i, kHssl),
                            m_grid->text(i, kNote), m_grid->text(i, kClid), m_grid->text(i, kCldj)});
    }
    return is;
}

bool IssueWindow::save()
{
    const SaveOutcome o = saveIssue(m_s, issue());
    const bool saved = gridtools::afterSave(this, m_s, *m_grid, o, u"出库单"_s);
    if (o.status != SaveOutcome::Status::Refused)
        reset();
    return saved;
}

void IssueWindow::quit()
{
    gridtools::quit(this, m_s);
}

void IssueWindow::closeEvent(QCloseEvent* e)
{
    gridtools::confirmClose(m_s, *m_grid, e);
}

} // namespace clgl
