/*
 * Runs the material receipt window. Its header holds the supplier and the paid, owed and total
 * amounts. Its grid holds catalogue materials with quantity, unit price and line amount, and its
 * side list shows earlier receipts. Lines arrive from the multi-pick picker, scans, a side-list
 * double-click, a purchase plan or a spreadsheet import, and every one of these paths writes the
 * material through fillLine. fillLine records the name and spec each line was filled with on its
 * material-id cell, so later edits can tell whether the line still matches that material.
 * Programmatic writes run with m_filling raised; afterwards onLineEdited is called by hand so the
 * converted quantity, line amount and header totals are worked out. receipt() gathers the widgets
 * and lines for saveReceipt.
 */
#include "ui/stock/ReceiptWindow.h"

#include "ui/importing/ImportWindow.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/PlanPickerDialog.h"

#include "session/Session.h"
#include "stock/StockQueries.h"
#include "stock/StockRules.h"
#include "ui/stock/SideListPanel.h"
#include "ui/widgets/MaterialPicker.h"
#include "ui/widgets/NumberFormat.h"
#include "ui/widgets/SupplierPicker.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// Column keys of the receipt grid. As onEditorClosed and onLineEdited use them, sl is the
// quantity, sum1 the unit price and sum2 the line amount.
const QString kName = u"name"_s, kSpec = u"spec"_s, kSl = u"sl"_s, kDw = u"dw"_s, kHsdw = u"hsdw"_s, kHsxs = u"hsxs"_s,
              kHssl = u"hssl"_s, kSum1 = u"sum1"_s, kSum2 = u"sum2"_s, kNote = u"note"_s, kClid = u"clid"_s,
              kPid = u"pid"_s;

// The pattern allows digits with at most one decimal point and no sign: "12.5" and "12." pass,
// while "1.2.3" and "-3" are refused. An empty text also passes.
QLineEdit* digitsEdit(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*\\.?[0-9]*"_s), e));
    numfmt::alignNumber(e);
    return e;
}

// The name and spec a material line was filled with, kept in its material-id cell.
constexpr int kPickedName = Qt::UserRole;
// These roles lie above Qt::UserRole, so they are separate from the text the cell shows; clearing
// the id text in onLineEdited leaves them in place.
constexpr int kPickedSpec = Qt::UserRole + 1;
} // namespace

