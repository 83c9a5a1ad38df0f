/*
 * Runs a query window with two read-only tables. The left table lists rental or return documents
 * of the kind picked in a combo box. The right table lists rental lines, narrowed by lease
 * direction, by a material picked from a combo box, or by one of three state radio buttons. Every
 * refresh rebuilds a table through fillTable, using static column lists that map row keys to
 * captions and to number or money formatting. Double-clicking a document hands its number to a
 * replaceable hook or to RentalEditDialog, then reloads both tables; showing the window also makes
 * it the session's print target.
 */
#include "ui/rental/RentalQueryWindow.h"

#include "rental/Lease.h"
#include "rental/RentRules.h"
#include "rental/RentalModification.h"
#include "rental/RentalQueries.h"
#include "session/Session.h"
#include "ui/rental/LeaseGrid.h"
#include "ui/rental/RentalEditDialog.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/NumberFormat.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// A function-local static, so the hook exists on first use whatever the static initialisation
// order. It is shared by every RentalQueryWindow, and while it is empty openDocument falls back to
// the modal dialog.
std::function<void(const QString&)>& editHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// key is the row field the column reads. number right-aligns the cell and formats it as a
// quantity; money formats through showMoney. Money columns also set number, so they are aligned as
// well.
struct Column {
    const char* key;
    QString caption;
    bool number = false;
    bool money = false;
};

// Lease-in and lease-out documents differ only in the caption of the quantity column, so one
// factory builds both lists. The trailing "lb" column is hidden by showDocuments through
// fillTable's lastHidden flag.
const std::vector<Column>& leaseDocColumns(bool in)
{
    static const auto make = [](const QString& qty) {
        return std::vector<Column>{{"code", u"租入单号"_s},
                                   {"name", u"材料名称"_s},
                                   {"spec", u"规格"_s},
                                   {"dw", u"单位"_s},
                                   {"zlsl", qty, true},
                                   {"yhsl", u"已还数量"_s, true},
                                   {"sysl", u"剩余数量"_s, true},
                                   {"cldj", u"租赁单价"_s, true, true},
                                   {"zlrq", u"租赁日期"_s},
                                   {"ghrq", u"归还日期"_s},
                                   {"jsfc", u"计算方式"_s},
                                   {"zts", u"总天数"_s, true},
                                   {"zlje", u"小计金额"_s, true, true},
                                   {"zldw", u"租赁单位"_s},
                                   {"zlr", u"租赁人"_s},
                                   {"note", u"备注"_s},
                                   {"writer", u"操作员"_s},
                                   {"lb", u"类别"_s}};
    };
    // Both lists are built on the first call and live until the program ends, so returning
    // references to them is sound.
    static const std::vector<Column> leaseIn = make(u"租入数量"_s), leaseOut = make(u"租出数量"_s);
    return in ? leaseIn : leaseOut;
}

// As with the lease lists, "lb" must stay last because showDocuments hides the last column.
const std::vector<Column>& returnDocColumns()
{
    static const std::vector<Column> c = {{"code", u"归还单号"_s},
                                          {"name", u"材料名称"_s},
                                          {"spec", u"规格"_s},
                                          {"dw", u"单位"_s},
                                          {"ghsl", u"归还数量"_s, true},
                                          {"shsl", u"损耗数量"_s, true},
                                          {"sysl", u"剩余数量"_s, true},
                                          {"ondate", u"归还日期"_s},
                                          {"zjts", u"租借天数"_s, true},
                                          {"ghje", u"金额小计"_s, true, true},
                                          {"ghdw", u"归还单位"_s},
                                          {"ghr", u"归还人"_s},
                                          {"note", u"备注"_s},
                                          {"writer", u"操作员"_s},
                                          {"lb", u"类别"_s}};
    return c;
}

// Has no category column, so the lines table is filled with lastHidden false and shows every
// column.
const std::vector<Column>& lineColumns()
{
    static const std::vector<Column> c = {{"name", u"材料名称"_s},
                                          {"spec", u"规格"_s},
                                          {"zlsl", u"租赁数量"_s, true},
                                          {"yhsl", u"已还数量"_s, true},
                                          {"sysl", u"剩余数量"_s, true},
                                          {"dw", u"单位"_s},
                                          {"cldj", u"材料单价"_s, true, true},
                                          {"zlje", u"小计金额"_s, true, true},
                                          {"zldw", u"租赁单位"_s},
                                          {"zlr", u"租赁人"_s},
                                          {"zlrq", u"租赁日期"_s},
                                          {"ghrq", u"归还日期"_s},
                                          {"zts", u"租赁天数"_s, true},
                                          {"jsfc", u"计算方式"_s}};
    return c;
}

