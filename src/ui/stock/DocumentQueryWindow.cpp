/*
 * Finds stored documents of a chosen type by one of nine ways and shows them in a read-only table.
 * Double-clicking a row opens DocumentEditDialog, or the process-wide edit hook when one is set.
 * Choosing a type enables only the ways that type offers. Choosing a way shows that way's input
 * field and clears the others. Supplier, material, department and project ids come from pickers
 * opened by double-clicking the fields, and runQuery() reads them back from m_partyIds and m_clid.
 * A scanned slip code drives the same path: it selects the type and the number way, runs the query
 * and opens the matching row.
 */
#include "ui/stock/DocumentQueryWindow.h"

#include "catalogue/CatalogueTypes.h"
#include "db/Embedded.h"
#include "documents/SlipCode.h"
#include "session/Session.h"
#include "stock/DocumentChange.h"
#include "ui/operators/AuditLogWindow.h"
#include "ui/stock/DocumentEditDialog.h"
#include "ui/widgets/ColumnFit.h"
#include "ui/widgets/GridExport.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/MaterialPicker.h"
#include "ui/widgets/NumberFormat.h"
#include "ui/widgets/PickerField.h"
#include "ui/widgets/ProjectPicker.h"
#include "ui/widgets/StaffPicker.h"
#include "ui/widgets/SupplierPicker.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// A single hook shared by every query window. When set, openRow() passes it the document code
// instead of opening the edit dialog.
std::function<void(const QString&)>& editHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// The index of each caption is the QueryBy value of its radio button, and currentWay() converts a
// checked index straight back to QueryBy.
constexpr QStringView kWayCaptions[] = {u"按日期查询", u"按供应商查询", u"按材料名称查询",
                                        u"按单号查询", u"查询全部",     u"按部门查询",
                                        u"按调入工程", u"按确认类别",   u"按原始单号查询"};

bool isNumberColumn(QStringView key)
{
    static constexpr QStringView keys[] = {u"sl", u"sum1", u"sum2", u"lqsl", u"thdj", u"thje"};
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

bool isMoneyColumn(QStringView key)
{
    return key == u"sum1" || key == u"sum2" || key == u"thdj" || key == u"thje";
}

// Formats one result cell. Money is tested before quantity, so sum1, sum2, thdj and thje, which
// appear in both key lists, come out as money. Dates show as yyyy-MM-dd.
QString shown(const QVariant& v, QStringView key)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate().toString(u"yyyy-MM-dd"_s);
    if (isMoneyColumn(key))
        return numfmt::money(v.toDouble());
    if (isNumberColumn(key))
        return numfmt::quantity(v.toDouble());
    return v.toString().trimmed();
}

} // namespace

void DocumentQueryWindow::setEditHook(std::function<void(const QString&)> hook)
{
    editHook() = std::move(hook);
}

