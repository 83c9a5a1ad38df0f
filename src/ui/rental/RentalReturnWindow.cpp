/*
 * Builds the rental return entry window on top of DocumentWindow. A side panel lists outstanding
 * rental lines for the chosen direction under one of five query options, and a grid collects the
 * lines of one return document. Double-clicking an outstanding line copies it, through rentalLine,
 * into the first free grid line, fills in defaults and recomputes, then drops it from the list.
 * Each edit to a grid line recomputes its remaining quantity and actual days. Saving gathers every
 * grid line into a RentalReturn for saveReturn, and after a successful save the user chooses to
 * continue or close.
 */
#include "ui/rental/RentalReturnWindow.h"

#include "rental/Lease.h"
#include "rental/RentRules.h"
#include "session/Session.h"
#include "stock/StockQueries.h"
#include "stock/StockRules.h"
#include "ui/rental/LeaseGrid.h"
#include "ui/widgets/ColumnFit.h"
#include "ui/widgets/EditorGrid.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/MaterialPicker.h"
#include "ui/widgets/NumberFormat.h"
#include "util/Numbers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// Row keys shared by the grid columns, by takeLine's copying and by rentalReturn.
const QString kName = u"name"_s, kSpec = u"spec"_s, kDw = u"dw"_s, kZlsl = u"zlsl"_s, kGhsl = u"ghsl"_s,
              kShsl = u"shsl"_s, kSysl = u"sysl"_s, kGhdw = u"ghdw"_s, kGhr = u"ghr"_s, kZlrq = u"zlrq"_s,
              kOndate = u"ondate"_s, kZts = u"zts"_s, kZjts = u"zjts"_s, kZlje = u"zlje"_s, kGhje = u"ghje"_s,
              kNote = u"note"_s, kClid = u"clid"_s, kZldh = u"zldh"_s, kZlh = u"zlh"_s, kJsfc = u"jsfc"_s;

// Column order is the grid's layout. Digits, Typed and Date columns are for user entry; the rest
// are written by takeLine or onLineEdited. The four hidden columns carry the material id, the
// lease number, the lease sequence and the calculation method. The first three are sent on save,
// and onLineEdited needs the method to count days.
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
// "code" must stay first and "zlh" last. takeLine reads the lease number from column 0 and the
// sequence from the last column, and showRows hides that last column.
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

// Dates go through dateCellText and doubles through leasegrid::numberText. Any other type is shown
// as its plain string, which is what takeLine parses with toInt for the sequence number.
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

// chooseOption restores these hints after it clears the fields.
const QString kPlaceholderCode = u"请输入单据单号"_s, kPlaceholderPerson = u"请输入租赁人"_s,
              kPlaceholderMaterial = u"双击选择材料名称"_s;

} // namespace

