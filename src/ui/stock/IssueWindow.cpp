/*
 * Runs the issue window. Its header holds the receiver, the receiver's department and two list
 * values that can be typed freely. Its grid holds materials taken from stock, and its side list
 * shows earlier issues whose rows can be taken back into the grid. Materials come from the
 * multi-pick picker, from scans or from a double-click on a side-list row. Each arrival fills the
 * first free line, skips a material already on a line and locks the picked cells. m_filling is
 * raised around every programmatic write, so onLineEdited reacts only to the user's own edits.
 * issue() gathers the header and lines, and saveDocument passes them to saveIssue.
 */
#include "ui/stock/IssueWindow.h"

#include "session/Session.h"
#include "stock/Receipt.h"
#include "stock/StockQueries.h"
#include "ui/stock/SideListPanel.h"
#include "ui/widgets/EditorGrid.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/MaterialPicker.h"
#include "ui/widgets/StaffPicker.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// Column keys of the issue grid, looked up with the grid's text, setText and columnOf in the grid
// built from issueFields.
const QString kName = u"name"_s, kSpec = u"spec"_s, kSl = u"sl"_s, kDw = u"dw"_s, kHsdw = u"hsdw"_s, kHsxs = u"hsxs"_s,
              kHssl = u"hssl"_s, kNote = u"note"_s, kClid = u"clid"_s, kCldj = u"cldj"_s;

// The box is editable so a building or site part that is not in the stored list can be typed;
// issue() reads currentText, so the typed text is what is saved.
QComboBox* listBox(QWidget* parent)
{
    auto* b = new QComboBox(parent);
    b->setEditable(true);
    b->setMinimumWidth(120);
    return b;
}
} // namespace

// pickerField returns the receiver's line edit and hands back, through receiver, the layout that
// holds it. That layout is what addField places, in the second of the header's three rows of two
// fields.
IssueWindow::IssueWindow(Session& s, QWidget* parent)
    : DocumentWindow(s,
                     {.objectName = u"FrmCKD"_s,
                      .title = u"领料出库"_s,
                      .columns = gridColumns(issueFields()),
                      .freshLines = kFreshLines,
                      .reportName = u"出库单"_s,
                      .pickedKeys = {kName, kSpec, kDw}}, // from the picker only
                     parent)
{
    m_code = newNumberLabel();
    m_date = newDateEdit();
    QLayout* receiver = nullptr;
    m_llr = pickerField(
        u"按\"...\"选择领料人"_s, [this] { pickReceiver(); }, &receiver);
    m_llbm = new QLineEdit(this);
    // The department is never typed here: setReceiver fills it together with the hidden staff and
    // department ids, from the staff picker or from a side-list source.
    m_llbm->setReadOnly(true);
    m_llbm->setToolTip(u"随领料人带出"_s);
    m_dlh = listBox(this);
    m_sgbw = listBox(this);
    addField(0, 0, u"领料单号:"_s, m_code);
    addField(0, 2, u"领料日期:"_s, m_date);
    addField(1, 0, u"领料人:"_s, receiver);
    addField(1, 2, u"所属部门:"_s, m_llbm);
    addField(2, 0, u"栋/楼号:"_s, m_dlh);
    addField(2, 2, u"施工部位:"_s, m_sgbw);

    EditorGrid* g = grid();
    connectGuarded(g, &EditorGrid::lineEdited, this, m_s.prompt, &IssueWindow::onLineEdited);
    connectGuarded(g, &EditorGrid::pickRequested, this, m_s.prompt, [this](int, const QString&) { pickMaterials(); });
    // Scanned codes are looked up among materials in stock, as the picker does, and go through
    // aftersel, so scanning a material already on a line changes nothing.
    takeScans([] { return PickMode::InStock; }, [this](const PickedMaterial& m) { aftersel(m); });
    connectGuarded(g, &QTableWidget::currentCellChanged, this, m_s.prompt,
                   [this](int row, int col, int, int) { onCurrentCellChanged(row, col); });
    // Pressing Enter in a cell editor closes it with SubmitModelCache, which onEditorClosed uses
    // to move the cursor.
    connectGuarded(g->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, m_s.prompt,
                   [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) { onEditorClosed(int(hint)); });

    // In this side list the party is a department: partyWanted sets it from the staff choice's
    // bmid and department name, then reruns the query.
    m_side =
        new SideListPanel({QString(),
                           u"双击表格内容进行返库操作"_s,
                           u"双击选择部门"_s,
                           {SideListQuery::Kind::Recent, SideListQuery::Kind::ByMaterial, SideListQuery::Kind::ByParty,
                            SideListQuery::Kind::ByDate, SideListQuery::Kind::ByNumber},
                           false},
                          m_s.clock, this);
    setSideList(m_side, 280);
    connectGuarded(m_side, &SideListPanel::queryRequested, this, m_s.prompt, &IssueWindow::runQuery);
    connectGuarded(m_side, &SideListPanel::rowTaken, this, m_s.prompt, &IssueWindow::takeFromSideList);
    connectGuarded(m_side, &SideListPanel::materialWanted, this, m_s.prompt, [this] {
        const PickedMaterial m = MaterialPicker::pickOne(m_s, PickMode::InStock, windowTitle());
        if (!m.isEmpty()) {
            m_side->setMaterial(m.id, m.name + u'(' + m.spec + u')');
            runQuery();
        }
    });
    connectGuarded(m_side, &SideListPanel::partyWanted, this, m_s.prompt, [this] {
        const StaffChoice c = StaffPicker::pick(m_s, this);
        if (!c.name.isEmpty()) {
            m_side->setParty(c.bmid, c.department);
            runQuery();
        }
    });

    addButton(u"添加行"_s, [this] { addLine(); });
    addButton(u"删除行"_s, [this] { deleteLines(); });
    addButton(u"保存"_s, [this] { save(); });
    addButton(u"退出"_s, [this] { quit(); });
    reset();
}

