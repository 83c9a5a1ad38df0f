/*
 * Runs the return-to-store document: a returner and department in the header, a grid of materials
 * showing what was issued and what comes back, and a side list of issue documents. Materials come
 * from the picker, from scans, or from a double-clicked issue document. Each line's issued
 * quantity is looked up per department with departmentIssued. The m_filling flag is raised around
 * programmatic writes to the grid and holds back the activation refresh. saveDocument hands the
 * controls' contents, as read by document(), to saveReturnToStore.
 */
#include "ui/stock/ReturnToStoreWindow.h"

#include "session/Session.h"
#include "stock/StockRules.h"
#include "ui/stock/SideListPanel.h"
#include "ui/widgets/EditorGrid.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/MaterialPicker.h"
#include "ui/widgets/NumberFormat.h"
#include "ui/widgets/StaffPicker.h"
#include "util/Numbers.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// Column keys of the grid; every cell read and write below, and document(), address columns by
// these keys.
const QString kName = u"name"_s, kSpec = u"spec"_s, kDw = u"dw"_s, kIssued = u"lqsl"_s, kSl = u"sl"_s,
              kNote = u"note"_s, kClid = u"clid"_s;

// Only 返库数量 takes digits from the user. 领出数量 is Computed and filled from departmentIssued or from
// the copied issue line, and the hidden 材料ID column carries the material id.
std::vector<GridColumn> columns()
{
    return {{u"材料名称"_s, kName, EntryKind::Picker, 150}, {u"材料规格"_s, kSpec, EntryKind::Typed, 100},
            {u"单位"_s, kDw, EntryKind::Typed, 60},         {u"领出数量"_s, kIssued, EntryKind::Computed, 80},
            {u"返库数量"_s, kSl, EntryKind::Digits, 80},    {u"备注"_s, kNote, EntryKind::Typed, 160},
            {u"材料ID"_s, kClid, EntryKind::Hidden}};
}

// Captions for issue documents; the constructor puts them in place of the panel's own material
// captions.
const QStringList kSideCaptions{u"领料时间"_s, u"领料单号"_s, u"材料名称"_s, u"规格"_s, u"单位"_s};
} // namespace

ReturnToStoreWindow::ReturnToStoreWindow(Session& s, QWidget* parent)
    : DocumentWindow(s,
                     {.objectName = u"FrmFLHK"_s,
                      .title = u"返料回库"_s,
                      .columns = columns(),
                      .freshLines = kFreshLines,
                      .reportName = u"返库单"_s,
                      .pickedKeys = {kName, kSpec, kDw}}, // from the picker or the copied issue only
                     parent)
{
    m_code = newNumberLabel();
    m_date = newDateEdit();
    // pickerField hands back the layout holding the returner edit and its button through this out
    // parameter; that layout, not m_flr, goes into the header.
    QLayout* returner = nullptr;
    m_flr = pickerField(
        u"按\"...\"选择返料人"_s, [this] { pickReturner(); }, &returner);
    m_flbm = new QLineEdit(this);
    m_flbm->setReadOnly(true);
    m_flbm->setToolTip(u"随返料人带出"_s);
    addField(0, 0, u"返料单号:"_s, m_code);
    addField(0, 2, u"返料日期:"_s, m_date);
    addField(1, 0, u"返料人:"_s, returner);
    addField(1, 2, u"所属部门:"_s, m_flbm);

    EditorGrid* g = grid();
    // Any pick request from the grid opens the material picker, whichever row or column asked.
    connectGuarded(g, &EditorGrid::pickRequested, this, m_s.prompt, [this](int, const QString&) { pickMaterials(); });
    takeScans([] { return PickMode::Issued; }, [this](const PickedMaterial& m) { aftersel(m); });
    connectGuarded(g->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, m_s.prompt,
                   [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) { onEditorClosed(int(hint)); });

    // The query panel of the side list; the list shows issue documents rather than materials.
    m_side =
        new SideListPanel({QString(),
                           u"双击表格内容进行返库操作"_s,
                           u"双击选择部门"_s,
                           {SideListQuery::Kind::Recent, SideListQuery::Kind::ByDate, SideListQuery::Kind::ByNumber,
                            SideListQuery::Kind::ByParty, SideListQuery::Kind::ByMaterial},
                           false},
                          m_s.clock, this);
    // The panel's list is reshaped for issue documents: five captions sized to content, with the
    // material name column taking the spare width. The title text is empty, so the panel hides its
    // title. Recent is first in the order, so that option starts chosen.
    QTableWidget* list = m_side->list();
    list->setColumnCount(int(kSideCaptions.size()));
    list->setHorizontalHeaderLabels(kSideCaptions);
    list->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    // A double-clicked row is handed to takeFromSideList; that row indexes m_rows, which runQuery
    // fills, not the panel's own rows.
    connectGuarded(m_side, &SideListPanel::queryRequested, this, m_s.prompt, &ReturnToStoreWindow::runQuery);
    connectGuarded(m_side, &SideListPanel::rowTaken, this, m_s.prompt, &ReturnToStoreWindow::takeFromSideList);
    // Double-clicking the material field picks one issued material, shows it as name(spec), for
    // example 钢管 with spec DN20 shows as 钢管(DN20), and queries at once. A cancelled pick leaves
    // the query as it was.
    connectGuarded(m_side, &SideListPanel::materialWanted, this, m_s.prompt, [this] {
        const PickedMaterial m = MaterialPicker::pickOne(m_s, PickMode::Issued, windowTitle());
        if (!m.isEmpty()) {
            m_side->setMaterial(m.id, m.name + u'(' + m.spec + u')');
            runQuery();
        }
    });
    // The party here is a department: the picked staff member's bmid and department name go into
    // the panel, not the person.
    connectGuarded(m_side, &SideListPanel::partyWanted, this, m_s.prompt, [this] {
        const StaffChoice c = StaffPicker::pick(m_s, this);
        if (!c.name.isEmpty()) {
            m_side->setParty(c.bmid, c.department);
            runQuery();
        }
    });

    setSideList(m_side, 380);

    addButton(u"添加行"_s, [this] { addLine(); });
    addButton(u"删除行"_s, [this] { deleteLines(); });
    addButton(u"保存"_s, [this] { save(); });
    addButton(u"退出"_s, [this] { quit(); });
    reset();
}

