/*
 * Builds the frame every document window shares and runs its button actions. The constructor
 * places a header form, an EditorGrid and a button row in one pane, framed by a group box when the
 * shape names a frame, inside a splitter that setSideList can later give a list. Kinds fill the
 * header and button row through the protected helpers and supply saveDocument and reset. save()
 * runs the kind's save under the session's guard, then handles a refusal, the print preview and
 * the fresh start in that order. Every step that creates grid items ends with lockPickedCells,
 * because new items start editable.
 */
#include "ui/widgets/DocumentWindow.h"

#include "catalogue/MaterialPickerQuery.h"
#include "documents/SlipCode.h"
#include "session/Session.h"
#include "stock/StockQueries.h"
#include "ui/widgets/Closing.h"
#include "ui/widgets/GridExport.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/ReportPreview.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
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

DocumentWindow::DocumentWindow(Session& s, Shape shape, QWidget* parent)
    : QWidget(parent)
    , m_s(s)
    , m_shape(std::move(shape))
{
    setObjectName(m_shape.objectName);
    setWindowTitle(m_shape.title);

    m_header = new QWidget(this);
    m_form = new QGridLayout(m_header);
    m_form->setContentsMargins(0, 0, 0, 0);
    // The session's clock goes to the grid so its date editors open on the session's today.
    m_grid = new EditorGrid(m_s.clock, this);
    GridExport::install(m_grid, m_s);
    m_grid->setColumns(m_shape.columns);
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch();

    // Without a frame title the pane is a plain widget with zero margins, so header, grid and
    // buttons sit flush with the window; with one they sit inside a titled group box.
    QWidget* right = m_shape.frame.isEmpty() ? new QWidget(this) : new QGroupBox(m_shape.frame, this);
    auto* rightLayout = new QVBoxLayout(right);
    if (m_shape.frame.isEmpty())
        rightLayout->setContentsMargins(0, 0, 0, 0);
    if (!m_shape.heading.isEmpty()) {
        auto* heading = new QLabel(m_shape.heading, right);
        heading->setAlignment(Qt::AlignCenter);
        heading->setStyleSheet(u"font-size: 16pt; font-weight: bold"_s);
        rightLayout->addWidget(heading);
    }
    rightLayout->addWidget(m_header);
    // Stretch 1 gives the grid all spare height, while header and buttons keep their natural size.
    rightLayout->addWidget(m_grid, 1);
    rightLayout->addLayout(m_buttons);
    m_split = new QSplitter(this);
    m_split->addWidget(right);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_split);
}

void DocumentWindow::setSideList(QWidget* side, int width, Qt::Orientation along)
{
    m_side = side;
    m_split->setOrientation(along);
    // Inserting at index 0 puts the list before the document pane; stretch factor 1 on index 1
    // lets only the document pane grow, and 900 only sets the starting proportion against the
    // given width.
    m_split->insertWidget(0, side);
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({width, 900});
}

void DocumentWindow::addField(int row, int column, const QString& label, QWidget* field)
{
    // The label goes in the given column and the field in the next, which is made stretchable; two
    // field pairs on one row therefore use columns 0 and 2.
    m_form->addWidget(new QLabel(label, m_header), row, column);
    m_form->addWidget(field, row, column + 1);
    m_form->setColumnStretch(column + 1, 1);
}

void DocumentWindow::addField(int row, int column, const QString& label, QLayout* field)
{
    m_form->addWidget(new QLabel(label, m_header), row, column);
    m_form->addLayout(field, row, column + 1);
    m_form->setColumnStretch(column + 1, 1);
}

QLabel* DocumentWindow::newNumberLabel()
{
    auto* l = new QLabel(m_header);
    l->setStyleSheet(u"color: blue"_s);
    return l;
}

QDateEdit* DocumentWindow::newDateEdit()
{
    auto* d = new QDateEdit(m_header);
    d->setCalendarPopup(true);
    // The same yyyy-M-d form the grid's date cells write, so header and line dates read alike.
    d->setDisplayFormat(u"yyyy-M-d"_s);
    return d;
}

// Only the line edit is returned; the row with the edit and its button comes back through layout,
// and the caller must place it, for example with the QLayout overload of addField.
QLineEdit* DocumentWindow::pickerField(const QString& tip, std::function<void()> pick, QLayout** layout)
{
    auto* e = new QLineEdit(m_header);
    e->setReadOnly(true);
    e->setToolTip(tip);
    // A field the operator cannot type into looks it.
    e->setBackgroundRole(QPalette::Window);
    e->setStyleSheet(u"QLineEdit[readOnly=\"true\"] { background: palette(window); }"_s);
    auto* button = new QToolButton(m_header);
    button->setText(u"..."_s);
    button->setToolTip(tip);
    connectGuarded(button, &QToolButton::clicked, this, m_s.prompt, [pick = std::move(pick)] { pick(); });
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(e, 1);
    row->addWidget(button);
    *layout = row;
    return e;
}

