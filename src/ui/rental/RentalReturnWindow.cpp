#include "ui/rental/RentalReturnWindow.h"

#include "rental/Lease.h"
#include "rental/RentRules.h"
#include "session/Session.h"
#include "stock/StockQueries.h"
#include "stock/StockRules.h"
#include "ui/catalogue/MaterialPicker.h"
#include "ui/rental/LeaseGrid.h"
#include "ui/reports/ReportPreview.h"
#include "ui/stock/DocumentGridTools.h"
#include "ui/widgets/EditorGrid.h"
#include "ui/widgets/GridExport.h"
#include "ui/widgets/NumberFormat.h"
#include "util/Numbers.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

const QString kName = u"name"_s, kSpec = u"spec"_s, kDw = u"dw"_s, kZlsl = u"zlsl"_s, kGhsl = u"ghsl"_s,
              kShsl = u"shsl"_s, kSysl = u"sysl"_s, kGhdw = u"ghdw"_s, kGhr = u"ghr"_s, kZlrq = u"zlrq"_s,
              kOndate = u"ondate"_s, kZts = u"zts"_s, kZjts = u"zjts"_s, kZlje = u"zlje"_s, kGhje = u"ghje"_s,
              kNote = u"note"_s, kClid = u"clid"_s, kZldh = u"zldh"_s, kZlh = u"zlh"_s, kJsfc = u"jsfc"_s;

std::vector<GridColumn> returnColumns()
{
    return {{u"材料名称"_s, kName, EntryKind::Fixed, 120},   {u"规格"_s, kSpec, EntryKind::Fixed, 80},
            {u"单位"_s, kDw, EntryKind::Fixed, 50},          {u"租赁数量"_s, kZlsl, EntryKind::Computed, 70},
            {u"归还数量"_s, kGhsl, EntryKind::Digits, 70},   {u"损耗数量"_s, kShsl, EntryKind::Digits, 70},
            {u"剩余数量"_s, kSysl, EntryKind::Computed, 70}, {u"归还单位"_s, kGhdw, EntryKind::Typed, 100},
            {u"归还人"_s, kGhr, EntryKind::Typed, 70},       {u"租赁日期"_s, kZlrq, EntryKind::Fixed, 85},
            {u"归还日期"_s, kOndate, EntryKind::Date, 85},   {u"预计天数"_s, kZts, EntryKind::Computed, 65},
            {u"实际天数"_s, kZjts, EntryKind::Digits, 65},   {u"预计金额"_s, kZlje, EntryKind::Computed, 75},
            {u"实际金额"_s, kGhje, EntryKind::Digits, 75},   {u"备注"_s, kNote, EntryKind::Typed, 100},
            {u"材料ID"_s, kClid, EntryKind::Hidden},         {u"租借单号"_s, kZldh, EntryKind::Hidden},
            {u"租赁序号"_s, kZlh, EntryKind::Hidden},        {u"计算方式"_s, kJsfc, EntryKind::Hidden}};
}

// The outstanding list's columns: the row key and the caption of each kind (lease-out, lease-in).
struct ListColumn {
    const char* key;
    QString out, in;
};
const std::vector<ListColumn>& listColumns()
{
    static const std::vector<ListColumn> c = {
        {"code", u"租赁单号"_s, u"借入单号"_s}, {"zldw", u"租赁单位"_s, u"借入单位"_s},
        {"zlr", u"租赁人"_s, u"租借人"_s},      {"name", u"材料名称"_s, u"材料名称"_s},
        {"zlsl", u"借出数量"_s, u"借入数量"_s}, {"dw", u"单位"_s, u"单位"_s},
        {"spec", u"规格"_s, u"规格"_s},         {"zlrq", u"借出日期"_s, u"租赁日期"_s},
        {"ghrq", u"归还日期"_s, u"归还日期"_s}, {"zlh", u"序号"_s, u"序号"_s}};
    return c;
}

