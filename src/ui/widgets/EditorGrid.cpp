/*
 * Implements the entry grid of the document windows: a QTableWidget whose column 0 holds line
 * numbers and whose further columns follow a list of GridColumn, addressed by key. EntryDelegate
 * chooses each cell's editor from the column's entry kind and shows money columns with two
 * decimals while painting. insertLine and gridstyle set m_styling so the item changes they make
 * are not passed on, while other cell changes reach listeners as lineEdited, deferred until an
 * open editor has closed. Key presses on the grid and, through an event filter, inside open
 * editors pass through a small scan state machine that turns "~", a code and Enter into the
 * scanned signal.
 */
#include "ui/widgets/EditorGrid.h"

#include "ui/widgets/ColumnFit.h"
#include "ui/widgets/NumberFormat.h"
#include "ui/widgets/RefusedInput.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// Line numbers live in grid column 0; data columns start at 1.
constexpr int kFirst = 1;

// One delegate serves every column of its grid and reads the grid's current column list at each
// call.
class EntryDelegate : public QStyledItemDelegate {
public:
    EntryDelegate(EditorGrid* grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Subtracting kFirst turns the view column into an index into gridColumns; the line number
        // column gives -1 and so gets no editor.
        const int c = index.column() - kFirst;
        if (c < 0 || c >= int(m_grid->gridColumns().size()))
            return nullptr;
        const GridColumn& col = m_grid->gridColumns()[size_t(c)];
        switch (col.kind) {
        // These kinds get no editor even when their item flags would allow editing.
        case EntryKind::Computed:
        case EntryKind::Fixed:
        case EntryKind::Hidden:
            return nullptr;
        case EntryKind::Digits: {
            auto* e = new QLineEdit(parent);
            // Digits and "." only: a number cell takes no sign, exponent or separator; a refused key says
            // so in the status bar.
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*\\.?[0-9]*"_s), e));
            RefusedInput::setReason(e, u"\u201C"_s + col.caption + u"\u201D只能输入数字和小数点,不能输入负号或字母"_s);
            return e;
        }
        case EntryKind::Date: {
            auto* e = new QDateEdit(parent);
            e->setCalendarPopup(true);
            e->setDisplayFormat(u"yyyy-M-d"_s);
            return e;
        }
        case EntryKind::DropDown: {
            auto* e = new QComboBox(parent);
            // Editable, so a value that is not among the choices can still be typed.
            e->setEditable(true);
            e->addItems(col.choices);
            return e;
        }
        // Picker and Typed columns get the default text editor.
        case EntryKind::Picker:
        case EntryKind::Typed:
            break;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    // Money columns show their numbers with two decimals; the cell keeps what was typed.
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        if (m_showing == Shown::Money)
            return numfmt::money(value.toString());
        return QStyledItemDelegate::displayText(value, locale);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // displayText receives no index, so paint records the column's display mode in m_showing
        // for the call made inside the base paint and resets it afterwards; this is why the field
        // is mutable.
        const int c = index.column() - kFirst;
        m_showing =
            c >= 0 && c < int(m_grid->gridColumns().size()) ? m_grid->gridColumns()[size_t(c)].shown : Shown::AsTyped;
        QStyledItemDelegate::paint(painter, option, index);
        m_showing = Shown::AsTyped;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* d = qobject_cast<QDateEdit*>(editor)) {
            QDate v = QDate::fromString(index.data().toString(), u"yyyy-M-d"_s);
            // Text that does not parse as yyyy-M-d, such as an empty cell, opens the editor on the
            // clock's today.
            d->setDate(v.isValid() ? v : m_grid->clock().today());
            return;
        }
        if (auto* cb = qobject_cast<QComboBox*>(editor)) {
            // Setting the text rather than an index keeps a value that is not among the choices.
            cb->setCurrentText(index.data().toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* d = qobject_cast<QDateEdit*>(editor)) {
            // The date goes back as yyyy-M-d text, so every date cell holds text and not a QDate.
            model->setData(index, d->date().toString(u"yyyy-M-d"_s));
            return;
        }
        if (auto* cb = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, cb->currentText());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    EditorGrid* m_grid;
    mutable Shown m_showing = Shown::AsTyped;
};
} // namespace

namespace {
// The grid keeps only a pointer to its clock, so the clock must outlive it; this static one does
// for grids built without one.
const Clock& systemClock()
{
    static const Clock c;
    return c;
}
} // namespace

const QColor& EditorGrid::shade()
{
    static const QColor c(255, 250, 230);
    return c;
}

EditorGrid::EditorGrid(QWidget* parent)
    : EditorGrid(systemClock(), parent)
{
}

EditorGrid::EditorGrid(const Clock& clock, QWidget* parent)
    : QTableWidget(parent)
    , m_clock(&clock)
{
    RefusedInput::install();
    setItemDelegate(new EntryDelegate(this));
    ColumnFit::install(this);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(24);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // AnyKeyPressed lets typing open an editor at once, which is why keyPressEvent checks for scan
    // keys before the base class sees them.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    connect(this, &QTableWidget::cellChanged, this, &EditorGrid::onCellChanged);
    // Double-clicking a Picker column asks the window to pick for that line and key; the line
    // number column maps to -1 and is ignored.
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
        const int c = col - kFirst;
        if (c >= 0 && c < int(m_columns.size()) && m_columns[size_t(c)].kind == EntryKind::Picker)
            emit pickRequested(row, m_columns[size_t(c)].key);
    });
}