ReceiptWindow::ReceiptWindow(Session& s, QWidget* parent)
    : DocumentWindow(s, {u"FrmRKD"_s, u"材料入库"_s, gridColumns(receiptFields()), kFreshLines, u"入库单"_s}, parent)
{
    m_code = newNumberLabel();
    m_date = newDateEdit();
    m_ysdh = new QLineEdit(this);
    // The original number is upper-cased once editing ends, not while it is typed.
    connectGuarded(m_ysdh, &QLineEdit::editingFinished, this, m_s.prompt,
                   [this] { m_ysdh->setText(m_ysdh->text().toUpper()); });
    QLayout* supp = nullptr;
    m_supp = pickerField(
        u"双击或按\"...\"选择供应商"_s, [this] { pickSupplier(); }, &supp);
    // The supplier id is kept as text in a hidden edit, so reset's clearing loop and receipt()
    // handle it like the other header fields.
    m_gysid = new QLineEdit(this);
    m_gysid->setVisible(false);
    m_yfje = digitsEdit(this);
    connectGuarded(m_yfje, &QLineEdit::editingFinished, this, m_s.prompt, &ReceiptWindow::onPaidEdited);
    // The owed field accepts typing, but updateTotals rewrites it after each line edit and
    // onPaidEdited rewrites it when the total is above zero.
    m_qkje = digitsEdit(this);
    m_fp = new QLineEdit(this);
    m_zp = new QLineEdit(this);
    m_zje = new QLineEdit(this);
    // The total cannot be typed; only reset and updateTotals write it.
    m_zje->setReadOnly(true);
    numfmt::alignNumber(m_zje);

    addField(0, 0, u"入库单号:"_s, m_code);
    addField(0, 2, u"入库日期:"_s, m_date);
    addField(0, 4, u"原始单号:"_s, m_ysdh);
    addField(0, 6, u"总金额:"_s, m_zje);
    addField(1, 0, u"供应商:"_s, supp);
    addField(1, 2, u"已付金额:"_s, m_yfje);
    addField(1, 4, u"欠款金额:"_s, m_qkje);
    addField(2, 0, u"发票号:"_s, m_fp);
    addField(2, 2, u"支票号:"_s, m_zp);

    EditorGrid* g = grid();
    connectGuarded(g, &EditorGrid::lineEdited, this, m_s.prompt, &ReceiptWindow::onLineEdited);
    connectGuarded(g, &EditorGrid::pickRequested, this, m_s.prompt, [this](int, const QString&) { pickMaterials(); });
    // Scans are looked up in the whole catalogue, not only among materials in stock, and go
    // through aftersel like picks.
    takeScans([] { return PickMode::Catalogue; }, [this](const PickedMaterial& m) { aftersel(m); });
    connectGuarded(g, &QTableWidget::currentCellChanged, this, m_s.prompt,
                   [this](int row, int col, int, int) { onCurrentCellChanged(row, col); });
    connectGuarded(g->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, m_s.prompt,
                   [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) { onEditorClosed(int(hint)); });

    m_side =
        new SideListPanel({u"最近入库记录"_s,
                           u"双击表格内容可进行入库操作"_s,
                           u"双击选择供应商"_s,
                           {SideListQuery::Kind::Recent, SideListQuery::Kind::ByDate, SideListQuery::Kind::ByMaterial,
                            SideListQuery::Kind::ByParty, SideListQuery::Kind::ByNumber},
                           true},
                          m_s.clock, this);
    setSideList(m_side, 300);
    connectGuarded(m_side, &SideListPanel::queryRequested, this, m_s.prompt, &ReceiptWindow::runQuery);
    connectGuarded(m_side, &SideListPanel::rowTaken, this, m_s.prompt, &ReceiptWindow::takeFromSideList);
    connectGuarded(m_side, &SideListPanel::materialWanted, this, m_s.prompt, [this] {
        const PickedMaterial m = MaterialPicker::pickOne(m_s, PickMode::Catalogue, windowTitle());
        if (!m.isEmpty()) {
            m_side->setMaterial(m.id, m.name + u'(' + m.spec + u')');
            runQuery();
        }
    });
    // In this side list the party is a supplier, set from the supplier picker's id and name.
    connectGuarded(m_side, &SideListPanel::partyWanted, this, m_s.prompt, [this] {
        const SupplierChoice c = SupplierPicker::pick(m_s, this);
        if (c.chosen()) {
            m_side->setParty(c.id, c.name);
            runQuery();
        }
    });

    // The plan dialog may come back without a choice; importPlan checks for that itself.
    m_import =
        addButton(u"导入计划"_s, [this] { importPlan(PlanPickerDialog::pick(m_s, PlanPickerMode::Purchase, this)); });
    m_importSheet = addButton(u"从表格导入"_s, [this] { importSheet(); });
    addButton(u"保存"_s, [this] { save(); });
    addButton(u"删除行"_s, [this] { deleteLines(); });
    addButton(u"添加行"_s, [this] { addLine(); });
    addButton(u"退出"_s, [this] { quit(); });
    reset();
}