QPushButton* DocumentWindow::addButton(const QString& caption, std::function<void()> action)
{
    auto* b = new QPushButton(caption, this);
    m_buttons->addWidget(b);
    connectGuarded(b, &QPushButton::clicked, this, m_s.prompt, [action = std::move(action)] { action(); });
    return b;
}

void DocumentWindow::resetLines()
{
    m_grid->clearLines();
    // Blocking keeps the empty cells of the fresh lines from reaching listeners; the earlier
    // blocking state is restored rather than forced off.
    const bool blocked = m_grid->blockSignals(true);
    for (int i = 0; i < m_shape.freshLines; ++i)
        m_grid->addLine();
    m_grid->blockSignals(blocked);
    // The final gridstyle renumbers and shades once all lines are in, and the picked cells are
    // locked because insertLine leaves Picker items editable.
    m_grid->gridstyle();
    lockPickedCells();
}

void DocumentWindow::lockPickedCells()
{
    for (int r = 0; r < m_grid->lineCount(); ++r) {
        for (const QString& key : std::as_const(m_shape.pickedKeys)) {
            // A picked key missing from the columns gives column -1, item() then yields null, and
            // that key is skipped.
            if (QTableWidgetItem* it = m_grid->item(r, m_grid->columnOf(key)))
                it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        }
    }
}

// The catalogue is asked only when the line has a material id or a name; otherwise c stays default
// and both columns lose their choices.
void DocumentWindow::offerConversion(int row)
{
    Conversion c;
    const QString clid = m_grid->text(row, u"clid"_s), name = m_grid->text(row, u"name"_s);
    if (!clid.trimmed().isEmpty() || !name.trimmed().isEmpty())
        c = conversionOf(m_s, clid, name);
    // Choices live in the column list, so the whole list is set again; setColumns would put back
    // the shape's widths, so the current widths are kept and restored around it.
    std::vector<GridColumn> cols = m_grid->gridColumns();
    for (GridColumn& col : cols) {
        if (col.key == u"hsdw"_s)
            col.choices = c.any() ? QStringList{u" "_s, c.hsdw} : QStringList{};
        else if (col.key == u"hsxs"_s)
            col.choices = c.any() ? QStringList{u" "_s, c.hsxs} : QStringList{};
    }
    // Keep the widths the operator has set.
    std::vector<int> widths;
    for (int i = 0; i < m_grid->columnCount(); ++i)
        widths.push_back(m_grid->columnWidth(i));
    m_grid->setColumns(cols);
    for (int i = 0; i < int(widths.size()); ++i)
        m_grid->setColumnWidth(i, widths[size_t(i)]);
    lockPickedCells();
}

void DocumentWindow::fillConversion(int row, bool filled)
{
    // With filled false the default Conversion empties both cells; signals are blocked so these
    // two writes raise no lineEdited for the conversion cells again.
    Conversion c;
    if (filled)
        c = conversionOf(m_s, m_grid->text(row, u"clid"_s), m_grid->text(row, u"name"_s));
    const bool blocked = m_grid->blockSignals(true);
    m_grid->setText(row, u"hsdw"_s, c.hsdw);
    m_grid->setText(row, u"hsxs"_s, c.hsxs);
    m_grid->blockSignals(blocked);
}

int DocumentWindow::firstFreeLine()
{
    for (int r = 0; r < m_grid->lineCount(); ++r) {
        // Only the name decides: a line with a blank name counts as free even when other cells
        // hold text.
        if (m_grid->text(r, u"name"_s).trimmed().isEmpty())
            return r;
    }
    return m_grid->addLine();
}

int DocumentWindow::lineWithMaterial(const QString& clid) const
{
    // An empty id matches nothing, so blank lines are never reported as holding a material.
    if (clid.isEmpty())
        return -1;
    for (int r = 0; r < m_grid->lineCount(); ++r) {
        if (m_grid->text(r, u"clid"_s) == clid)
            return r;
    }
    return -1;
}