void EditorGrid::setColumns(const std::vector<GridColumn>& columns)
{
    // Money keeps two decimals wherever a caption says it is money, however the kind declared it.
    std::vector<GridColumn> shown = columns;
    // E.g. a Digits column captioned "单价" declared AsTyped becomes Money; a Typed column with the
    // same caption, or one already declared otherwise, is left alone.
    for (GridColumn& c : shown) {
        if (c.shown == Shown::AsTyped && (c.kind == EntryKind::Digits || c.kind == EntryKind::Computed) &&
            (c.caption.contains(u"单价"_s) || c.caption.contains(u"金额"_s) || c.caption.contains(u"小计"_s) ||
             c.caption.contains(u"合价"_s)))
            c.shown = Shown::Money;
    }
    setShownColumns(shown);
}

void EditorGrid::setShownColumns(const std::vector<GridColumn>& columns)
{
    m_columns = columns;
    // One extra column for line numbers: e.g. six GridColumns give seven grid columns, keys
    // mapping to 1 to 6, with an empty caption over column 0.
    setColumnCount(int(columns.size()) + kFirst);
    QStringList captions{QString()};
    for (const auto& c : columns)
        captions << c.caption;
    setHorizontalHeaderLabels(captions);
    setColumnWidth(0, 40);
    for (int i = 0; i < int(columns.size()); ++i) {
        setColumnWidth(i + kFirst, columns[size_t(i)].width);
        // Hidden columns stay in the grid, so their keys keep their positions and text() can still
        // read them.
        setColumnHidden(i + kFirst, columns[size_t(i)].kind == EntryKind::Hidden);
    }
}

int EditorGrid::columnOf(const QString& key) const
{
    // The first column with a matching key wins when keys repeat.
    for (int i = 0; i < int(m_columns.size()); ++i) {
        if (m_columns[size_t(i)].key == key)
            return i + kFirst;
    }
    return -1;
}

int EditorGrid::addLine()
{
    const int row = rowCount();
    insertLine(row);
    return row;
}

void EditorGrid::insertLine(int row)
{
    // m_styling makes onCellChanged ignore any cellChanged raised while the new items are set.
    m_styling = true;
    insertRow(row);
    auto* no = new QTableWidgetItem;
    // The number item is enabled but neither selectable nor editable.
    no->setFlags(Qt::ItemIsEnabled);
    no->setTextAlignment(Qt::AlignCenter);
    setItem(row, 0, no);
    for (int c = 0; c < int(m_columns.size()); ++c) {
        auto* it = new QTableWidgetItem;
        // Computed and Fixed items lose the editable flag; items of other kinds keep the default
        // flags, which include it.
        if (m_columns[size_t(c)].kind == EntryKind::Computed || m_columns[size_t(c)].kind == EntryKind::Fixed)
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (m_columns[size_t(c)].kind == EntryKind::Digits || m_columns[size_t(c)].kind == EntryKind::Computed ||
            m_columns[size_t(c)].shown != Shown::AsTyped)
            it->setTextAlignment(numfmt::kNumberAlignment);
        setItem(row, c + kFirst, it);
    }
    m_styling = false;
    // Restyling after each insertion renumbers every line below the new one and redoes the
    // alternating shade.
    gridstyle();
}

