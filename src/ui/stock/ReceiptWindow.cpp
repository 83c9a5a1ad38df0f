#include "ui/stock/ReceiptWindow.h"

#include "session/Session.h"
#include "stock/StockQueries.h"
#include "stock/StockRules.h"
#include "ui/catalogue/MaterialPicker.h"
#include "ui/parties/SupplierPicker.h"
#include "ui/reports/ReportPreview.h"
#include "ui/stock/DocumentGridTools.h"
#include "ui/stock/SideListPanel.h"
#include "ui/widgets/EditorGrid.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
const QString kName = u"name"_s, kSpec = u"spec"_s, kSl = u"sl"_s, kDw = u"dw"_s, kHsdw = u"hsdw"_s, kHsxs = u"hsxs"_s,
              kHssl = u"hssl"_s, kSum1 = u"sum1"_s, kSum2 = u"sum2"_s, kNote = u"note"_s, kClid = u"clid"_s,
              kPid = u"pid"_s;

std::vector<GridColumn> receiptColumns()
{
    return {{u"材料名称"_s, kName, EntryKind::Picker, 150},  {u"材料规格"_s, kSpec, EntryKind::Typed, 100},
            {u"数量"_s, kSl, EntryKind::Digits, 80},         {u"记账单位"_s, kDw, EntryKind::Typed, 70},
            {u"换算单位"_s, kHsdw, EntryKind::DropDown, 70}, {u"换算系数"_s, kHsxs, EntryKind::DropDown, 70},
            {u"换算后数量"_s, kHssl, EntryKind::Hidden},     {u"单价(元)"_s, kSum1, EntryKind::Digits, 80},
            {u"小计(元)"_s, kSum2, EntryKind::Computed, 90}, {u"备注"_s, kNote, EntryKind::Typed, 120},
            {u"材料ID"_s, kClid, EntryKind::Hidden},         {QString(), kPid, EntryKind::Hidden}};
}

QLineEdit* digitsEdit(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*\\.?[0-9]*"_s), e));
    return e;
}

// The name and spec a material line was filled with, kept in its material-id cell.
constexpr int kPickedName = Qt::UserRole;
constexpr int kPickedSpec = Qt::UserRole + 1;
} // namespace

ReceiptWindow::ReceiptWindow(Session& s, QWidget* parent)
    : QWidget(parent)
    , m_s(s)
{
    setObjectName(u"FrmRKD"_s);
    setWindowTitle(u"材料入库"_s);

    auto* header = new QWidget(this);
    buildHeader(header);

    m_grid = new EditorGrid(this);
    m_grid->setColumns(receiptColumns());
    connect(m_grid, &EditorGrid::lineEdited, this, &ReceiptWindow::onLineEdited);
    connect(m_grid, &EditorGrid::pickRequested, this, [this](int, const QString&) { pickMaterials(); });
    connect(m_grid, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int, int) { onCurrentCellChanged(row, col); });
    connect(m_grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) { onEditorClosed(int(hint)); });

    m_side =
        new SideListPanel({u"最近入库记录"_s,
                           u"双击表格内容可进行入库操作"_s,
                           u"双击选择供应商"_s,
                           {SideListQuery::Kind::Recent, SideListQuery::Kind::ByDate, SideListQuery::Kind::ByMaterial,
                            SideListQuery::Kind::ByParty, SideListQuery::Kind::ByNumber},
                           true},
                          this);
    connect(m_side, &SideListPanel::queryRequested, this, &ReceiptWindow::runQuery);
    connect(m_side, &SideListPanel::rowTaken, this, &ReceiptWindow::takeFromSideList);
    connect(m_side, &SideListPanel::materialWanted, this, [this] {
        const PickedMaterial m = MaterialPicker::pickOne(m_s, PickMode::Catalogue, windowTitle());
        if (!m.isEmpty()) {
            m_side->setMaterial(m.id, m.name + u'(' + m.spec + u')');
            runQuery();
        }
    });
    connect(m_side, &SideListPanel::partyWanted, this, [this] {
        const SupplierChoice c = SupplierPicker::pick(m_s, this);
        if (c.chosen()) {
            m_side->setParty(c.id, c.name);
            runQuery();
        }
    });

    auto* buttons = new QHBoxLayout;
    m_import = new QPushButton(u"导入计划"_s, this);
    // Importing a purchase plan needs the plan list, which this version does not have yet.
    m_import->setEnabled(false);
    m_import->setToolTip(u"采购计划列表尚未提供"_s);
    auto* saveButton = new QPushButton(u"保存"_s, this);
    auto* deleteButton = new QPushButton(u"删除行"_s, this);
    auto* addButton = new QPushButton(u"添加行"_s, this);
    auto* quitButton = new QPushButton(u"退出"_s, this);
    buttons->addStretch();
    for (QPushButton* b : {m_import, saveButton, deleteButton, addButton, quitButton})
        buttons->addWidget(b);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(deleteButton, &QPushButton::clicked, this, &ReceiptWindow::deleteLines);
    connect(addButton, &QPushButton::clicked, this, &ReceiptWindow::addLine);
    connect(quitButton, &QPushButton::clicked, this, &ReceiptWindow::quit);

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
    split->setSizes({300, 900});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);
    reset();
}