// Sorting is switched off first because a sorting table re-sorts while setItem runs, which would
// scatter later cells into the wrong rows. Null values show empty, and a date is recognised before
// the column flags are checked. So v = 1500.0 goes through showMoney in "cldj" and through
// numfmt::quantity in "zlsl", while a date in a number column still shows as a date,
// right-aligned.
void fillTable(QTableWidget* t, const std::vector<Column>& cols, const std::vector<Row>& rows, bool lastHidden)
{
    t->setSortingEnabled(false);
    t->clear();
    t->setColumnCount(int(cols.size()));
    QStringList captions;
    for (const Column& c : cols)
        captions << c.caption;
    t->setHorizontalHeaderLabels(captions);
    t->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < int(cols.size()); ++c) {
            const Column& col = cols[size_t(c)];
            const QVariant v = rows[size_t(r)].value(QString::fromLatin1(col.key));
            auto* it = new QTableWidgetItem;
            if (v.isNull())
                it->setText({});
            else if (v.typeId() == QMetaType::QDate)
                it->setText(dateCellText(v.toDate()));
            else if (col.money)
                numfmt::showMoney(it, v.toDouble());
            else if (col.number)
                it->setText(numfmt::quantity(v.toDouble()));
            else
                it->setText(v.toString());
            if (col.number)
                numfmt::alignNumber(it);
            t->setItem(r, c, it);
        }
    }
    // Every column's visibility is set explicitly, so a column hidden by an earlier fill with a
    // different column list does not stay hidden.
    for (int c = 0; c < int(cols.size()); ++c)
        t->setColumnHidden(c, lastHidden && c == int(cols.size()) - 1);
    t->resizeColumnsToContents();
    // Turning sorting back on re-sorts at once by the header's current sort column and order, so a
    // sort the user chose survives the refill.
    t->setSortingEnabled(true);
}

// Tables are read-only and select one whole row at a time, which lets openDocument and printSource
// read a document's cells by row.
QTableWidget* makeTable(QWidget* parent)
{
    auto* t = new QTableWidget(parent);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->setVisible(false);
    t->setSortingEnabled(true);
    return t;
}

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    l->setFont(f);
    return l;
}

} // namespace

// Replaces the hook for every window. An empty function restores the dialog path.
void RentalQueryWindow::setEditHook(std::function<void(const QString&)> hook)
{
    editHook() = std::move(hook);
}

RentalQueryWindow::RentalQueryWindow(Session& s, QWidget* parent)
    : QWidget(parent)
    , m_s(s)
{
    setObjectName(u"FrmZLQKCX"_s);
    setWindowTitle(u"租赁情况查询"_s);

    auto* left = new QWidget(this);
    auto* ll = new QVBoxLayout(left);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(heading(u"租赁/归还单据"_s, left));
    m_docKind = new QComboBox(left);
    // showDocuments casts the index straight to RentalListKind, so this item order must match that
    // enum.
    m_docKind->addItems({u"材料租入单"_s, u"租入归还单"_s, u"材料租出单"_s, u"租出归还单"_s});
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(u"单据类型"_s, left));
    kindRow->addWidget(m_docKind, 1);
    ll->addLayout(kindRow);
    m_docs = makeTable(left);
    ll->addWidget(m_docs, 1);

    auto* right = new QWidget(this);
    auto* rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(heading(u"材料租赁情况"_s, right));
    m_rentalKind = new QComboBox(right);
    // Index 1 means lease-out; showLinesOfKind and showLinesInState treat any other index as
    // lease-in.
    m_rentalKind->addItems({u"租入材料"_s, u"租出材料"_s});
    m_material = new QComboBox(right);
    m_material->setMinimumWidth(180);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(u"租赁类型"_s, right));
    top->addWidget(m_rentalKind);
    top->addSpacing(12);
    top->addWidget(new QLabel(u"材料名称"_s, right));
    top->addWidget(m_material, 1);
    rl->addLayout(top);
    auto* states = new QHBoxLayout;
    const QStringList captions = {u"查询未归还材料"_s, u"查询已归还材料"_s, u"查询部分归还材料"_s};
    // zt is both the index into m_states and the state passed to rentalLinesOfKind.
    for (int zt = 0; zt < 3; ++zt) {
        m_states[zt] = new QRadioButton(captions[zt], right);
        states->addWidget(m_states[zt]);
        connectGuarded(m_states[zt], &QRadioButton::clicked, this, m_s.prompt, [this, zt] { showLinesInState(zt); });
    }
    states->addStretch();
    rl->addLayout(states);
    m_lines = makeTable(right);
    rl->addWidget(m_lines, 1);

    auto* split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(right);
    split->setSizes({640, 640});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);

    connectGuarded(m_docKind, &QComboBox::currentIndexChanged, this, m_s.prompt, &RentalQueryWindow::showDocuments);
    connectGuarded(m_rentalKind, &QComboBox::currentIndexChanged, this, m_s.prompt,
                   &RentalQueryWindow::showLinesOfKind);
    // activated fires only on a user choice. The clear and setCurrentIndex(-1) in showLinesOfKind
    // therefore never refilter the table.
    connectGuarded(m_material, &QComboBox::activated, this, m_s.prompt, &RentalQueryWindow::showLinesOfMaterial);
    connectGuarded(m_docs, &QTableWidget::cellDoubleClicked, this, m_s.prompt,
                   [this](int row, int) { openDocument(row); });

    // Checking a radio in code does not emit clicked, so the first right-hand list comes from
    // showLinesOfKind rather than from state 0.
    m_states[0]->setChecked(true);
    showDocuments();
    showLinesOfKind();
}