void IssueWindow::reset()
{
    // Raised so that emptying the lines and header does not run onLineEdited's conversion work on
    // the cleared cells.
    m_filling = true;
    setReceiver({}, {}, {}, {});
    m_code->setText(shownDocNumber(m_s, u"materout"_s));
    m_date->setDate(m_s.clock.today());
    resetLines();
    // Each box is refilled from its stored list (0 for the building, 1 for the site part) and then
    // left blank, so a new document does not start with the first list value.
    for (auto [box, lb] : {std::pair{m_dlh, 0}, std::pair{m_sgbw, 1}}) {
        box->clear();
        box->addItems(listValues(m_s, lb));
        box->setCurrentText(QString());
    }
    m_filling = false;
    // After every reset the side list goes back to recent issues and is refilled.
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
    // An empty pick and a material already on some line both leave the grid untouched.
    if (m.isEmpty() || lineWithMaterial(m.id) >= 0)
        return;
    const int r = firstFreeLine();
    m_filling = true;
    grid()->setText(r, kName, m.name);
    grid()->setText(r, kDw, m.unit);
    grid()->setText(r, kSpec, m.spec);
    grid()->setText(r, kClid, m.id);
    grid()->setText(r, kCldj, m.price);
    // A quantity already typed on the free line is kept; only a blank one becomes 0.
    if (grid()->text(r, kSl).trimmed().isEmpty())
        grid()->setText(r, kSl, u"0"_s);
    lockPickedCells();
    m_filling = false;
}

void IssueWindow::takeFromSideList(int row)
{
    // Rows outside the side list, and rows without a material name, are ignored.
    if (row < 0 || row >= int(m_side->rows().size()) || m_side->rows()[size_t(row)].name.isEmpty())
        return;
    const std::optional<IssueSource> src = issueSource(m_s, m_side->rows()[size_t(row)].name);
    if (!src)
        return;
    if (lineWithMaterial(src->clid) >= 0) {
        m_s.prompt.info(u"本材料名已存在."_s);
        return;
    }
    const int r = firstFreeLine();
    m_filling = true;
    grid()->setText(r, kName, src->name);
    grid()->setText(r, kSpec, src->spec);
    grid()->setText(r, kDw, src->dw);
    grid()->setText(r, kClid, src->clid);
    grid()->setText(r, kCldj, src->cldj);
    lockPickedCells();
    // Taking a row also copies that earlier issue's receiver, department and their ids into the
    // header, replacing what it held.
    setReceiver(src->llr, src->llbm, src->ygid, src->bmid);
    m_filling = false;
    // The taken row is dropped from the side list once its material is on a line.
    m_side->removeRow(row);
}

void IssueWindow::onCurrentCellChanged(int row, int col)
{
    // Moving onto a conversion-unit or conversion-factor cell offers the conversion for that line;
    // row -1, meaning no current cell, is skipped.
    if (row >= 0 && (col == grid()->columnOf(kHsdw) || col == grid()->columnOf(kHsxs)))
        offerConversion(row);
}

// Only a committed edit counts. Leaving an editor with Escape or by clicking elsewhere gives
// another hint, and the cursor stays where it is.
void IssueWindow::onEditorClosed(int hint)
{
    // Enter in the quantity goes on to the remark.
    if (hint == QAbstractItemDelegate::SubmitModelCache && grid()->currentColumn() == grid()->columnOf(kSl))
        grid()->setCurrentCell(grid()->currentRow(), grid()->columnOf(kNote));
}

void IssueWindow::onLineEdited(int row, const QString& key)
{
    // The writes below, and those of aftersel, takeFromSideList and reset, are made with m_filling
    // up, so the handler returns at once and never recurses.
    if (m_filling)
        return;
    m_filling = true;
    // fillConversion is told whether the edited conversion cell now holds text; clearing that cell
    // passes false.
    if (key == kHsdw || key == kHsxs)
        fillConversion(row, !grid()->text(row, key).trimmed().isEmpty());
    if (key == kHsdw || key == kHsxs || key == kSl) {
        const QString converted =
            convertedQuantity(grid()->text(row, kSl), grid()->text(row, kHsdw), grid()->text(row, kHsxs));
        // An empty conversion result leaves the previous converted quantity in place rather than
        // blanking it.
        if (!converted.isEmpty())
            grid()->setText(row, kHssl, converted);
    }
    m_filling = false;
}

void IssueWindow::addLine()
{
    // lockPickedCells runs again so that the added line is covered as well.
    grid()->addLine();
    lockPickedCells();
}

Issue IssueWindow::issue() const
{
    Issue is;
    // The header is read straight from the widgets; the staff and department ids come from
    // setReceiver, not from any visible field.
    is.header = {.code = m_code->text(),
                 .ondate = m_date->date(),
                 .llr = m_llr->text(),
                 .llbm = m_llbm->text(),
                 .ygid = m_ygid,
                 .bmid = m_bmid,
                 .dlh = m_dlh->currentText(),
                 .sgbw = m_sgbw->currentText()};
    // Lines are collected through issueFields, the same field list the grid's columns were built
    // from.
    is.lines = grid()->lines(issueFields());
    return is;
}

SaveOutcome IssueWindow::saveDocument()
{
    return saveIssue(m_s, issue());
}

} // namespace clgl