DocumentQueryWindow::DocumentQueryWindow(Session& s, QWidget* parent)
    : QWidget(parent)
    , m_s(s)
{
    setObjectName(u"FrmDJCX"_s);
    setWindowTitle(u"单据查询"_s);

    m_kind = new QComboBox(this);
    for (const DocTypeInfo& t : docTypes())
        m_kind->addItem(t.caption.toString());
    // No type is selected at first, and the way buttons stay disabled until chooseKind() enables
    // the ones the chosen type offers.
    m_kind->setCurrentIndex(-1);
    connectGuarded(m_kind, &QComboBox::activated, this, m_s.prompt, &DocumentQueryWindow::chooseKind);

    m_date = new QDateEdit(s.clock.today(), this);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(u"yyyy-MM-dd"_s);
    // A picker field takes no typing. This window filters its events so that a double click opens
    // the matching picker.
    auto pickerField = [this](const QString& prompt) {
        auto* e = new QLineEdit(this);
        e->setPlaceholderText(prompt);
        markPickerOnly(e);
        e->installEventFilter(this);
        return e;
    };
    m_supplier = pickerField(u"双击选择供应商"_s);
    m_material = pickerField(u"双击选择材料名称"_s);
    m_department = pickerField(u"双击选择部门"_s);
    m_project = pickerField(u"双击选择调入工程"_s);
    m_number = new QLineEdit(this);
    m_number->setPlaceholderText(u"请输入单据单号"_s);
    m_ysdh = new QLineEdit(this);
    m_ysdh->setPlaceholderText(u"请输入原始单号"_s);
    for (QLineEdit* e : {m_number, m_ysdh})
        connect(e, &QLineEdit::editingFinished, e, [e] { e->setText(e->text().trimmed().toUpper()); });
    m_zt = new QComboBox(this);
    m_zt->addItems({u"已确认"_s, u"未确认"_s, u"拒绝确认"_s});
    m_zt->setCurrentIndex(-1);
    // One input field per way, in QueryBy order. The All way, at index 4, has no field.
    QWidget* fields[9] = {m_date, m_supplier, m_material, m_number, nullptr, m_department, m_project, m_zt, m_ysdh};

    auto* ways = new QGroupBox(u"分类查询"_s, this);
    ways->setMinimumWidth(340); // room for the chosen way's field
    auto* waysLayout = new QGridLayout(ways);
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 9; ++i) {
        m_ways[i] = new QRadioButton(kWayCaptions[i].toString(), ways);
        m_ways[i]->setEnabled(false);
        group->addButton(m_ways[i], i);
        waysLayout->addWidget(m_ways[i], i, 0);
        m_fields[i] = fields[i];
        if (fields[i]) {
            fields[i]->setParent(ways);
            fields[i]->setMinimumWidth(170);
            waysLayout->addWidget(fields[i], i, 1);
        }
    }
    // The button id is the QueryBy value, because each button was added with its index.
    connectGuarded(group, &QButtonGroup::idClicked, this, m_s.prompt, [this](int id) { chooseWay(QueryBy(id)); });

    auto* confirm = new QPushButton(u"确定"_s, this);
    confirm->setToolTip(u"确定"_s);
    auto* cancel = new QPushButton(u"取消"_s, this);
    cancel->setToolTip(u"取消"_s);
    auto* exportButton = new QPushButton(u"导出EXCEL"_s, this);
    auto* history = new QPushButton(u"修改记录"_s, this);
    history->setObjectName(u"documentHistory"_s);
    history->setToolTip(u"选中单据的保存、修改、删除行和作废记录: 谁、何时、改了什么"_s);
    connectGuarded(history, &QPushButton::clicked, this, m_s.prompt, [this] {
        // Column 1 of the current row is read as the document code, as in openRow() and
        // printSource().
        const QTableWidgetItem* item = m_grid->currentRow() >= 0 ? m_grid->item(m_grid->currentRow(), 1) : nullptr;
        if (!item || item->text().trimmed().isEmpty()) {
            m_s.prompt.info(u"请先选择要查看修改记录的单据"_s);
            return;
        }
        DocumentHistoryDialog d(m_s, item->text().trimmed(), this);
        d.exec();
    });
    connectGuarded(confirm, &QPushButton::clicked, this, m_s.prompt, [this] { runQuery(); });
    connectGuarded(cancel, &QPushButton::clicked, this, m_s.prompt, [this] { close(); });
    connectGuarded(exportButton, &QPushButton::clicked, this, m_s.prompt, &DocumentQueryWindow::exportGrid);

    // A hand scanner types the slip's code and Enter here; the field has the focus when the window opens.
    m_slip = new QLineEdit(this);
    m_slip->setPlaceholderText(u"扫描单据上的二维码"_s);
    m_slip->setToolTip(u"扫描打印单据上的二维码,打开该单据"_s);
    connectGuarded(m_slip, &QLineEdit::returnPressed, this, m_s.prompt, [this] {
        // The field is cleared before opening, so the next scan starts from an empty field even if
        // this one fails.
        const QString text = m_slip->text();
        m_slip->clear();
        openScanned(text);
    });

    auto* left = new QVBoxLayout;
    auto* slipRow = new QHBoxLayout;
    slipRow->addWidget(new QLabel(u"单据条码"_s, this));
    slipRow->addWidget(m_slip, 1);
    left->addLayout(slipRow);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(u"选择单据类别"_s, this));
    kindRow->addWidget(m_kind, 1);
    left->addLayout(kindRow);
    left->addWidget(ways);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(confirm);
    buttons->addWidget(cancel);
    left->addLayout(buttons);
    left->addWidget(exportButton);
    left->addWidget(history);
    left->addStretch();

    m_grid = new QTableWidget(this);
    ColumnFit::install(m_grid);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    m_grid->setToolTip(u"双击表格数据可进行单据修改"_s);
    connectGuarded(m_grid, &QTableWidget::cellDoubleClicked, this, m_s.prompt, [this](int row, int) { openRow(row); });
    m_export = GridExport::install(m_grid, s);

    m_totals = new QGroupBox(this);
    auto* totals = new QHBoxLayout(m_totals);
    m_totalQuantity = new QLabel(u"0"_s, m_totals);
    m_totalAmount = new QLabel(u"0"_s, m_totals);
    for (QLabel* l : {m_totalQuantity, m_totalAmount}) {
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(140);
        l->setAlignment(numfmt::kNumberAlignment);
    }
    totals->addWidget(new QLabel(u"总数量:"_s, m_totals));
    totals->addWidget(m_totalQuantity);
    totals->addSpacing(30);
    totals->addWidget(new QLabel(u"总金额:"_s, m_totals));
    totals->addWidget(m_totalAmount);
    totals->addStretch();
    m_totals->hide();

    auto* resultBox = new QGroupBox(u"单据查询结果"_s, this);
    auto* result = new QVBoxLayout(resultBox);
    result->addWidget(m_grid, 1);
    result->addWidget(m_totals);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(resultBox, 1);

    // Starts on All, which hides every way field, and puts the focus on the slip field.
    m_ways[int(QueryBy::All)]->setChecked(true);
    chooseWay(QueryBy::All);
    m_slip->setFocus();
}