RentalReturnWindow::RentalReturnWindow(Session& s, QWidget* parent)
    : DocumentWindow(s,
                     {.objectName = u"FrmZLGH"_s,
                      .title = u"租赁归还"_s,
                      .columns = returnColumns(),
                      .freshLines = kFreshLines,
                      .reportName = u"归还单"_s,
                      .quantityKey = kGhsl},
                     parent)
{
    // Above the grid (so that both show all their columns on one screen): the kind and the outstanding
    // lines, beside them the query options.
    auto* left = new QWidget(this);
    // The outstanding list, with its kind selector, takes the stretch; the query box sits beside
    // it at its natural width.
    auto* sideLayout = new QHBoxLayout(left);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    auto* leftLayout = new QVBoxLayout;
    sideLayout->addLayout(leftLayout, 1);
    m_kind = new QComboBox(left);
    // Index 1 is lease-out and any other index is lease-in. query() uses this mapping for lb, and
    // showRows uses it to choose captions.
    m_kind->addItems({u"借入单据"_s, u"租出单据"_s});
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(u"查询类型"_s, left));
    kindRow->addWidget(m_kind, 1);
    leftLayout->addLayout(kindRow);
    m_list = new QTableWidget(left);
    ColumnFit::install(m_list);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSortingEnabled(true);
    m_list->verticalHeader()->setVisible(false);
    m_list->setToolTip(u"双击表格内容可进行入库操作"_s);
    leftLayout->addWidget(m_list, 1);

    auto* frame = new QGroupBox(u"查询"_s, left);
    auto* fl = new QGridLayout(frame);
    const QStringList captions = {u"查询所有"_s, u"按归还日期查询"_s, u"按单号查询"_s, u"按租赁人查询"_s,
                                  u"按材料查询"_s};
    // The date starts at the session clock's today, and chooseOption returns it there on every
    // option change.
    m_date = new QDateEdit(m_s.clock.today(), frame);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(u"yyyy-M-d"_s);
    m_codeField = new QLineEdit(frame);
    m_person = new QLineEdit(frame);
    m_material = new QLineEdit(frame);
    // Read-only, so a material can only be chosen through the picker opened by double-click in
    // eventFilter. The picker also sets m_clid, which is what query() sends.
    m_material->setReadOnly(true);
    // Indexed like m_options and OutstandingQuery::Option; option 0, "all", has no input.
    QWidget* inputs[5] = {nullptr, m_date, m_codeField, m_person, m_material};
    for (int i = 0; i < 5; ++i) {
        m_options[i] = new QRadioButton(captions[i], frame);
        fl->addWidget(m_options[i], i, 0);
        if (inputs[i])
            fl->addWidget(inputs[i], i, 1);
        // toggled fires for the button being unchecked as well as for the one being checked. Only
        // the newly checked one resets the inputs, so each switch resets them once.
        connectGuarded(m_options[i], &QRadioButton::toggled, this, m_s.prompt, [this, i](bool on) {
            if (on)
                chooseOption(OutstandingQuery::Option(i));
        });
    }
    sideLayout->addWidget(frame);
    // Only "all" queries on a click. The other options wait for Enter in their field, or for the
    // date edit to finish.
    connectGuarded(m_options[0], &QRadioButton::clicked, this, m_s.prompt, &RentalReturnWindow::runQuery);
    for (QLineEdit* e : {m_codeField, m_person, m_material})
        connectGuarded(e, &QLineEdit::returnPressed, this, m_s.prompt, &RentalReturnWindow::runQuery);
    // The date edit is hidden unless the date option is chosen; the check keeps a stray
    // editingFinished from querying under another option.
    connectGuarded(m_date, &QDateEdit::editingFinished, this, m_s.prompt, [this] {
        if (m_options[int(OutstandingQuery::Option::ByReturnDate)]->isChecked())
            runQuery();
    });
    m_material->installEventFilter(this);
    // Changing direction reruns the query with the same option and inputs.
    connectGuarded(m_kind, &QComboBox::currentIndexChanged, this, m_s.prompt, &RentalReturnWindow::runQuery);
    connectGuarded(m_list, &QTableWidget::cellDoubleClicked, this, m_s.prompt, [this](int row, int) { takeLine(row); });

    setSideList(left, 230, Qt::Vertical);

    // Right: the number, the return grid and the buttons.
    m_code = newNumberLabel();
    addField(0, 0, u"归还单号:"_s, m_code);
    EditorGrid* g = grid();
    // Cells open for editing on any trigger, so typing starts an edit without a double-click.
    g->setEditTriggers(QAbstractItemView::AllEditTriggers);
    connectGuarded(g, &EditorGrid::lineEdited, this, m_s.prompt, &RentalReturnWindow::onLineEdited);
    addButton(u"添加行"_s, [this] { addLine(); });
    addButton(u"删除行"_s, [this] { deleteLines(); });
    addButton(u"保存"_s, [this] { save(); });
    addButton(u"退出"_s, [this] { quit(); });

    // The first option starts unchecked, so checking it emits toggled. chooseOption then hides
    // every input and resets them before reset() runs the first query.
    m_options[0]->setChecked(true);
    reset();
}

bool RentalReturnWindow::eventFilter(QObject* o, QEvent* e)
{
    // The double-click is consumed, so the line edit never handles it itself. An empty pick leaves
    // the previous material in place. Any error in the picker is reported through the session
    // prompt by guard.
    if (o == m_material && e->type() == QEvent::MouseButtonDblClick) {
        guard(m_s.prompt, [this] {
            const PickedMaterial m = MaterialPicker::pickOne(m_s, PickMode::Catalogue, windowTitle());
            if (!m.isEmpty())
                setMaterial(m.id, m.name + u'(' + m.spec + u')');
        });
        return true;
    }
    return DocumentWindow::eventFilter(o, e);
}

void RentalReturnWindow::setMaterial(const QString& clid, const QString& text)
{
    m_clid = clid;
    m_material->setText(text);
}

// Shows only the input of the chosen option; choosing 2, by number, shows the number field and
// hides the date, person and material inputs. Every input is cleared whatever the option, so a
// value typed under one option never leaks into another.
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

// The radios share the frame as parent and Qt makes them auto-exclusive, so at most one matches.
// Every input is copied whichever option is chosen.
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

