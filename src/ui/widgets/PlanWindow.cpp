/*
 * Implements the shared plan window: a PlanListPanel and an editor (header grid, EditorGrid,
 * total, buttons) side by side in a splitter. A kind's constructor runs after this one, fills the
 * header and buttons with addField, addNoteAndTotal and addButtons, and supplies its services
 * through the pure virtuals. List signals, buttons and grid signals run under connectGuarded or
 * guard with m_s.prompt, so a thrown failure is shown and the window keeps its contents.
 * m_shownSnapshot is retaken after each new or shown plan; closeEvent compares it with
 * typedSnapshot through unsaved(). A successful save, void or delete resets the editor through
 * newPlan, which also re-runs the list query.
 */
#include "ui/widgets/PlanWindow.h"

#include "session/Session.h"
#include "ui/widgets/Closing.h"
#include "ui/widgets/DocumentWindow.h"
#include "ui/widgets/GridExport.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/MaterialPicker.h"
#include "ui/widgets/NumberFormat.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// The cells every plan line has beside its quantity.
const QString kMc = u"mc"_s, kSpec = u"spec"_s, kDw = u"dw"_s, kPrice = u"jhdj"_s, kAmount = u"jhje"_s,
              kClid = u"clid"_s;
} // namespace

PlanWindow::PlanWindow(Session& s, Shape shape, QWidget* parent)
    : QWidget(parent)
    , m_s(s)
    , m_shape(std::move(shape))
{
    setObjectName(m_shape.objectName);
    setWindowTitle(m_shape.title);

    m_list = new PlanListPanel(m_shape.list, m_s.clock, this);
    // Each list request runs under the guard, so a failing service shows its message instead of
    // escaping the slot.
    connectGuarded(m_list, &PlanListPanel::queryRequested, this, m_s.prompt, &PlanWindow::runQuery);
    connectGuarded(m_list, &PlanListPanel::openRequested, this, m_s.prompt, &PlanWindow::openPlan);
    connectGuarded(m_list, &PlanListPanel::voidRequested, this, m_s.prompt, &PlanWindow::voidPlan);
    connectGuarded(m_list, &PlanListPanel::deleteRequested, this, m_s.prompt, &PlanWindow::deletePlan);

    m_editor = new QGroupBox(m_shape.title, this);
    m_head = new QGridLayout;
    m_code = new QLabel(m_editor);
    m_code->setStyleSheet(u"color: blue"_s);
    m_name = new QLineEdit(m_editor);
    m_note = new QPlainTextEdit(m_editor);
    m_note->setMaximumHeight(48);
    m_total = new QLabel(m_editor);
    m_total->setStyleSheet(u"color: red"_s);
    addField(0, 0, m_shape.codeLabel, m_code);
    addField(0, 2, m_shape.nameLabel, m_name);

    m_grid = new EditorGrid(m_s.clock, m_editor);
    GridExport::install(m_grid, m_s);
    m_grid->setColumns(m_shape.columns);
    connectGuarded(m_grid, &EditorGrid::pickRequested, this, m_s.prompt, [this] { pickMaterials(); });
    // The amount is recomputed only when the quantity or price cell changes; the total is
    // refreshed after every edit.
    connectGuarded(m_grid, &EditorGrid::lineEdited, this, m_s.prompt, [this](int row, const QString& key) {
        if (key == m_shape.quantityKey || key == kPrice)
            updateAmount(row);
        updateTotal();
    });

    m_buttons = new QHBoxLayout;
    m_buttons->addStretch();
    auto* ev = new QVBoxLayout(m_editor);
    // m_head is placed in the layout now but stays empty; the kind's constructor fills it later
    // through addField.
    ev->addLayout(m_head);
    ev->addWidget(m_grid, 1);
    ev->addLayout(m_buttons);

    auto* split = new QSplitter(this);
    split->addWidget(m_list);
    split->addWidget(m_editor);
    split->setStretchFactor(1, 1);
    // The list starts at 360 pixels and the editor at 840; the stretch factor gives any extra
    // width to the editor.
    split->setSizes({360, 840});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);
}

// The label goes in `column` and the field in the next column, which stretches. For example,
// addField(0, 2, …) puts the label in column 2 and the field in column 3.
void PlanWindow::addField(int row, int column, const QString& label, QWidget* field)
{
    m_head->addWidget(new QLabel(label, m_editor), row, column);
    m_head->addWidget(field, row, column + 1);
    m_head->setColumnStretch(column + 1, 1);
}

void PlanWindow::addField(int row, int column, const QString& label, QLayout* field)
{
    m_head->addWidget(new QLabel(label, m_editor), row, column);
    m_head->addLayout(field, row, column + 1);
    m_head->setColumnStretch(column + 1, 1);
}