void DocumentQueryWindow::openScanned(const QString& text)
{
    QString why;
    // readSlipCode() sets why when it cannot read the code, and that text is shown as the warning.
    const std::optional<SlipRef> ref = readSlipCode(m_s.db, text, &why);
    if (!ref) {
        m_s.prompt.warn(why, windowTitle());
        return;
    }
    // A slip from another project is refused before any query runs.
    if (ref->xmid != m_s.project.ssgc) {
        m_s.prompt.warn(u"单据%1不属于当前打开的工程,请先打开该单据所属的工程"_s.arg(ref->code), windowTitle());
        return;
    }
    const std::optional<DocType> type = docTypeOfNumber(ref->code);
    if (!type) {
        m_s.prompt.warn(u"单据%1不是出入库单据,请在它的窗口中查看"_s.arg(ref->code), windowTitle());
        return;
    }
    const auto kinds = docTypes();
    for (size_t i = 0; i < kinds.size(); ++i) {
        // Selecting the type first matters, because chooseKind() can fall back to All and clear
        // the number field. The number is therefore written after it.
        if (kinds[i].type == *type) {
            m_kind->setCurrentIndex(int(i));
            chooseKind(int(i));
        }
    }
    m_number->setText(ref->code);
    m_ways[int(QueryBy::Number)]->setChecked(true);
    chooseWay(QueryBy::Number);
    m_number->setText(ref->code);
    // The query can return rows other than the scanned one, so the row is matched by the code in
    // column 1. When no row matches, the warning below is shown.
    if (!runQuery())
        return;
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        if (const QTableWidgetItem* item = m_grid->item(row, 1); item && item->text().trimmed() == ref->code) {
            m_grid->setCurrentCell(row, 1);
            openRow(row);
            return;
        }
    }
    m_s.prompt.warn(u"没有找到单据%1,它可能已被作废或删除"_s.arg(ref->code), windowTitle());
}

QueryBy DocumentQueryWindow::currentWay() const
{
    // When no button is checked, the way falls back to All.
    for (int i = 0; i < 9; ++i) {
        if (m_ways[i]->isChecked())
            return QueryBy(i);
    }
    return QueryBy::All;
}