// Any zt outside 0..2 gives nullptr.
QRadioButton* RentalQueryWindow::stateOption(int zt) const
{
    return zt >= 0 && zt < 3 ? m_states[zt] : nullptr;
}

void RentalQueryWindow::showEvent(QShowEvent* e)
{
    // Set on every show, so print preview prints from whichever query window was shown last.
    m_s.printTarget = kPrintRentalQuery;
    QWidget::showEvent(e);
}

void RentalQueryWindow::showDocuments()
{
    const auto kind = RentalListKind(m_docKind->currentIndex());
    // Each list kind other than the two lease kinds is a return list and gets the return columns.
    const bool lease = kind == RentalListKind::LeaseIn || kind == RentalListKind::LeaseOut;
    fillTable(m_docs, lease ? leaseDocColumns(kind == RentalListKind::LeaseIn) : returnDocColumns(),
              rentalDocumentList(m_s, kind), true);
}

// Reloads the lines of the chosen direction and rebuilds the material list. Each entry reads
// "name( spec )" and carries clid as data. The index ends at -1, so no material looks selected and
// showLinesOfMaterial does nothing until one is picked.
void RentalQueryWindow::showLinesOfKind()
{
    const int lb = m_rentalKind->currentIndex() == 1 ? kLeaseOut : kLeaseIn;
    fillTable(m_lines, lineColumns(), rentalLinesOfKind(m_s, lb), false);
    m_material->clear();
    for (const Row& r : rentalMaterials(m_s, lb)) {
        m_material->addItem(r.value(u"name"_s).toString() + u"( "_s + r.value(u"spec"_s).toString() + u" )"_s,
                            r.value(u"clid"_s));
    }
    m_material->setCurrentIndex(-1);
}

void RentalQueryWindow::showLinesOfMaterial()
{
    // Guards the -1 state that showLinesOfKind leaves behind.
    if (m_material->currentIndex() < 0)
        return;
    fillTable(m_lines, lineColumns(), rentalLinesOfMaterial(m_s, m_material->currentData().toString()), false);
}

void RentalQueryWindow::showLinesInState(int zt)
{
    const int lb = m_rentalKind->currentIndex() == 1 ? kLeaseOut : kLeaseIn;
    fillTable(m_lines, lineColumns(), rentalLinesOfKind(m_s, lb, zt), false);
}

void RentalQueryWindow::openDocument(int row)
{
    // Without modification rights the double-click is ignored silently.
    if (!mayModifyRentalDocuments(m_s))
        return;
    const QTableWidgetItem* it = m_docs->item(row, 0);
    const QString code = it ? it->text().trimmed() : QString();
    // Column 0 holds the document number; a row whose number is blank opens nothing.
    if (code.isEmpty())
        return;
    if (editHook()) {
        editHook()(code);
    } else {
        RentalEditDialog d(m_s, code, this);
        d.exec();
    }
    // Both tables are reloaded after the dialog or hook returns, so changes to documents and lines
    // show at once. This also clears the material choice.
    showDocuments();
    showLinesOfKind();
}

// With no selection the first row is used. On an empty table item() returns null, so code and
// lastColumn keep their defaults and gridEmpty is true. lastColumn reads the hidden "lb" cell of
// the document list.
PrintSource RentalQueryWindow::printSource() const
{
    PrintSource p;
    p.gridEmpty = m_docs->rowCount() == 0;
    const int row = m_docs->currentRow() >= 0 ? m_docs->currentRow() : 0;
    if (const QTableWidgetItem* it = m_docs->item(row, 0))
        p.code = it->text();
    if (const QTableWidgetItem* it = m_docs->item(row, m_docs->columnCount() - 1))
        p.lastColumn = it->text();
    return p;
}

} // namespace clgl