void ReceiptWindow::buildHeader(QWidget* box)
{
    auto* g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    m_code = new QLabel(box);
    m_code->setStyleSheet(u"color: blue"_s);
    m_date = new QDateEdit(box);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(u"yyyy-M-d"_s);
    m_ysdh = new QLineEdit(box);
    connect(m_ysdh, &QLineEdit::editingFinished, this, [this] { m_ysdh->setText(m_ysdh->text().toUpper()); });
    m_supp = new QLineEdit(box);
    m_supp->setReadOnly(true);
    auto* suppButton = new QToolButton(box);
    suppButton->setText(u"..."_s);
    connect(suppButton, &QToolButton::clicked, this, &ReceiptWindow::pickSupplier);
    m_gysid = new QLineEdit(box);
    m_gysid->setVisible(false);
    m_yfje = digitsEdit(box);
    connect(m_yfje, &QLineEdit::editingFinished, this, &ReceiptWindow::onPaidEdited);
    m_qkje = digitsEdit(box);
    m_fp = new QLineEdit(box);
    m_zp = new QLineEdit(box);
    m_zje = new QLineEdit(box);
    m_zje->setReadOnly(true);
    m_zje->setAlignment(Qt::AlignRight);

    auto* supp = new QHBoxLayout;
    supp->setSpacing(2);
    supp->addWidget(m_supp, 1);
    supp->addWidget(suppButton);
    auto label = [box](const QString& t) { return new QLabel(t, box); };
    g->addWidget(label(u"入库单号:"_s), 0, 0);
    g->addWidget(m_code, 0, 1);
    g->addWidget(label(u"入库日期:"_s), 0, 2);
    g->addWidget(m_date, 0, 3);
    g->addWidget(label(u"原始单号:"_s), 0, 4);
    g->addWidget(m_ysdh, 0, 5);
    g->addWidget(label(u"总金额:"_s), 0, 6);
    g->addWidget(m_zje, 0, 7);
    g->addWidget(label(u"供应商:"_s), 1, 0);
    g->addLayout(supp, 1, 1);
    g->addWidget(label(u"已付金额:"_s), 1, 2);
    g->addWidget(m_yfje, 1, 3);
    g->addWidget(label(u"欠款金额:"_s), 1, 4);
    g->addWidget(m_qkje, 1, 5);
    g->addWidget(label(u"发票号:"_s), 2, 0);
    g->addWidget(m_fp, 2, 1);
    g->addWidget(label(u"支票号:"_s), 2, 2);
    g->addWidget(m_zp, 2, 3);
    for (int c : {1, 3, 5, 7})
        g->setColumnStretch(c, 1);
}