void DocumentQueryWindow::chooseKind(int index)
{
    if (index < 0 || index >= int(docTypes().size()))
        return;
    m_kind->setCurrentIndex(index);
    const DocTypeInfo& t = docTypes()[size_t(index)];
    for (int i = 0; i < 9; ++i)
        m_ways[i]->setEnabled(t.offers(QueryBy(i)));
    const bool receipts = t.type == DocType::Receipt;
    m_totals->setVisible(receipts);
    m_totalQuantity->setText(u"0"_s);
    m_totalAmount->setText(u"0"_s);
    // A way the new type does not offer falls back to All. With an embedded database the way is
    // always reset to All and the query runs at once.
    if (!t.offers(currentWay()) || isEmbedded(m_s.db)) {
        m_ways[int(QueryBy::All)]->setChecked(true);
        chooseWay(QueryBy::All);
    }
    if (isEmbedded(m_s.db))
        runQuery();
}

void DocumentQueryWindow::chooseWay(QueryBy way)
{
    m_ways[int(way)]->setChecked(true);
    for (int i = 0; i < 9; ++i) {
        if (!m_fields[i])
            continue;
        // Only the chosen way's field stays visible. Every other field is cleared, together with
        // its stored id, the material id and the status choice.
        m_fields[i]->setVisible(i == int(way));
        if (i == int(way))
            continue;
        // Every other field goes back to its prompt.
        if (auto* e = qobject_cast<QLineEdit*>(m_fields[i]))
            e->clear();
        m_partyIds[i] = 0;
        if (i == int(QueryBy::Material))
            m_clid.clear();
        if (i == int(QueryBy::Confirmation))
            m_zt->setCurrentIndex(-1);
    }
}

bool DocumentQueryWindow::runQuery()
{
    const int index = m_kind->currentIndex();
    // Without a chosen type there is nothing to query.
    if (index < 0)
        return false;
    DocQuery q;
    q.type = docTypes()[size_t(index)].type;
    q.by = currentWay();
    switch (q.by) {
    case QueryBy::Date:
        q.date = m_date->date();
        break;
    case QueryBy::Material:
        q.text = m_clid;
        break;
    case QueryBy::Number:
        q.text = m_number->text();
        break;
    case QueryBy::SupplierNumber:
        q.text = m_ysdh->text();
        break;
    case QueryBy::Confirmation: {
        // The status list shows 已确认, 未确认 and 拒绝确认 in that order, and this table maps those indexes
        // to status codes 1, 0 and 2. No choice sends -1.
        static constexpr int zt[] = {1, 0, 2};
        q.zt = m_zt->currentIndex() < 0 ? -1 : zt[m_zt->currentIndex()];
        break;
    }
    default:
        // Supplier, department and project ways send the id their picker stored. Ways without a
        // picker send the 0 that chooseWay() left in their slot.
        q.partyId = m_partyIds[int(q.by)];
    }
    DocQueryResult r;
    // A thrown error, which guard reports, or a result that did not run leaves the old table in
    // place and returns false.
    if (!guard(m_s.prompt, [&] { r = queryDocuments(m_s, q); }) || !r.ran)
        return false;
    showResult(r);
    return true;
}

void DocumentQueryWindow::showResult(const DocQueryResult& r)
{
    // Kept so that openRow() can refuse transfers that may no longer be modified.
    m_modifiableTransfers = r.modifiableTransfers;
    // clear() also removes the header labels, so the columns are rebuilt from the result's own
    // list for every query.
    m_grid->clear();
    QStringList captions;
    for (const DocColumn& c : r.columns)
        captions << c.caption.toString();
    m_grid->setColumnCount(captions.size());
    m_grid->setHorizontalHeaderLabels(captions);
    m_grid->setRowCount(int(r.rows.size()));
    for (int row = 0; row < int(r.rows.size()); ++row) {
        int col = 0;
        for (const DocColumn& c : r.columns) {
            auto* item = new QTableWidgetItem(shown(r.rows[size_t(row)].value(c.key.toString()), c.key));
            item->setTextAlignment(isNumberColumn(c.key) ? numfmt::kNumberAlignment : Qt::AlignLeft | Qt::AlignVCenter);
            m_grid->setItem(row, col++, item);
        }
    }
    m_grid->resizeColumnsToContents();
    const bool any = !r.rows.empty();
    m_totalQuantity->setText(any ? numfmt::quantity(r.totalQuantity) : u"0"_s);
    // With no rows, both totals show 0 instead of the result's sums.
    m_totalAmount->setText(any ? numfmt::total(r.totalAmount) : u"0"_s);
}