// The note spans columns 1–3. On the next row, `beside` goes in column 1, the right-aligned total
// caption in column 2 and the total in column 3.
void PlanWindow::addNoteAndTotal(int row, QWidget* beside)
{
    m_head->addWidget(new QLabel(u"备注:"_s, m_editor), row, 0);
    m_head->addWidget(m_note, row, 1, 1, 3);
    if (beside)
        m_head->addWidget(beside, row + 1, 1);
    m_head->addWidget(new QLabel(m_shape.totalLabel, m_editor), row + 1, 2, Qt::AlignRight);
    m_head->addWidget(m_total, row + 1, 3);
}

void PlanWindow::addButtons(const Buttons& first, const Buttons& beforeQuit)
{
    Buttons all = first;
    all.insert(all.end(), {{u"新建"_s, [this] { newPlan(); }},
                           {u"添加行"_s, [this] { addLine(); }},
                           {u"删除行"_s, [this] { deleteLines(); }},
                           {u"保存"_s, [this] { save(); }}});
    all.insert(all.end(), beforeQuit.begin(), beforeQuit.end());
    all.push_back({u"退出"_s, [this] { quit(); }});
    for (const auto& [caption, f] : all) {
        auto* b = new QPushButton(caption, m_editor);
        // Each button's callable runs under the guard, including a kind's own buttons.
        connectGuarded(b, &QPushButton::clicked, this, m_s.prompt, f);
        m_buttons->addWidget(b);
    }
}

QDateEdit* PlanWindow::newDateEdit()
{
    auto* d = new QDateEdit(m_editor);
    d->setCalendarPopup(true);
    d->setDisplayFormat(u"yyyy-M-d"_s);
    return d;
}

void PlanWindow::newPlan()
{
    // Resets in this order: clear the header, refresh the list's authors, show the number a new
    // plan would get, blank the lines, then total zero.
    guard(m_s.prompt, [this] {
        m_opened.clear();
        m_name->clear();
        m_note->clear();
        clearHeader();
        m_list->setAuthors(authors());
        m_code->setText(plans::previewNumber(m_s, m_shape.table));
        showLines({});
        updateTotal();
        // The snapshot is taken after everything is cleared, so a fresh, untouched plan does not
        // count as unsaved on close.
        m_shownSnapshot = typedSnapshot();
        runQuery();
    });
}

void PlanWindow::runQuery()
{
    guard(m_s.prompt, [this] { m_list->showPlans(storedPlans(m_list->query())); });
}

void PlanWindow::pickMaterials()
{
    guard(m_s.prompt, [this] {
        // Each material the picker hands back goes to aftersel, which adds it only if the kind
        // allows it.
        MaterialPicker::pickMany(
            m_s, PickMode::Catalogue, [this](const PickedMaterial& m) { aftersel(m); }, windowTitle());
    });
}

void PlanWindow::aftersel(const PickedMaterial& m)
{
    guard(m_s.prompt, [&] {
        if (pickAllowed(m))
            putMaterial(m);
    });
}

void PlanWindow::addLine()
{
    // Inserts at the current row, or at row 0 when there is none (currentRow -1).
    m_grid->insertLine(std::max(0, m_grid->currentRow()));
}

void PlanWindow::deleteLines()
{
    // The question is asked before the empty-grid check, so it appears even when there is nothing
    // to delete.
    if (!m_s.prompt.ask(m_shape.deleteQuestion) || m_grid->lineCount() == 0)
        return;
    QList<int> rows;
    for (const auto& r : m_grid->selectedRanges()) {
        for (int i = r.topRow(); i <= r.bottomRow(); ++i)
            rows << i;
    }
    if (rows.isEmpty() && m_grid->currentRow() >= 0)
        rows << m_grid->currentRow();
    // Removal goes from the highest row down so each removal does not shift rows still waiting.
    // For rows 2 and 5, row 5 goes first.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (int r : rows)
        m_grid->removeLine(r);
    if (!rows.isEmpty())
        m_grid->setCurrentCell(std::min(rows.last(), m_grid->lineCount() - 1), 1);
    updateTotal();
}

bool PlanWindow::save()
{
    SaveOutcome o;
    // guard returns false when savePlan threw. The failure is already shown, and nothing is
    // cleared.
    if (!guard(m_s.prompt, [&] { o = savePlan(); }))
        return false; // the failure was shown; everything typed stays
    if (o.saved()) {
        newPlan();
        return true;
    }
    // A refused save that names a line puts the cursor on that line's quantity cell.
    if (o.failedLine >= 0)
        m_grid->setCurrentCell(o.failedLine, m_grid->columnOf(m_shape.quantityKey));
    return false;
}

void PlanWindow::quit()
{
    // The close itself asks when something typed is not saved.
    closeFrame(this);
}