void ReceiptWindow::reset()
{
    m_filling = true;
    for (QLineEdit* e : {m_ysdh, m_supp, m_gysid, m_yfje, m_qkje, m_fp, m_zp})
        e->clear();
    m_zje->setText(u"0"_s);
    m_date->setDate(m_s.clock.today());
    m_code->setText(shownDocNumber(m_s, u"materin"_s));
    gridtools::resetLines(*m_grid, kFreshLines);
    m_filling = false;
    m_side->choose(SideListQuery::Kind::Recent);
    runQuery();
}

void ReceiptWindow::runQuery()
{
    m_side->setRows(receiptSideList(m_s, m_side->query()));
}

void ReceiptWindow::pickMaterials()
{
    MaterialPicker::pickMany(
        m_s, PickMode::Catalogue, [this](const PickedMaterial& m) { aftersel(m); }, windowTitle());
}

void ReceiptWindow::aftersel(const PickedMaterial& m)
{
    if (m.isEmpty() || gridtools::lineWithMaterial(*m_grid, m.id) >= 0)
        return;
    const int r = gridtools::firstFreeLine(*m_grid);
    m_filling = true;
    m_grid->setText(r, kName, m.name);
    m_grid->setText(r, kDw, m.unit);
    m_grid->setText(r, kSpec, m.spec);
    m_grid->setText(r, kClid, m.id);
    m_grid->setText(r, kSum1, m.price);
    m_grid->setText(r, kPid, m.pid);
    if (m_grid->text(r, kSl).trimmed().isEmpty())
        m_grid->setText(r, kSl, u"0"_s);
    if (m_grid->text(r, kSum1).trimmed().isEmpty())
        m_grid->setText(r, kSum1, u"0"_s);
    QTableWidgetItem* id = m_grid->item(r, m_grid->columnOf(kClid));
    id->setData(kPickedName, m.name);
    id->setData(kPickedSpec, m.spec);
    m_filling = false;
    onLineEdited(r, kSl);
}

void ReceiptWindow::takeFromSideList(int row)
{
    if (row < 0 || row >= int(m_side->rows().size()))
        return;
    const SideRow& x = m_side->rows()[size_t(row)];
    if (x.name.isEmpty())
        return;
    const std::optional<ReceiptSource> src = receiptSource(m_s, x.name, x.spec);
    if (!src)
        return;
    if (gridtools::lineWithMaterial(*m_grid, src->clid) >= 0) {
        m_s.prompt.info(u"本材料名已存在"_s);
        return;
    }
    const int r = gridtools::firstFreeLine(*m_grid);
    m_filling = true;
    m_grid->setText(r, kName, src->name);
    m_grid->setText(r, kSpec, src->spec);
    m_grid->setText(r, kDw, src->dw);
    m_grid->setText(r, kSum1, src->sum1);
    m_grid->setText(r, kSl, u"0"_s);
    m_grid->setText(r, kClid, src->clid);
    QTableWidgetItem* id = m_grid->item(r, m_grid->columnOf(kClid));
    id->setData(kPickedName, src->name);
    id->setData(kPickedSpec, src->spec);
    m_supp->setText(src->supp);
    m_gysid->setText(src->gysid);
    m_filling = false;
    m_side->removeRow(row);
    onLineEdited(r, kSl);
}

void ReceiptWindow::pickSupplier()
{
    const SupplierChoice c = SupplierPicker::pick(m_s, this);
    if (c.chosen()) {
        m_supp->setText(c.name);
        m_gysid->setText(QString::number(c.id));
    }
}

void ReceiptWindow::onCurrentCellChanged(int row, int col)
{
    if (row < 0 || col < 0)
        return;
    if (col == m_grid->columnOf(kHsdw) || col == m_grid->columnOf(kHsxs))
        gridtools::offerConversion(m_s, *m_grid, row);
}

void ReceiptWindow::onEditorClosed(int hint)
{
    // Enter in the quantity goes on to the unit price, Enter in the unit price to the remark.
    if (hint != QAbstractItemDelegate::SubmitModelCache)
        return;
    const int row = m_grid->currentRow(), col = m_grid->currentColumn();
    int next = -1;
    if (col == m_grid->columnOf(kSl))
        next = m_grid->columnOf(kSum1);
    else if (col == m_grid->columnOf(kSum1))
        next = m_grid->columnOf(kNote);
    if (next >= 0)
        m_grid->setCurrentCell(row, next);
}