void ReceiptWindow::reset()
{
    // With m_filling up, clearing the header and lines does not set off onLineEdited's
    // recomputation or totals halfway through.
    m_filling = true;
    // The paid and owed fields start empty while the total shows zero; updateTotals writes a zero
    // into the paid field whenever the paid amount it works out is zero.
    for (QLineEdit* e : {m_ysdh, m_supp, m_gysid, m_yfje, m_qkje, m_fp, m_zp})
        e->clear();
    m_zje->setText(moneyText(0));
    m_date->setDate(m_s.clock.today());
    m_code->setText(shownDocNumber(m_s, u"materin"_s));
    resetLines();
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

// Every path that fills a line's material goes through here, so the values on the id cell are the
// ones onLineEdited compares name and spec edits against.
void ReceiptWindow::fillLine(int r, const QString& name, const QString& spec, const QString& clid)
{
    EditorGrid* g = grid();
    g->setText(r, kName, name);
    g->setText(r, kSpec, spec);
    g->setText(r, kClid, clid);
    QTableWidgetItem* id = g->item(r, g->columnOf(kClid));
    // The picked name and spec ride on the id cell under the two extra roles.
    id->setData(kPickedName, name);
    id->setData(kPickedSpec, spec);
}

void ReceiptWindow::aftersel(const PickedMaterial& m)
{
    // An empty pick, or a material already on some line, is dropped.
    if (m.isEmpty() || lineWithMaterial(m.id) >= 0)
        return;
    EditorGrid* g = grid();
    const int r = firstFreeLine();
    m_filling = true;
    fillLine(r, m.name, m.spec, m.id);
    g->setText(r, kDw, m.unit);
    g->setText(r, kSum1, m.price);
    g->setText(r, kPid, m.pid);
    // A blank quantity or unit price becomes 0 so the amount can be worked out; values already
    // typed on the free line are kept.
    if (g->text(r, kSl).trimmed().isEmpty())
        g->setText(r, kSl, u"0"_s);
    if (g->text(r, kSum1).trimmed().isEmpty())
        g->setText(r, kSum1, u"0"_s);
    m_filling = false;
    // Called after m_filling is lowered so the converted quantity, amount and header totals are
    // worked out for the new line; with the flag still up it would return at once.
    onLineEdited(r, kSl);
}

void ReceiptWindow::importPlan(const PlanChoice& choice)
{
    if (!choice.chosen())
        return;
    EditorGrid* g = grid();
    QStringList clids;
    // The materials already on the grid, with blank lines removed, are passed to
    // receiptPlanImport.
    for (int r = 0; r < g->lineCount(); ++r)
        clids << g->text(r, kClid).trimmed();
    clids.removeAll(QString());
    ReceiptPlanImport imp;
    // An error inside receiptPlanImport is reported through guard and ends the import, and so does
    // a plan that yields no lines.
    if (!guard(m_s.prompt, [&] { imp = receiptPlanImport(m_s, choice, clids); }) || imp.lines.empty())
        return;
    // Lines are written from the current row downwards over whatever those rows held; with no
    // current row (-1) they start at row 0.
    placeLines(imp.lines, std::max(0, g->currentRow()));
    // The plan's supplier replaces the header's supplier name and id.
    m_supp->setText(imp.supp);
    m_gysid->setText(imp.gysid);
}

void ReceiptWindow::importSheet()
{
    // The import window runs modally; its callback turns a preview into receipt lines and hands
    // them to takeImportedLines.
    ImportWindow w(
        m_s, {ImportTarget::Receipt, ImportTarget::OpeningStock},
        [this](const ImportPreview& p) { takeImportedLines(receiptLinesOf(p)); }, this);
    w.exec();
}

void ReceiptWindow::takeImportedLines(std::vector<ReceiptLine> lines)
{
    // A material already on a line keeps that line: a note that lists it again adds nothing.
    EditorGrid* g = grid();
    QStringList held;
    for (int r = 0; r < g->lineCount(); ++r)
        held << g->text(r, kClid).trimmed();
    std::erase_if(lines, [&](const ReceiptLine& l) { return held.contains(l.clid); });
    // The lines go after the last line that holds a material.
    int last = -1;
    for (int r = 0; r < g->lineCount(); ++r) {
        if (!g->text(r, kName).trimmed().isEmpty())
            last = r;
    }
    placeLines(lines, last + 1);
}

void ReceiptWindow::placeLines(const std::vector<ReceiptLine>& lines, int from)
{
    EditorGrid* g = grid();
    // The lines go in from the row `from` on, past the last line onto new ones.
    int r = from;
    m_filling = true;
    for (const ReceiptLine& l : lines) {
        // Past the last line a new one is added, so every line finds a row however many there are.
        if (r >= g->lineCount())
            g->addLine();
        fillLine(r, l.name, l.spec, l.clid);
        g->setText(r, kDw, l.dw);
        g->setText(r, kPid, l.pid);
        g->setText(r, kHsdw, l.hsdw);
        g->setText(r, kHsxs, l.hsxs);
        g->setText(r, kSl, l.sl);
        // A blank unit price is stored as 0; a blank note leaves any note already on the row.
        g->setText(r, kSum1, l.sum1.isEmpty() ? u"0"_s : l.sum1);
        if (!l.note.isEmpty())
            g->setText(r, kNote, l.note);
        ++r;
    }
    m_filling = false;
    // Every line that holds a name is recomputed, not only the placed ones, and each call
    // refreshes the totals too.
    for (int row = 0; row < g->lineCount(); ++row) {
        if (!g->text(row, kName).trimmed().isEmpty())
            onLineEdited(row, kSl);
    }
    g->gridstyle();
    // The cursor goes to the row after the last placed line, or to the last row. Example: on 20
    // lines, three placed from row 18 add row 20, r ends at 21, and the cursor lands on row 20.
    g->setCurrentCell(std::min(r, g->lineCount() - 1), g->columnOf(kName));
}

void ReceiptWindow::takeFromSideList(int row)
{
    if (row < 0 || row >= int(m_side->rows().size()))
        return;
    const SideRow& x = m_side->rows()[size_t(row)];
    if (x.name.isEmpty())
        return;
    // The earlier receipt is looked up by both the name and the spec of the side-list row.
    const std::optional<ReceiptSource> src = receiptSource(m_s, x.name, x.spec);
    if (!src)
        return;
    if (lineWithMaterial(src->clid) >= 0) {
        m_s.prompt.info(u"本材料名已存在"_s);
        return;
    }
    EditorGrid* g = grid();
    const int r = firstFreeLine();
    m_filling = true;
    fillLine(r, src->name, src->spec, src->clid);
    g->setText(r, kDw, src->dw);
    g->setText(r, kSum1, src->sum1);
    // The quantity starts at 0, while the unit price and the supplier come from the earlier
    // receipt.
    g->setText(r, kSl, u"0"_s);
    m_supp->setText(src->supp);
    m_gysid->setText(src->gysid);
    m_filling = false;
    m_side->removeRow(row);
    // Runs after the flag is down so the new line's amount and the totals are worked out.
    onLineEdited(r, kSl);
}

void ReceiptWindow::pickSupplier()
{
    const SupplierChoice c = SupplierPicker::pick(m_s, this);
    if (c.chosen()) {
        m_supp->setText(c.name);
        // The id is stored as its decimal text in the hidden edit.
        m_gysid->setText(QString::number(c.id));
    }
}

void ReceiptWindow::onCurrentCellChanged(int row, int col)
{
    // A cleared current cell reports -1 and is ignored.
    if (row < 0 || col < 0)
        return;
    if (col == grid()->columnOf(kHsdw) || col == grid()->columnOf(kHsxs))
        offerConversion(row);
}

// A committed edit in any other column leaves the cursor where it is.
void ReceiptWindow::onEditorClosed(int hint)
{
    // Enter in the quantity goes on to the unit price, Enter in the unit price to the remark.
    if (hint != QAbstractItemDelegate::SubmitModelCache)
        return;
    EditorGrid* g = grid();
    const int row = g->currentRow(), col = g->currentColumn();
    int next = -1;
    if (col == g->columnOf(kSl))
        next = g->columnOf(kSum1);
    else if (col == g->columnOf(kSum1))
        next = g->columnOf(kNote);
    if (next >= 0)
        g->setCurrentCell(row, next);
}

void ReceiptWindow::onLineEdited(int row, const QString& key)
{
    if (m_filling)
        return;
    EditorGrid* g = grid();
    m_filling = true;
    if (key == kName || key == kSpec) {
        // A picked material whose name or spec was changed is matched anew on saving.
        if (QTableWidgetItem* id = g->item(row, g->columnOf(kClid)); id && !id->text().isEmpty()) {
            const int role = key == kName ? kPickedName : kPickedSpec;
            if (g->text(row, key) != id->data(role).toString()) {
                id->setText(QString());
                g->setText(row, kPid, QString());
            }
        }
    }
    // Clearing a conversion cell passes false to fillConversion.
    if (key == kHsdw || key == kHsxs)
        fillConversion(row, !g->text(row, key).trimmed().isEmpty());
    // A line with no name gets no computed values, but the totals below are still refreshed.
    if (!g->text(row, kName).trimmed().isEmpty()) {
        if (key == kHsdw || key == kHsxs || key == kSl)
            g->setText(row, kHssl, convertedQuantity(g->text(row, kSl), g->text(row, kHsdw), g->text(row, kHsxs)));
        // A named line with both quantity and price blank gets 0 in both; if only one of them is
        // blank, it stays blank.
        if (g->text(row, kSl).trimmed().isEmpty() && g->text(row, kSum1).trimmed().isEmpty()) {
            g->setText(row, kSl, u"0"_s);
            g->setText(row, kSum1, u"0"_s);
        }
        // The amount follows only quantity or price edits and is formatted with quantityText, not
        // moneyText.
        if (key == kSl || key == kSum1)
            g->setText(row, kSum2, quantityText(receiptLineAmount(g->text(row, kSl), g->text(row, kSum1))));
    }
    m_filling = false;
    // Totals are refreshed after every user edit, once the m_filling guard is down.
    updateTotals();
}

void ReceiptWindow::updateTotals()
{
    // Totals are worked out from the whole receipt as it stands, with the paid field's text as
    // typed.
    const ReceiptTotals t = receiptTotals(receipt().lines, m_yfje->text());
    m_zje->setText(moneyText(t.zje));
    // A paid amount that works out to zero is shown as a zero amount.
    if (t.yfje == 0)
        m_yfje->setText(moneyText(0));
    m_qkje->setText(moneyText(t.qkje));
}

void ReceiptWindow::onPaidEdited()
{
    // An empty field becomes a zero amount; any other text is reformatted by numfmt::money.
    m_yfje->setText(m_yfje->text().trimmed().isEmpty() ? moneyText(0) : numfmt::money(m_yfje->text()));
    const ReceiptTotals t = receiptTotals(receipt().lines, m_yfje->text());
    // With a total of zero, the owed amount is left as it was.
    if (t.zje > 0)
        m_qkje->setText(moneyText(t.qkje));
}

Receipt ReceiptWindow::receipt() const
{
    Receipt r;
    // The header is read straight from the widgets: the supplier id from the hidden edit and the
    // paid amount as its text.
    r.header = {.code = m_code->text(),
                .ondate = m_date->date(),
                .ysdh = m_ysdh->text(),
                .supp = m_supp->text(),
                .gysid = m_gysid->text(),
                .yfje = m_yfje->text(),
                .fp = m_fp->text(),
                .zp = m_zp->text()};
    r.lines = grid()->lines(receiptFields());
    return r;
}

SaveOutcome ReceiptWindow::saveDocument()
{
    return saveReceipt(m_s, receipt());
}

} // namespace clgl