void EditorGrid::removeLine(int row)
{
    // A row out of range is ignored.
    if (row < 0 || row >= rowCount())
        return;
    removeRow(row);
    gridstyle();
}

void EditorGrid::clearLines()
{
    // Every line goes; the columns stay.
    setRowCount(0);
}

QString EditorGrid::text(int row, const QString& key) const
{
    const int c = columnOf(key);
    // An unknown key or a row out of range gives an empty string, the same as a blank cell.
    if (c < 0 || row < 0 || row >= rowCount())
        return {};
    const QTableWidgetItem* it = item(row, c);
    return it ? it->text() : QString();
}

void EditorGrid::setText(int row, const QString& key, const QString& value)
{
    const int c = columnOf(key);
    if (c < 0 || row < 0 || row >= rowCount())
        return;
    QTableWidgetItem* it = item(row, c);
    // A missing item is created so the write is kept; the write raises cellChanged and, outside an
    // editor, lineEdited at once.
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, c, it);
    }
    it->setText(value);
}

double EditorGrid::number(int row, const QString& key) const
{
    // Text that does not parse, blank included, counts as 0; e.g. " 12.5 " gives 12.5 and "abc"
    // gives 0.
    return text(row, key).trimmed().toDouble();
}

double EditorGrid::sum(const QString& key) const
{
    double total = 0;
    // Every line is added, blank ones as 0, so the sum needs no check for empty lines.
    for (int r = 0; r < rowCount(); ++r)
        total += number(r, key);
    return total;
}

bool EditorGrid::lineIsEmpty(int row, const QStringList& keys) const
{
    // An empty key list makes every line count as empty.
    for (const QString& k : keys) {
        if (!text(row, k).trimmed().isEmpty())
            return false;
    }
    return true;
}

void EditorGrid::gridstyle()
{
    m_styling = true;
    // Column 0 gets r + 1, so numbers follow the current row order; rows 1, 3, 5… (the 2nd, 4th,
    // 6th lines) get the shade and the others a default brush, which clears a shade left over from
    // before an insertion or removal.
    for (int r = 0; r < rowCount(); ++r) {
        if (QTableWidgetItem* no = item(r, 0))
            no->setText(QString::number(r + 1));
        const QBrush bg = (r % 2 == 1) ? QBrush(shade()) : QBrush();
        for (int c = 0; c < columnCount(); ++c) {
            if (QTableWidgetItem* it = item(r, c))
                it->setBackground(bg);
        }
    }
    m_styling = false;
}

TableData EditorGrid::toTableData() const
{
    TableData d;
    QStringList head{u"序号"_s};
    std::vector<int> cols;
    // Hidden columns are left out of the header and the rows alike; cols keeps the grid columns
    // that remain, in order.
    for (int c = 0; c < int(m_columns.size()); ++c) {
        if (m_columns[size_t(c)].kind == EntryKind::Hidden)
            continue;
        head << m_columns[size_t(c)].caption;
        cols.push_back(c + kFirst);
    }
    d.headerRows.push_back(head);
    for (int r = 0; r < rowCount(); ++r) {
        // Each exported row starts with its number r + 1 rather than the text of column 0.
        QVariantList row{r + 1};
        for (int c : cols) {
            const QTableWidgetItem* it = item(r, c);
            const QString t = it ? it->text() : QString();
            bool ok = false;
            const double v = t.toDouble(&ok);
            const EntryKind kind = m_columns[size_t(c - kFirst)].kind;
            // Only Digits and Computed cells that parse fully become numbers; e.g. "12.50" exports
            // as 12.5, the same text in a Typed column stays a string, and a blank number cell
            // stays an empty string.
            if (ok && (kind == EntryKind::Digits || kind == EntryKind::Computed))
                row << v;
            else
                row << t;
        }
        d.rows.push_back(row);
    }
    return d;
}