void ReceiptWindow::onLineEdited(int row, const QString& key)
{
    if (m_filling)
        return;
    m_filling = true;
    if (key == kName || key == kSpec) {
        // A picked material whose name or spec was changed is matched anew on saving.
        if (QTableWidgetItem* id = m_grid->item(row, m_grid->columnOf(kClid)); id && !id->text().isEmpty()) {
            const int role = key == kName ? kPickedName : kPickedSpec;
            if (m_grid->text(row, key) != id->data(role).toString()) {
                id->setText(QString());
                m_grid->setText(row, kPid, QString());
            }
        }
    }
    if (key == kHsdw || key == kHsxs)
        gridtools::fillConversion(m_s, *m_grid, row, !m_grid->text(row, key).trimmed().isEmpty());
    if (!m_grid->text(row, kName).trimmed().isEmpty()) {
        if (key == kHsdw || key == kHsxs || key == kSl)
            m_grid->setText(
                row, kHssl,
                convertedQuantity(m_grid->text(row, kSl), m_grid->text(row, kHsdw), m_grid->text(row, kHsxs)));
        if (m_grid->text(row, kSl).trimmed().isEmpty() && m_grid->text(row, kSum1).trimmed().isEmpty()) {
            m_grid->setText(row, kSl, u"0"_s);
            m_grid->setText(row, kSum1, u"0"_s);
        }
        if (key == kSl || key == kSum1)
            m_grid->setText(row, kSum2,
                            quantityText(receiptLineAmount(m_grid->text(row, kSl), m_grid->text(row, kSum1))));
    }
    m_filling = false;
    updateTotals();
}

void ReceiptWindow::updateTotals()
{
    const ReceiptTotals t = receiptTotals(receipt().lines, m_yfje->text());
    m_zje->setText(moneyText(t.zje));
    if (t.yfje == 0)
        m_yfje->setText(u"0"_s);
    m_qkje->setText(moneyText(t.qkje));
}

void ReceiptWindow::onPaidEdited()
{
    if (m_yfje->text().trimmed().isEmpty())
        m_yfje->setText(u"0"_s);
    const ReceiptTotals t = receiptTotals(receipt().lines, m_yfje->text());
    if (t.zje > 0)
        m_qkje->setText(moneyText(t.qkje));
}

void ReceiptWindow::addLine()
{
    const int r = m_grid->currentRow();
    m_grid->insertLine(r >= 0 ? r : m_grid->lineCount());
}

void ReceiptWindow::deleteLines()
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
    updateTotals();
}

Receipt ReceiptWindow::receipt() const
{
    Receipt r;
    r.header.code = m_code->text();
    r.header.ondate = m_date->date();
    r.header.ysdh = m_ysdh->text();
    r.header.supp = m_supp->text();
    r.header.gysid = m_gysid->text();
    r.header.yfje = m_yfje->text();
    r.header.fp = m_fp->text();
    r.header.zp = m_zp->text();
    for (int i = 0; i < m_grid->lineCount(); ++i) {
        r.lines.push_back({m_grid->text(i, kName), m_grid->text(i, kSpec), m_grid->text(i, kSl), m_grid->text(i, kDw),
                           m_grid->text(i, kHsdw), m_grid->text(i, kHsxs), m_grid->text(i, kHssl),
                           m_grid->text(i, kSum1), m_grid->text(i, kNote), m_grid->text(i, kClid),
                           m_grid->text(i, kPid)});
    }
    return r;
}

bool ReceiptWindow::save()
{
    const SaveOutcome o = saveReceipt(m_s, receipt());
    const bool saved = gridtools::afterSave(this, m_s, *m_grid, o, u"入库单"_s);
    if (o.status != SaveOutcome::Status::Refused)
        reset();
    return saved;
}

void ReceiptWindow::quit()
{
    gridtools::quit(this, m_s);
}

void ReceiptWindow::closeEvent(QCloseEvent* e)
{
    gridtools::confirmClose(m_s, *m_grid, e);
}

} // namespace clgl
