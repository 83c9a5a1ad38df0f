#include "ui/stock/SupplierReturnWindow.h"

#include "session/Session.h"
#include "stock/StockQueries.h"
#include "ui/catalogue/MaterialPicker.h"
#include "ui/parties/SupplierPicker.h"
#include "ui/reports/ReportPreview.h"
#include "ui/stock/DocumentGridTools.h"
#include "ui/widgets/EditorGrid.h"
#include "ui/widgets/GridExport.h"
#include "ui/widgets/NumberFormat.h"
#include "util/Numbers.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
const QString kName = u"name"_s, kSpec = u"spec"_s, kSl = u"thsl"_s, kDw = u"dw"_s, kPrice = u"thdj"_s,
              kAmount = u"thje"_s, kSupp = u"supp"_s, kDate = u"thsj"_s, kReason = u"thyy"_s, kNote = u"note"_s,
              kClid = u"clid"_s, kGys = u"gys"_s;

std::vector<GridColumn> columns()
{
    return {{u"材料名称"_s, kName, EntryKind::Picker, 150},  {u"材料规格"_s, kSpec, EntryKind::Typed, 100},
            {u"退货数量"_s, kSl, EntryKind::Digits, 80},     {u"单位"_s, kDw, EntryKind::Typed, 60},
            {u"退货单价"_s, kPrice, EntryKind::Digits, 80},  {u"退货金额"_s, kAmount, EntryKind::Computed, 90},
            {u"供应商"_s, kSupp, EntryKind::Picker, 130},    {u"退货时间"_s, kDate, EntryKind::Date, 90},
            {u"退货原因"_s, kReason, EntryKind::Typed, 120}, {u"备注"_s, kNote, EntryKind::Typed, 120},
            {u"材料ID"_s, kClid, EntryKind::Hidden},         {u"供应商ID"_s, kGys, EntryKind::Hidden}};
}

// Name, spec, unit and supplier come from the pickers only.
void lockPickedCells(EditorGrid& g)
{
    for (int r = 0; r < g.lineCount(); ++r) {
        for (const QString& key : {kName, kSpec, kDw, kSupp}) {
            if (QTableWidgetItem* it = g.item(r, g.columnOf(key)))
                it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        }
    }
}
} // namespace