bool DocumentWindow::save()
{
    SaveOutcome o;
    // A failure caught here returns before any reset, so nothing typed is lost.
    if (!guard(m_s.prompt, [&] { o = saveDocument(); }))
        return false; // the failure was shown; every line stays as typed
    // A refused save also keeps the window as it is; with failedLine -1 the cursor stays where it
    // was.
    if (o.status == SaveOutcome::Status::Refused) {
        refused(o);
        if (o.failedLine >= 0)
            m_grid->setCurrentCell(o.failedLine, m_grid->columnOf(m_shape.quantityKey));
        return false;
    }
    // The preview is shown only for a saved document that asked for printing and has a form; e.g.
    // print requested but printedForm() empty gives no preview, and the save still counts.
    if (const QString form = printedForm(); o.saved() && o.print && !form.isEmpty())
        guard(m_s.prompt, [&] { showReportPreview(this, m_s, form, o.code); });
    // Each step has its own guard, so a failing preview does not stop the reset; any outcome that
    // is not refused resets the window, and afterSaved then sees the fresh document.
    guard(m_s.prompt, [&] { reset(); });
    if (o.saved())
        afterSaved(o);
    return o.saved();
}

void DocumentWindow::addLine()
{
    const int r = m_grid->currentRow();
    // currentRow() is -1 without a current cell, which appends; e.g. with 20 lines and row 5
    // current, the new empty line becomes row 5 and the old one moves to 6.
    m_grid->insertLine(r >= 0 ? r : m_grid->lineCount());
    lockPickedCells();
    linesChanged();
}

void DocumentWindow::deleteLines()
{
    // The question comes first even on an empty grid; a no or an empty grid leaves everything as
    // it is.
    if (!m_s.prompt.ask(u"确定要删除行吗?"_s) || m_grid->lineCount() == 0)
        return;
    QList<int> rows;
    // selectedIndexes lists each selected cell, so a row with several selected cells is collected
    // once.
    for (const QModelIndex& i : m_grid->selectionModel()->selectedIndexes()) {
        if (!rows.contains(i.row()))
            rows << i.row();
    }
    // With nothing selected, only the current line is removed.
    if (rows.isEmpty() && m_grid->currentRow() >= 0)
        rows << m_grid->currentRow();
    // Removing from the highest row down keeps the other numbers valid; e.g. for rows 2 and 5,
    // removing 2 first would shift the old 5 to 4 and remove the wrong line.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int r : rows)
        m_grid->removeLine(r);
    lockPickedCells();
    linesChanged();
}

void DocumentWindow::quit()
{
    // The close itself asks when lines were typed and not saved.
    closeFrame(this);
}

void DocumentWindow::closeWindow()
{
    closeFrame(this);
}

bool DocumentWindow::anyText() const
{
    // Column 0 holds the numbers gridstyle writes, so scanning starts at column 1; otherwise every
    // numbered empty line would count as text. Hidden columns are checked too.
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        for (int c = 1; c < m_grid->columnCount(); ++c) {
            const QTableWidgetItem* it = m_grid->item(r, c);
            if (it && !it->text().trimmed().isEmpty())
                return true;
        }
    }
    return false;
}

void DocumentWindow::closeEvent(QCloseEvent* e)
{
    // When mayClose refuses, the ignored event keeps the window and its lines open.
    if (!mayClose(m_s.prompt, anyText(), u"不保存已输入的内容,并退出本窗口,确定吗?"_s)) {
        e->ignore();
        return;
    }
    e->accept();
}

void DocumentWindow::takeScans(std::function<PickMode()> mode, std::function<void(const PickedMaterial&)> add)
{
    // mode is called at each scan rather than once, so a change of mode after wiring applies to
    // the next scan.
    connectGuarded(m_grid, &EditorGrid::scanned, this, m_s.prompt, [this, mode, add](const QString& code) {
        const std::optional<QString> clid = readMaterialLabel(code);
        if (!clid) {
            m_s.prompt.warn(u"扫描的条码不是材料标签"_s, windowTitle());
            return;
        }
        const PickMode m = mode();
        // The lookup is made in the current mode, and the refusal names the catalogue or this
        // project's store to match it.
        const std::optional<PickerRow> row = pickerMaterial(m_s, m, *clid);
        if (!row) {
            m_s.prompt.warn(m == PickMode::Catalogue ? u"材料库中没有这种材料(编号 %1)"_s.arg(*clid)
                                                     : u"本工程本仓库没有这种材料(编号 %1)"_s.arg(*clid),
                            windowTitle());
            return;
        }
        // Only a row that pickAllowed accepts is converted and handed to add, with the window's
        // title for any message.
        if (pickAllowed(m_s, m, *row, false, windowTitle()))
            add(toPicked(*row));
    });
}

} // namespace clgl