QString cellText(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return dateCellText(v.toDate());
    if (v.typeId() == QMetaType::Double)
        return leasegrid::numberText(v.toDouble());
    return v.toString();
}

const QString kPlaceholderCode = u"请输入单据单号"_s, kPlaceholderPerson = u"请输入租赁人"_s,
              kPlaceholderMaterial = u"双击选择材料名称"_s;

} // namespace

RentalReturnWindow::RentalReturnWindow(Session& s, QWidget* parent)
    : QWidget(parent)
    , m_s(s)
{
    setObjectName(u"FrmZLGH"_s);
    setWindowTitle(u"租赁归还"_s);

    // Left: the kind, the outstanding lines and the query options.
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_kind = new QComboBox(left);
    m_kind->addItems({u"借入单据"_s, u"租出单据"_s});
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(u"查询类型"_s, left));
    kindRow->addWidget(m_kind, 1);
    leftLayout->addLayout(kindRow);
    m_list = new QTableWidget(left);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSortingEnabled(true);
    m_list->verticalHeader()->setVisible(false);
    m_list->setToolTip(u"双击表格内容可进行入库操作"_s);
    leftLayout->addWidget(m_list, 1);

    auto* frame = new QGroupBox(u"查询"_s, left);
    auto* fl = new QVBoxLayout(frame);
    const QStringList captions = {u"查询所有"_s, u"按归还日期查询"_s, u"按单号查询"_s, u"按租赁人查询"_s,
                                  u"按材料查询"_s};
    m_date = new QDateEdit(m_s.clock.today(), frame);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(u"yyyy-M-d"_s);
    m_codeField = new QLineEdit(frame);
    m_person = new QLineEdit(frame);
    m_material = new QLineEdit(frame);
    m_material->setReadOnly(true);
    QWidget* inputs[5] = {nullptr, m_date, m_codeField, m_person, m_material};
    for (int i = 0; i < 5; ++i) {
        m_options[i] = new QRadioButton(captions[i], frame);
        fl->addWidget(m_options[i]);
        if (inputs[i])
            fl->addWidget(inputs[i]);
        connect(m_options[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                chooseOption(OutstandingQuery::Option(i));
        });
    }
    leftLayout->addWidget(frame);
    connect(m_options[0], &QRadioButton::clicked, this, &RentalReturnWindow::runQuery);
    for (QLineEdit* e : {m_codeField, m_person, m_material})
        connect(e, &QLineEdit::returnPressed, this, &RentalReturnWindow::runQuery);
    connect(m_date, &QDateEdit::editingFinished, this, [this] {
        if (m_options[int(OutstandingQuery::Option::ByReturnDate)]->isChecked())
            runQuery();
    });
    m_material->installEventFilter(this);
    connect(m_kind, &QComboBox::currentIndexChanged, this, &RentalReturnWindow::runQuery);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { takeLine(row); });

    // Right: the number, the buttons and the return grid.
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    m_code = new QLabel(right);
    m_code->setStyleSheet(u"color: blue"_s);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(u"归还单号:"_s, right));
    top->addWidget(m_code);
    top->addStretch();
    auto* addButton = new QPushButton(u"添加行"_s, right);
    auto* deleteButton = new QPushButton(u"删除行"_s, right);
    auto* saveButton = new QPushButton(u"保存"_s, right);
    auto* quitButton = new QPushButton(u"退出"_s, right);
    for (QPushButton* b : {addButton, deleteButton, saveButton, quitButton})
        top->addWidget(b);
    connect(addButton, &QPushButton::clicked, this, &RentalReturnWindow::addLine);
    connect(deleteButton, &QPushButton::clicked, this, &RentalReturnWindow::deleteLines);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(quitButton, &QPushButton::clicked, this, &RentalReturnWindow::quit);
    m_grid = new EditorGrid(right);
    GridExport::install(m_grid, m_s);
    m_grid->setColumns(returnColumns());
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    connect(m_grid, &EditorGrid::lineEdited, this, &RentalReturnWindow::onLineEdited);
    rightLayout->addLayout(top);
    rightLayout->addWidget(m_grid, 1);

    auto* split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({400, 880});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);

    m_options[0]->setChecked(true);
    reset();
}