void ReturnToStoreWindow::reset()
{
    m_filling = true;
    setReturner({}, {}, {}, {});
    m_code->setText(shownDocNumber(m_s, u"materre"_s));
    m_date->setDate(m_s.clock.today());
    resetLines();
    m_filling = false;
    // Choosing Recent clears the other query fields before the list is queried again.
    m_side->choose(SideListQuery::Kind::Recent);
    runQuery();
}

void ReturnToStoreWindow::setReturner(const QString& name, const QString& department, const QString& staffId,
                                      const QString& bmid)
{
    m_flr->setText(name);
    m_flbm->setText(department);
    m_ygid = staffId;
    m_bmid = bmid;
}

void ReturnToStoreWindow::runQuery()
{
    // The result is kept in m_rows so that a double-click can map a list row back to its issue
    // document. The panel's setRows is not used, because its columns describe materials.
    m_rows = returnSideList(m_s, m_side->query());
    QTableWidget* list = m_side->list();
    list->clearContents();
    // At least one row is kept, so an empty result shows a single blank row with no items.
    list->setRowCount(std::max(1, int(m_rows.size())));
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const IssueDocumentRow& x = m_rows[size_t(r)];
        const QStringList cells{x.ondate.toString(u"yyyy-M-d"_s), x.code, x.name, x.spec, x.dw};
        for (int c = 0; c < cells.size(); ++c) {
            auto* it = new QTableWidgetItem(cells[c]);
            if (r % 2 == 1)
                it->setBackground(EditorGrid::shade());
            list->setItem(r, c, it);
        }
    }
}

void ReturnToStoreWindow::takeFromSideList(int row)
{
    // Rejects the blank placeholder row and any index past m_rows, for example row 0 when the
    // query found nothing.
    if (row < 0 || row >= int(m_rows.size()))
        return;
    const std::vector<IssuedLine> lines = issueDocumentForReturn(m_s, m_rows[size_t(row)].code);
    m_filling = true;
    for (const IssuedLine& l : lines) {
        // A material already in the grid is not copied twice. The returner is still taken from
        // every line, so the last line's issuer and department end up in the header.
        if (lineWithMaterial(l.clid) < 0) {
            const int r = firstFreeLine();
            grid()->setText(r, kName, l.name);
            grid()->setText(r, kSpec, l.spec);
            grid()->setText(r, kDw, l.dw);
            grid()->setText(r, kClid, l.clid);
            grid()->setText(r, kIssued, numfmt::quantity(l.sl));
        }
        setReturner(l.llr, l.llbm, l.ygid, l.bmid);
    }
    // Locks the picked columns of the newly filled lines, so name, spec and unit stay as copied.
    lockPickedCells();
    m_filling = false;
    // The taken document is removed from both m_rows and the list at the same index, keeping them
    // in step until the next query rebuilds both.
    m_rows.erase(m_rows.begin() + row);
    m_side->list()->removeRow(row);
}

void ReturnToStoreWindow::pickReturner()
{
    const StaffChoice c = StaffPicker::pick(m_s, this);
    if (c.name.isEmpty())
        return;
    // Staff and department ids arrive as numbers and are stored as text, in the same form as the
    // ids copied from an issue line.
    setReturner(c.name, c.department, QString::number(c.id), QString::number(c.bmid));
    // A new department changes what was issued, so every filled line's 领出数量 is looked up again.
    fillIssuedTotals();
}