// Sorting is off while filling, for the same reason as in any QTableWidget refill: otherwise
// setItem reorders rows mid-fill. Captions follow the direction. Column 4, the quantity, is
// right-aligned, and the last column, the sequence, is hidden.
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
    // Ignores rows outside the table and rows without a lease number.
    if (listRow < 0 || listRow >= m_list->rowCount() || !m_list->item(listRow, 0) ||
        m_list->item(listRow, 0)->text().trimmed().isEmpty())
        return;
    const QString code = m_list->item(listRow, 0)->text().trimmed();
    const int zlh = m_list->item(listRow, int(listColumns().size()) - 1)->text().toInt();
    const std::optional<Row> line = rentalLine(m_s, code, zlh);
    // A line is added only when it is found and its material is not on the grid yet. In every case
    // that passes the guard, the list row is still removed.
    if (line && lineWithMaterial(line->value(kClid).toString()) < 0) {
        const int r = firstFreeLine();
        // Signals are blocked so each setText does not emit lineEdited. onLineEdited then runs
        // once, with signals restored, while m_filling marks the fill as made by code.
        m_filling = true;
        const bool blocked = grid()->blockSignals(true);
        const auto take = [&](const QString& key, const QString& from) {
            grid()->setText(r, key, cellText(line->value(from)));
        };
        take(kName, u"name"_s);
        take(kSpec, u"spec"_s);
        take(kDw, u"dw"_s);
        // The lease's remaining quantity becomes this line's rental quantity, so sysl = zlsl −
        // ghsl − shsl gives what stays outstanding after this return. Both the estimated and the
        // actual amount start from the lease's zlje.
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
        grid()->setText(r, kOndate, dateCellText(m_s.clock.today()));
        // Both quantities are set to 0 so that all three numbers in onLineEdited parse and sysl is
        // filled at once; zlsl 50 shows sysl 50 until a return is entered.
        for (const QString& k : {kGhsl, kShsl}) {
            if (grid()->text(r, k).trimmed().isEmpty())
                grid()->setText(r, k, u"0"_s);
        }
        grid()->blockSignals(blocked);
        onLineEdited(r, kOndate);
        m_filling = false;
    }
    m_list->removeRow(listRow);
    // The cursor goes to the return quantity of the first grid line, not necessarily the line just
    // filled.
    grid()->setCurrentCell(0, grid()->columnOf(kGhsl));
}

// key is ignored, so any edit recomputes the whole line. Remaining quantity is recomputed only
// when all three quantities parse; for example 100 − 30 − 2 gives 68 after roundQuantity. Actual
// days are recomputed only when both dates are valid and the return is at least one day after the
// lease. A same-day return, or an empty result from rentDays, leaves zjts as it was. Signals are
// blocked so these writes do not fire lineEdited again.
void RentalReturnWindow::onLineEdited(int row, const QString& key)
{
    Q_UNUSED(key);
    const bool blocked = grid()->blockSignals(true);
    const auto q = numberValue(grid()->text(row, kZlsl)), back = numberValue(grid()->text(row, kGhsl)),
               lost = numberValue(grid()->text(row, kShsl));
    if (q && back && lost)
        grid()->setText(row, kSysl, leasegrid::numberText(roundQuantity(*q - *back - *lost)));
    const QDate from = rentDate(grid()->text(row, kZlrq)), to = rentDate(grid()->text(row, kOndate));
    if (from.isValid() && to.isValid() && from.daysTo(to) >= 1) {
        if (const auto days = rentDays(grid()->text(row, kJsfc), from, to))
            grid()->setText(row, kZjts, QString::number(*days));
    }
    grid()->blockSignals(blocked);
}

void RentalReturnWindow::reset()
{
    m_filling = true;
    // Shows the next document number from shownDocNumber. m_filling is held while the lines reset,
    // and the outstanding list is then queried again under the current option.
    m_code->setText(shownDocNumber(m_s, u"materle"_s));
    resetLines();
    m_filling = false;
    runQuery();
}

void RentalReturnWindow::addLine()
{
    grid()->insertLine(std::max(grid()->currentRow(), 0));
}

// Each of the lineCount lines is copied as raw cell text, with no parsing here. The rental
// quantity, remaining quantity, lease date, estimated days, estimated amount and calculation
// method are not sent.
RentalReturn RentalReturnWindow::rentalReturn() const
{
    RentalReturn r;
    r.code = m_code->text();
    for (int i = 0; i < grid()->lineCount(); ++i) {
        const auto t = [&](const QString& k) { return grid()->text(i, k); };
        r.lines.push_back({.name = t(kName),
                           .spec = t(kSpec),
                           .dw = t(kDw),
                           .ghsl = t(kGhsl),
                           .shsl = t(kShsl),
                           .ghdw = t(kGhdw),
                           .ghr = t(kGhr),
                           .ondate = t(kOndate),
                           .zjts = t(kZjts),
                           .ghje = t(kGhje),
                           .clid = t(kClid),
                           .zldh = t(kZldh),
                           .zlh = t(kZlh)});
    }
    return r;
}

SaveOutcome RentalReturnWindow::saveDocument()
{
    return saveReturn(m_s, rentalReturn());
}

void RentalReturnWindow::afterSaved(const SaveOutcome&)
{
    // The window closes unless the user answers yes to continuing.
    if (!m_s.prompt.ask(u"操作成功,继续操作吗?"_s))
        closeWindow();
}

} // namespace clgl