bool RentalReturnWindow::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_material && e->type() == QEvent::MouseButtonDblClick) {
        const PickedMaterial m = MaterialPicker::pickOne(m_s, PickMode::Catalogue, windowTitle());
        if (!m.isEmpty())
            setMaterial(m.id, m.name + u'(' + m.spec + u')');
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void RentalReturnWindow::setMaterial(const QString& clid, const QString& text)
{
    m_clid = clid;
    m_material->setText(text);
}

void RentalReturnWindow::chooseOption(OutstandingQuery::Option option)
{
    QWidget* inputs[5] = {nullptr, m_date, m_codeField, m_person, m_material};
    for (int i = 0; i < 5; ++i) {
        if (inputs[i])
            inputs[i]->setVisible(i == int(option));
    }
    m_codeField->clear();
    m_codeField->setPlaceholderText(kPlaceholderCode);
    m_person->clear();
    m_person->setPlaceholderText(kPlaceholderPerson);
    m_material->clear();
    m_material->setPlaceholderText(kPlaceholderMaterial);
    m_clid.clear();
    m_date->setDate(m_s.clock.today());
}

OutstandingQuery RentalReturnWindow::query() const
{
    OutstandingQuery q;
    q.lb = m_kind->currentIndex() == 1 ? kLeaseOut : kLeaseIn;
    for (int i = 0; i < 5; ++i) {
        if (m_options[i]->isChecked())
            q.option = OutstandingQuery::Option(i);
    }
    q.ghrq = m_date->date();
    q.code = m_codeField->text();
    q.person = m_person->text();
    q.clid = m_clid;
    return q;
}

void RentalReturnWindow::runQuery()
{
    showRows(outstandingLines(m_s, query()));
}

void RentalReturnWindow::showRows(const std::vector<Row>& rows)
{
    const bool out = m_kind->currentIndex() == 1;
    const auto& cols = listColumns();
    m_list->setSortingEnabled(false);
    m_list->clear();
    m_list->setColumnCount(int(cols.size()));
    QStringList captions;
    for (const ListColumn& c : cols)
        captions << (out ? c.out : c.in);
    m_list->setHorizontalHeaderLabels(captions);
    m_list->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < int(cols.size()); ++c) {
            const QVariant v = rows[size_t(r)].value(QString::fromLatin1(cols[size_t(c)].key));
            auto* it = new QTableWidgetItem(cellText(v));
            if (c == 4)
                numfmt::alignNumber(it);
            m_list->setItem(r, c, it);
        }
    }
    m_list->setColumnHidden(int(cols.size()) - 1, true);
    m_list->resizeColumnsToContents();
    m_list->setSortingEnabled(true);
}