void ReturnToStoreWindow::fillIssuedTotals()
{
    m_filling = true;
    for (int r = 0; r < grid()->lineCount(); ++r) {
        const QString clid = grid()->text(r, kClid).trimmed();
        if (clid.isEmpty())
            continue;
        // An empty or non-numeric m_bmid becomes 0 through toInt.
        const double total = departmentIssued(m_s, m_bmid.toInt(), clid);
        grid()->setText(r, kIssued, numfmt::quantity(total));
        // When the department was issued none of this material, the returned quantity is set to 0
        // as well.
        if (total == 0)
            grid()->setText(r, kSl, u"0"_s);
    }
    m_filling = false;
}

void ReturnToStoreWindow::pickMaterials()
{
    // Issued totals are per department, so picking materials waits until a returner has set one.
    if (m_flbm->text().trimmed().isEmpty()) {
        m_s.prompt.info(u"请先选择返料人"_s);
        return;
    }
    MaterialPicker::pickMany(
        m_s, PickMode::Issued, [this](const PickedMaterial& m) { aftersel(m); }, windowTitle());
}

void ReturnToStoreWindow::aftersel(const PickedMaterial& m)
{
    // Empty picks, and materials already on a line, are dropped.
    if (m.isEmpty() || lineWithMaterial(m.id) >= 0)
        return;
    const double total = departmentIssued(m_s, m_bmid.toInt(), m.id);
    m_filling = true;
    // With nothing issued to the department, no line is added; instead the current row, if there
    // is one, gets 0 in both quantity columns.
    if (total == 0) {
        m_s.prompt.info(kNoIssueOfMaterialText);
        const int r = grid()->currentRow();
        if (r >= 0) {
            grid()->setText(r, kIssued, u"0"_s);
            grid()->setText(r, kSl, u"0"_s);
        }
    } else {
        const int r = firstFreeLine();
        grid()->setText(r, kName, m.name);
        grid()->setText(r, kDw, m.unit);
        grid()->setText(r, kSpec, m.spec);
        grid()->setText(r, kClid, m.id);
        grid()->setText(r, kIssued, numfmt::quantity(total));
        lockPickedCells();
    }
    m_filling = false;
}

bool ReturnToStoreWindow::checkReturnedQuantity(int row)
{
    // Both cells are parsed with numberValue, and text it can't read counts as 0. Example:
    // returning 5 against 3 issued leaves a difference of 2 after roundQuantity, so the return is
    // refused; returning 3 against 3 leaves 0 and passes.
    const double returned = numberValue(grid()->text(row, kSl), kPriceRule).value_or(0);
    const double issued = numberValue(grid()->text(row, kIssued), kPriceRule).value_or(0);
    if (roundQuantity(returned - issued) > 0) {
        m_s.prompt.info(kReturnAboveIssuedEnterText);
        return false;
    }
    return true;
}

void ReturnToStoreWindow::onEditorClosed(int hint)
{
    // Enter in the returned quantity: above the issued quantity stays, else on to the remark.
    const int row = grid()->currentRow();
    // Tab and Escape close the editor with other hints, and edits in other columns pass too; all
    // of these are left alone.
    if (hint != QAbstractItemDelegate::SubmitModelCache || row < 0 || grid()->currentColumn() != grid()->columnOf(kSl))
        return;
    // A refused quantity keeps the cursor in its cell so that it can be corrected.
    if (checkReturnedQuantity(row))
        grid()->setCurrentCell(row, grid()->columnOf(kNote));
}

void ReturnToStoreWindow::addLine()
{
    grid()->addLine();
    // The new line needs its picked columns locked like the others.
    lockPickedCells();
}

ReturnToStore ReturnToStoreWindow::document() const
{
    ReturnToStore d;
    d.header = {.code = m_code->text(),
                .ondate = m_date->date(),
                .flr = m_flr->text(),
                .flbm = m_flbm->text(),
                .ygid = m_ygid,
                .bmid = m_bmid};
    // Every grid line goes in, empty ones included, as raw cell text; nothing is parsed or checked
    // here.
    for (int i = 0; i < grid()->lineCount(); ++i) {
        d.lines.push_back({.name = grid()->text(i, kName),
                           .spec = grid()->text(i, kSpec),
                           .dw = grid()->text(i, kDw),
                           .lqsl = grid()->text(i, kIssued),
                           .sl = grid()->text(i, kSl),
                           .note = grid()->text(i, kNote),
                           .clid = grid()->text(i, kClid)});
    }
    return d;
}

SaveOutcome ReturnToStoreWindow::saveDocument()
{
    return saveReturnToStore(m_s, document());
}

void ReturnToStoreWindow::changeEvent(QEvent* e)
{
    // The refresh is skipped while m_filling is raised, so it never rebuilds the list in the
    // middle of a fill.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !m_filling)
        runQuery();
    DocumentWindow::changeEvent(e);
}

void ReturnToStoreWindow::keyPressEvent(QKeyEvent* e)
{
    // F5 reruns the query under guard with the session prompt, and the key is consumed rather than
    // passed on to DocumentWindow.
    if (e->key() == Qt::Key_F5) {
        guard(m_s.prompt, [this] { runQuery(); });
        return;
    }
    DocumentWindow::keyPressEvent(e);
}

} // namespace clgl