void DocumentQueryWindow::exportGrid()
{
    // Refuses when the table has no rows or its first cell is empty.
    if (m_grid->rowCount() == 0 || !m_grid->item(0, 0) || m_grid->item(0, 0)->text().isEmpty()) {
        m_s.prompt.info(u"导出数据不能为空"_s);
        return;
    }
    m_export->trigger();
}

void DocumentQueryWindow::openRow(int row)
{
    // Editing needs the project's modify right. Without it, a row cannot be opened even by the
    // hook.
    if (!m_s.project.xgdj) {
        m_s.prompt.info(kNoModifyRightText);
        return;
    }
    const int index = m_kind->currentIndex();
    if (index >= 0 && docTypes()[size_t(index)].type == DocType::Transfer && !m_modifiableTransfers) {
        m_s.prompt.info(kConfirmedTransferText);
        return;
    }
    const QTableWidgetItem* item = m_grid->item(row, 1);
    const QString code = item ? item->text().trimmed() : QString();
    if (code.isEmpty())
        return;
    // A hook set through setEditHook() replaces the dialog, and no re-query follows.
    if (editHook()) {
        editHook()(code);
        return;
    }
    DocumentEditDialog d(m_s, code, this);
    // A dialog that failed to load is not shown. The table is queried again afterwards either way,
    // so voided or changed documents show up.
    if (d.loaded())
        d.exec();
    runQuery();
}

PrintSource DocumentQueryWindow::printSource() const
{
    PrintSource p;
    p.gridEmpty = m_grid->rowCount() == 0;
    p.documentKind = m_kind->currentText();
    // With no current row, row 0 is used. On an empty table the code stays empty and gridEmpty is
    // set.
    const int row = m_grid->currentRow() >= 0 ? m_grid->currentRow() : 0;
    if (const QTableWidgetItem* item = m_grid->item(row, 1))
        p.code = item->text();
    return p;
}

void DocumentQueryWindow::setSupplier(int id, const QString& name)
{
    m_partyIds[int(QueryBy::Supplier)] = id;
    m_supplier->setText(name);
}

void DocumentQueryWindow::setMaterial(const QString& clid, const QString& text)
{
    m_clid = clid;
    m_material->setText(text);
}

void DocumentQueryWindow::setDepartment(int bmid, const QString& text)
{
    m_partyIds[int(QueryBy::Department)] = bmid;
    m_department->setText(text);
}

void DocumentQueryWindow::setTargetProject(int xmid, const QString& text)
{
    m_partyIds[int(QueryBy::TargetProject)] = xmid;
    m_project->setText(text);
}

void DocumentQueryWindow::pickFor(QueryBy way)
{
    switch (way) {
    case QueryBy::Supplier:
        if (const SupplierChoice c = SupplierPicker::pick(m_s, this); c.chosen())
            setSupplier(c.id, c.name);
        break;
    case QueryBy::Material:
        // The material field shows the name followed by the spec in parentheses, while the id is
        // kept in m_clid for the query.
        if (const PickedMaterial m = MaterialPicker::pickOne(m_s, PickMode::Catalogue, windowTitle()); !m.isEmpty())
            setMaterial(m.id, m.name + u'(' + m.spec + u')');
        break;
    case QueryBy::Department:
        if (const StaffChoice c = StaffPicker::pick(m_s, this); !c.name.isEmpty())
            setDepartment(c.bmid, c.department + u' ' + c.name);
        break;
    case QueryBy::TargetProject:
        if (const ProjectRef p = ProjectPicker::pick(m_s, this); p.valid())
            setTargetProject(p.xmid, p.name + u' ' + p.warehouseName);
        break;
    default:
        break;
    }
}

bool DocumentQueryWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (const QueryBy way : {QueryBy::Supplier, QueryBy::Material, QueryBy::Department, QueryBy::TargetProject}) {
            // A double click on one of the four picker fields opens its picker under guard and is
            // consumed. Every other event goes to the base class.
            if (watched == m_fields[int(way)]) {
                guard(m_s.prompt, [&] { pickFor(way); });
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace clgl