SupplierReturnWindow::SupplierReturnWindow(Session& s, QWidget* parent)
    : QWidget(parent)
    , m_s(s)
{
    setObjectName(u"FrmCLTH"_s);
    setWindowTitle(u"材料退货"_s);

    auto* header = new QHBoxLayout;
    m_code = new QLabel(this);
    m_code->setStyleSheet(u"color: blue"_s);
    header->addWidget(new QLabel(u"退货单号:"_s, this));
    header->addWidget(m_code);
    header->addStretch();

    m_grid = new EditorGrid(this);

    GridExport::install(m_grid, m_s);
    m_grid->setColumns(columns());
    connect(m_grid, &EditorGrid::lineEdited, this, &SupplierReturnWindow::onLineEdited);
    connect(m_grid, &EditorGrid::pickRequested, this, [this](int row, const QString& key) {
        if (key == kSupp)
            pickSupplier(row);
        else
            pickMaterials();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* addButton = new QPushButton(u"添加行"_s, this);
    auto* deleteButton = new QPushButton(u"删除行"_s, this);
    auto* saveButton = new QPushButton(u"保存"_s, this);
    auto* quitButton = new QPushButton(u"退出"_s, this);
    for (QPushButton* b : {addButton, deleteButton, saveButton, quitButton})
        buttons->addWidget(b);
    connect(addButton, &QPushButton::clicked, this, &SupplierReturnWindow::addLine);
    connect(deleteButton, &QPushButton::clicked, this, &SupplierReturnWindow::deleteLines);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(quitButton, &QPushButton::clicked, this, &SupplierReturnWindow::quit);

    auto* title = new QLabel(u"材料退货"_s, this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(u"font-size: 16pt; font-weight: bold"_s);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(header);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    reset();
}

void SupplierReturnWindow::reset()
{
    m_filling = true;
    m_code->setText(shownDocNumber(m_s, u"materth"_s));
    gridtools::resetLines(*m_grid, kFreshLines);
    lockPickedCells(*m_grid);
    m_filling = false;
}

void SupplierReturnWindow::pickMaterials()
{
    MaterialPicker::pickMany(
        m_s, PickMode::InStock, [this](const PickedMaterial& m) { aftersel(m); }, windowTitle());
}

void SupplierReturnWindow::aftersel(const PickedMaterial& m)
{
    if (m.isEmpty() || gridtools::lineWithMaterial(*m_grid, m.id) >= 0)
        return;
    const int r = gridtools::firstFreeLine(*m_grid);
    m_filling = true;
    m_grid->setText(r, kName, m.name);
    m_grid->setText(r, kDw, m.unit);
    m_grid->setText(r, kSpec, m.spec);
    m_grid->setText(r, kClid, m.id);
    m_grid->setText(r, kPrice, numfmt::money(m.price));
    if (m_grid->text(r, kSl).trimmed().isEmpty())
        m_grid->setText(r, kSl, u"0"_s);
    if (m_grid->text(r, kDate).trimmed().isEmpty())
        m_grid->setText(r, kDate, m_s.clock.today().toString(u"yyyy-M-d"_s));
    lockPickedCells(*m_grid);
    m_filling = false;
    onLineEdited(r, kSl);
}

void SupplierReturnWindow::pickSupplier(int row)
{
    if (row < 0)
        return;
    const SupplierChoice c = SupplierPicker::pick(m_s, this);
    if (c.chosen()) {
        setSupplier(row, c.name, c.id);
        m_grid->setCurrentCell(row, m_grid->columnOf(kDate));
    }
}

void SupplierReturnWindow::setSupplier(int row, const QString& name, int id)
{
    m_filling = true;
    m_grid->setText(row, kSupp, name);
    m_grid->setText(row, kGys, QString::number(id));
    m_filling = false;
}

void SupplierReturnWindow::onLineEdited(int row, const QString& key)
{
    if (m_filling || m_grid->text(row, kName).trimmed().isEmpty())
        return;
    m_filling = true;
    if (m_grid->text(row, kSl).trimmed().isEmpty())
        m_grid->setText(row, kSl, u"0"_s);
    if (m_grid->text(row, kPrice).trimmed().isEmpty())
        m_grid->setText(row, kPrice, u"0"_s);
    if (key == kSl || key == kPrice) {
        const double amount = supplierReturnAmount(m_grid->text(row, kSl), m_grid->text(row, kPrice));
        m_grid->setText(row, kAmount, numfmt::money(amount));
    }
    m_filling = false;
}

void SupplierReturnWindow::addLine()
{
    m_grid->addLine();
    lockPickedCells(*m_grid);
}

void SupplierReturnWindow::deleteLines()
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

SupplierReturn SupplierReturnWindow::document() const
{
    SupplierReturn d;
    d.code = m_code->text();
    for (int i = 0; i < m_grid->lineCount(); ++i) {
        d.lines.push_back({.name = m_grid->text(i, kName),
                           .spec = m_grid->text(i, kSpec),
                           .thsl = m_grid->text(i, kSl),
                           .dw = m_grid->text(i, kDw),
                           .thdj = m_grid->text(i, kPrice),
                           .supp = m_grid->text(i, kSupp),
                           .thsj = m_grid->text(i, kDate),
                           .thyy = m_grid->text(i, kReason),
                           .note = m_grid->text(i, kNote),
                           .clid = m_grid->text(i, kClid),
                           .gys = m_grid->text(i, kGys)});
    }
    return d;
}

bool SupplierReturnWindow::save()
{
    const SaveOutcome o = saveSupplierReturn(m_s, document());
    if (o.status == SaveOutcome::Status::Refused) {
        if (o.failedLine >= 0)
            m_grid->setCurrentCell(o.failedLine, m_grid->columnOf(kSl));
        return false;
    }
    if (o.saved() && o.print)
        showReportPreview(this, m_s, u"退货单"_s, o.code);
    if (o.saved() && !m_s.prompt.ask(u"操作成功,继续退货操作吗?"_s)) {
        reset(); // nothing left to ask about on closing
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
        return true;
    }
    reset();
    return o.saved();
}

void SupplierReturnWindow::quit()
{
    gridtools::quit(this, m_s);
}

void SupplierReturnWindow::closeEvent(QCloseEvent* e)
{
    gridtools::confirmClose(m_s, *m_grid, e);
}

} // namespace clgl