// Name, note, then every grid cell from column 1 on, trimmed. Trailing empty parts are dropped, so
// extra blank rows do not make the text differ. A name "A" with an empty note and an empty grid
// gives just "A".
QString PlanWindow::typedSnapshot() const
{
    QStringList parts{m_name->text(), m_note->toPlainText()};
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        for (int c = 1; c < m_grid->columnCount(); ++c) {
            const QTableWidgetItem* it = m_grid->item(r, c);
            parts << (it ? it->text().trimmed() : QString());
        }
    }
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    // The ASCII unit separator joins the parts so neighbouring cells cannot run together into the
    // same text.
    return parts.join(QChar(0x1f));
}

void PlanWindow::closeEvent(QCloseEvent* e)
{
    // mayClose asks through the prompt only when unsaved() is true; ignoring the event keeps the
    // window open.
    if (!mayClose(m_s.prompt, unsaved())) {
        e->ignore();
        return;
    }
    e->accept();
}

void PlanWindow::openPlan(const QString& code)
{
    if (!code.isEmpty())
        guard(m_s.prompt, [&] { showStored(code); });
}

void PlanWindow::voidPlan(const QString& code)
{
    bool done = false;
    // The editor resets only when the guarded call did not throw and the service reported success.
    if (!code.isEmpty() && guard(m_s.prompt, [&] { done = voidStored(code); }) && done)
        newPlan();
}

void PlanWindow::deletePlan(const QString& code)
{
    bool done = false;
    if (!code.isEmpty() && guard(m_s.prompt, [&] { done = deleteStored(code); }) && done)
        newPlan();
}

void PlanWindow::showPlan(const QString& code, const QString& name, const QString& note,
                          const std::vector<PlanLine>& lines)
{
    m_opened = code;
    m_code->setText(code);
    m_name->setText(name);
    m_note->setPlainText(note);
    showLines(lines);
    updateTotal();
    // Taken after the plan is shown, so an opened plan counts as saved until something is typed.
    m_shownSnapshot = typedSnapshot();
}

QString PlanWindow::note() const
{
    return m_note->toPlainText();
}

std::vector<PlanLine> PlanWindow::lines() const
{
    std::vector<PlanLine> out;
    for (int r = 0; r < m_grid->lineCount(); ++r) {
        // Fields in PlanLine's order: name, spec, unit, quantity, price, amount, material id.
        out.push_back({m_grid->text(r, kMc), m_grid->text(r, kSpec), m_grid->text(r, kDw),
                       m_grid->text(r, m_shape.quantityKey), m_grid->text(r, kPrice), m_grid->text(r, kAmount),
                       m_grid->text(r, kClid)});
    }
    return out;
}

void PlanWindow::showLines(const std::vector<PlanLine>& lines)
{
    EditorGrid& g = *m_grid;
    // blockSignals returns the previous state, which is restored below. Without blocking, every
    // setText would fire lineEdited and recompute amounts and the total cell by cell.
    const bool blocked = g.blockSignals(true);
    g.clearLines();
    const int rows = planGridRows(int(lines.size())) - 3;
    for (int i = 0; i < rows; ++i)
        g.addLine();
    for (int r = 0; r < int(lines.size()); ++r) {
        const PlanLine& l = lines[size_t(r)];
        g.setText(r, kMc, l.mc);
        g.setText(r, kSpec, l.spec);
        g.setText(r, kDw, l.dw);
        g.setText(r, m_shape.quantityKey, l.quantity);
        g.setText(r, kPrice, l.price);
        // A stored amount is reformatted as money; an empty one stays empty.
        g.setText(r, kAmount, l.amount.isEmpty() ? QString() : numfmt::money(l.amount));
        g.setText(r, kClid, l.clid);
    }
    g.blockSignals(blocked);
    g.gridstyle();
}

void PlanWindow::putMaterial(const PickedMaterial& m)
{
    EditorGrid& g = *m_grid;
    // A material whose id is already in some line is not added twice. An empty id skips this
    // check.
    for (int r = 0; !m.id.isEmpty() && r < g.lineCount(); ++r) {
        if (g.text(r, kClid).trimmed() == m.id)
            return;
    }
    // Fills the first line whose name is blank. When no line is blank, the material is not put.
    for (int r = 0; r < g.lineCount(); ++r) {
        if (g.text(r, kMc).trimmed().isEmpty()) {
            g.setText(r, kMc, m.name);
            g.setText(r, kSpec, m.spec);
            g.setText(r, kDw, m.unit);
            g.setText(r, kClid, m.id);
            return;
        }
    }
}

void PlanWindow::updateAmount(int row)
{
    // Signals are blocked so writing the amount does not fire lineEdited again; the caller
    // refreshes the total itself.
    const bool blocked = m_grid->blockSignals(true);
    m_grid->setText(row, kAmount,
                    numfmt::money(planLineAmount(m_grid->text(row, m_shape.quantityKey), m_grid->text(row, kPrice))));
    m_grid->blockSignals(blocked);
}

void PlanWindow::updateTotal()
{
    // The total is summed from the lines as read back from the grid.
    m_total->setText(numfmt::total(planTotal(lines())));
}

} // namespace clgl