void RentalReturnWindow::takeLine(int listRow)
{
    if (listRow < 0 || listRow >= m_list->rowCount() || !m_list->item(listRow, 0) ||
        m_list->item(listRow, 0)->text().trimmed().isEmpty())
        return;
    const QString code = m_list->item(listRow, 0)->text().trimmed();
    const int zlh = m_list->item(listRow, int(listColumns().size()) - 1)->text().toInt();
    const std::optional<Row> line = rentalLine(m_s, code, zlh);
    if (line && gridtools::lineWithMaterial(*m_grid, line->value(kClid).toString()) < 0) {
        const int r = gridtools::firstFreeLine(*m_grid);
        m_filling = true;
        const bool blocked = m_grid->blockSignals(true);
        const auto take = [&](const QString& key, const QString& from) {
            m_grid->setText(r, key, cellText(line->value(from)));
        };
        take(kName, u"name"_s);
        take(kSpec, u"spec"_s);
        take(kDw, u"dw"_s);
        take(kZlsl, u"sysl"_s);
        take(kGhdw, u"zldw"_s);
        take(kGhr, u"zlr"_s);
        take(kZlrq, u"zlrq"_s);
        take(kZts, u"zts"_s);
        take(kZlje, u"zlje"_s);
        take(kGhje, u"zlje"_s);
        take(kClid, u"clid"_s);
        take(kZldh, u"code"_s);
        take(kZlh, u"zlh"_s);
        take(kJsfc, u"jsfc"_s);
        m_grid->setText(r, kOndate, dateCellText(m_s.clock.today()));
        for (const QString& k : {kGhsl, kShsl}) {
            if (m_grid->text(r, k).trimmed().isEmpty())
                m_grid->setText(r, k, u"0"_s);
        }
        m_grid->blockSignals(blocked);
        onLineEdited(r, kOndate);
        m_filling = false;
    }
    m_list->removeRow(listRow);
    m_grid->setCurrentCell(0, m_grid->columnOf(kGhsl));
}

void RentalReturnWindow::onLineEdited(int row, const QString& key)
{
    Q_UNUSED(key);
    const bool blocked = m_grid->blockSignals(true);
    const auto q = numberValue(m_grid->text(row, kZlsl)), back = numberValue(m_grid->text(row, kGhsl)),
               lost = numberValue(m_grid->text(row, kShsl));
    if (q && back && lost)
        m_grid->setText(row, kSysl, leasegrid::numberText(roundQuantity(*q - *back - *lost)));
    const QDate from = rentDate(m_grid->text(row, kZlrq)), to = rentDate(m_grid->text(row, kOndate));
    if (from.isValid() && to.isValid() && from.daysTo(to) >= 1) {
        if (const auto days = rentDays(m_grid->text(row, kJsfc), from, to))
            m_grid->setText(row, kZjts, QString::number(*days));
    }
    m_grid->blockSignals(blocked);
}

void RentalReturnWindow::reset()
{
    m_filling = true;
    m_code->setText(shownDocNumber(m_s, u"materle"_s));
    gridtools::resetLines(*m_grid, kFreshLines);
    m_filling = false;
    runQuery();
}

void RentalReturnWindow::addLine()
{
    m_grid->insertLine(std::max(m_grid->currentRow(), 0));
}

void RentalReturnWindow::deleteLines()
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

RentalReturn RentalReturnWindow::rentalReturn() const
{
    RentalReturn r;
    r.code = m_code->text();
    for (int i = 0; i < m_grid->lineCount(); ++i) {
        const auto t = [&](const QString& k) { return m_grid->text(i, k); };
        r.lines.push_back({t(kName),
                           t(kSpec),
                           t(kDw),
                           t(kGhsl),
                           t(kShsl),
                           t(kGhdw),
                           t(kGhr),
                           t(kOndate),
                           t(kZjts),
                           t(kGhje),
                           t(kClid),
                           t(kZldh),
                           t(kZlh),
                           {}});
    }
    return r;
}

bool RentalReturnWindow::save()
{
    const SaveOutcome o = saveReturn(m_s, rentalReturn());
    if (o.status == SaveOutcome::Status::Refused) {
        if (o.failedLine >= 0)
            m_grid->setCurrentCell(o.failedLine, m_grid->columnOf(kGhsl));
        return false;
    }
    if (!o.saved()) {
        reset();
        return false;
    }
    if (o.print)
        showReportPreview(this, m_s, u"归还单"_s, o.code);
    const bool more = m_s.prompt.ask(u"操作成功,继续操作吗?"_s);
    reset();
    if (!more) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    }
    return true;
}

void RentalReturnWindow::quit()
{
    gridtools::quit(this, m_s);
}

void RentalReturnWindow::closeEvent(QCloseEvent* e)
{
    gridtools::confirmClose(m_s, *m_grid, e);
}

} // namespace clgl