bool EditorGrid::takeScanKey(QKeyEvent* e)
{
    // A scanner types a code within a moment; a "~" typed by hand and left is forgotten after a pause.
    constexpr qint64 kScanPauseMs = 1500;
    // A scan idle for more than 1.5 s is dropped, so the key after the pause is judged afresh and
    // may start a new scan.
    if (m_scanning && m_lastScanKey.elapsed() > kScanPauseMs)
        m_scanning = false;
    if (!m_scanning) {
        // Only "~" starts a scan, and the "~" itself is swallowed.
        if (e->text() != u"~"_s)
            return false;
        m_scanning = true;
        m_scan.clear();
        m_lastScanKey.start();
        return true;
    }
    // Each key of a scan restarts the timer, so the pause is measured between keys, not from the
    // start.
    m_lastScanKey.start();
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        m_scanning = false;
        // E.g. "~", "A", "1", "2", Enter emits scanned("A12"); Escape drops the scan without a
        // signal.
        emit scanned(m_scan);
    } else if (e->key() == Qt::Key_Escape) {
        m_scanning = false;
    } else {
        // Keys without text, such as arrows, add nothing but are still swallowed while a scan
        // runs.
        m_scan += e->text();
    }
    return true;
}

bool EditorGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!QTableWidget::edit(index, trigger, event))
        return false;
    // The open cell editor (and the line of an editable list) hands a scan to the grid before the
    // delegate sees its keys: a filter installed later runs first.
    for (QWidget* editor : viewport()->findChildren<QWidget*>()) {
        // The property marks widgets already filtered, so opening another cell does not install
        // the filter twice on an editor that is still there.
        if (!editor->property("clglScans").toBool()) {
            editor->setProperty("clglScans", true);
            editor->installEventFilter(this);
        }
    }
    return true;
}

bool EditorGrid::eventFilter(QObject* watched, QEvent* event)
{
    // Keys taken by a scan are eaten before the editor sees them; all others go on as usual.
    if (event->type() == QEvent::KeyPress && takeScanKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QTableWidget::eventFilter(watched, event);
}

void EditorGrid::keyPressEvent(QKeyEvent* e)
{
    // During an edit the scan is read through the editor's filter; here only keys reaching the
    // grid outside an edit are checked.
    if (state() != EditingState && takeScanKey(e))
        return;
    const int c = currentColumn() - kFirst;
    // On a Picker cell, F2 and Space ask for the picker instead of opening an editor or starting
    // to type.
    if ((e->key() == Qt::Key_F2 || e->key() == Qt::Key_Space) && c >= 0 && c < int(m_columns.size()) &&
        m_columns[size_t(c)].kind == EntryKind::Picker) {
        emit pickRequested(currentRow(), m_columns[size_t(c)].key);
        return;
    }
    QTableWidget::keyPressEvent(e);
}

void EditorGrid::onCellChanged(int row, int col)
{
    // Changes made while lines are inserted or restyled are not edits and raise nothing.
    if (m_styling)
        return;
    const int c = col - kFirst;
    // Changes in the line number column are ignored.
    if (c < 0 || c >= int(m_columns.size()))
        return;
    const QString key = m_columns[size_t(c)].key;
    // Typed in a cell's editor: what follows the edit (a message box, a move to another cell) waits until
    // the editor has closed, so the view never closes an editor twice.
    if (state() == EditingState) {
        // Row and key are captured by value, so the signal names the cell as it was when edited.
        QTimer::singleShot(0, this, [this, row, key] { emit lineEdited(row, key); });
        return;
    }
    // Outside an editor, as when setText writes a cell, the signal goes out at once.
    emit lineEdited(row, key);
}

} // namespace clgl
