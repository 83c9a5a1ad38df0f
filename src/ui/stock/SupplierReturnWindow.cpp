/*
 * Runs the supplier-return document: the header holds only a number, and each grid line carries
 * quantity, price, amount, supplier, date and reason. Materials come from the in-stock picker or
 * from scans, and suppliers come from the supplier picker, one line at a time. Programmatic writes
 * raise m_filling so that onLineEdited ignores them; aftersel then calls onLineEdited itself to
 * compute the amount. After a save, the user chooses between another return and closing.
 */
#include "ui/stock/SupplierReturnWindow.h"

#include "session/Session.h"
#include "stock/StockQueries.h"
#include "ui/widgets/EditorGrid.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/MaterialPicker.h"
#include "ui/widgets/NumberFormat.h"
#include "ui/widgets/SupplierPicker.h"
#include "util/Numbers.h"

#include <QGridLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// 退货金额 is Computed from quantity and price, and each supplier's id rides in the hidden gys column
// beside its name in supp.
const QString kName = u"name"_s, kSpec = u"spec"_s, kSl = u"thsl"_s, kDw = u"dw"_s, kPrice = u"thdj"_s,
              kAmount = u"thje"_s, kSupp = u"supp"_s, kDate = u"thsj"_s, kReason = u"thyy"_s, kNote = u"note"_s,
              kClid = u"clid"_s, kGys = u"gys"_s;

std::vector<GridColumn> columns()
{
    return {{u"材料名称"_s, kName, EntryKind::Picker, 150},  {u"材料规格"_s, kSpec, EntryKind::Typed, 100},
            {u"退货数量"_s, kSl, EntryKind::Digits, 80},     {u"单位"_s, kDw, EntryKind::Typed, 60},
            {u"退货单价"_s, kPrice, EntryKind::Digits, 80},  {u"退货金额"_s, kAmount, EntryKind::Computed, 90},
            {u"供应商"_s, kSupp, EntryKind::Picker, 130},    {u"退货时间"_s, kDate, EntryKind::Date, 90},
            {u"退货原因"_s, kReason, EntryKind::Typed, 120}, {u"备注"_s, kNote, EntryKind::Typed, 120},
            {u"材料ID"_s, kClid, EntryKind::Hidden},         {u"供应商ID"_s, kGys, EntryKind::Hidden}};
}

} // namespace

SupplierReturnWindow::SupplierReturnWindow(Session& s, QWidget* parent)
    : DocumentWindow(s,
                     {.objectName = u"FrmCLTH"_s,
                      .title = u"材料退货"_s,
                      .columns = columns(),
                      .freshLines = kFreshLines,
                      .reportName = u"退货单"_s,
                      .heading = u"材料退货"_s,
                      .pickedKeys = {kName, kSpec, kDw, kSupp}, // from the pickers only
                      .quantityKey = kSl},
                     parent)
{
    m_code = newNumberLabel();
    addField(0, 0, u"退货单号:"_s, m_code);
    // The number label's column does not stretch, and column 2 takes the spare width.
    headerForm()->setColumnStretch(1, 0);
    headerForm()->setColumnStretch(2, 1);

    EditorGrid* g = grid();
    connectGuarded(g, &EditorGrid::lineEdited, this, m_s.prompt, &SupplierReturnWindow::onLineEdited);
    // The supplier column opens the supplier picker for that row; every other pick column opens
    // the material picker.
    connectGuarded(g, &EditorGrid::pickRequested, this, m_s.prompt, [this](int row, const QString& key) {
        if (key == kSupp)
            pickSupplier(row);
        else
            pickMaterials();
    });
    // Scans pick among materials in stock, the same mode the picker uses.
    takeScans([] { return PickMode::InStock; }, [this](const PickedMaterial& m) { aftersel(m); });
    addButton(u"添加行"_s, [this] { addLine(); });
    addButton(u"删除行"_s, [this] { deleteLines(); });
    addButton(u"保存"_s, [this] { save(); });
    addButton(u"退出"_s, [this] { quit(); });
    reset();
}

void SupplierReturnWindow::reset()
{
    m_filling = true;
    m_code->setText(shownDocNumber(m_s, u"materth"_s));
    resetLines();
    m_filling = false;
}

void SupplierReturnWindow::pickMaterials()
{
    MaterialPicker::pickMany(
        m_s, PickMode::InStock, [this](const PickedMaterial& m) { aftersel(m); }, windowTitle());
}

void SupplierReturnWindow::aftersel(const PickedMaterial& m)
{
    // Empty picks, and materials already on a line, are dropped.
    if (m.isEmpty() || lineWithMaterial(m.id) >= 0)
        return;
    const int r = firstFreeLine();
    m_filling = true;
    grid()->setText(r, kName, m.name);
    grid()->setText(r, kDw, m.unit);
    grid()->setText(r, kSpec, m.spec);
    grid()->setText(r, kClid, m.id);
    // The picked material's price becomes the return price.
    grid()->setText(r, kPrice, numfmt::money(m.price));
    // Quantity and date are filled only when empty, so a value already typed on that line stays.
    if (grid()->text(r, kSl).trimmed().isEmpty())
        grid()->setText(r, kSl, u"0"_s);
    if (grid()->text(r, kDate).trimmed().isEmpty())
        grid()->setText(r, kDate, m_s.clock.today().toString(u"yyyy-M-d"_s));
    lockPickedCells();
    m_filling = false;
    // The writes above were made under m_filling and so were ignored by onLineEdited; this call
    // computes 退货金额 for the new line.
    onLineEdited(r, kSl);
}

void SupplierReturnWindow::pickSupplier(int row)
{
    // A negative row, meaning there is no current line, does nothing.
    if (row < 0)
        return;
    const SupplierChoice c = SupplierPicker::pick(m_s, this);
    if (c.chosen()) {
        setSupplier(row, c.name, c.id);
        // After a supplier is chosen, the cursor moves on to 退货时间.
        grid()->setCurrentCell(row, grid()->columnOf(kDate));
    }
}

void SupplierReturnWindow::setSupplier(int row, const QString& name, int id)
{
    // Name and id are written under m_filling so that the edit handler skips them.
    m_filling = true;
    grid()->setText(row, kSupp, name);
    grid()->setText(row, kGys, QString::number(id));
    m_filling = false;
}

void SupplierReturnWindow::onLineEdited(int row, const QString& key)
{
    // Ignores the window's own writes and lines without a material name.
    if (m_filling || grid()->text(row, kName).trimmed().isEmpty())
        return;
    m_filling = true;
    // A blank quantity or price becomes 0 before the amount is computed. Example: entering 4 in
    // 退货数量 on a line with a blank price first writes 0 into 退货单价, then recomputes 退货金额 from 4 and
    // 0.
    if (grid()->text(row, kSl).trimmed().isEmpty())
        grid()->setText(row, kSl, u"0"_s);
    if (grid()->text(row, kPrice).trimmed().isEmpty())
        grid()->setText(row, kPrice, u"0"_s);
    // Edits in other columns, such as the reason or the note, leave the amount as it is.
    if (key == kSl || key == kPrice) {
        const double amount = supplierReturnAmount(grid()->text(row, kSl), grid()->text(row, kPrice));
        grid()->setText(row, kAmount, numfmt::money(amount));
    }
    m_filling = false;
}

void SupplierReturnWindow::addLine()
{
    grid()->addLine();
    // The new line needs its picked columns locked like the others.
    lockPickedCells();
}

SupplierReturn SupplierReturnWindow::document() const
{
    SupplierReturn d;
    d.code = m_code->text();
    // Every grid line, empty ones included, is copied as raw text for saveSupplierReturn.
    for (int i = 0; i < grid()->lineCount(); ++i) {
        d.lines.push_back({.name = grid()->text(i, kName),
                           .spec = grid()->text(i, kSpec),
                           .thsl = grid()->text(i, kSl),
                           .dw = grid()->text(i, kDw),
                           .thdj = grid()->text(i, kPrice),
                           .supp = grid()->text(i, kSupp),
                           .thsj = grid()->text(i, kDate),
                           .thyy = grid()->text(i, kReason),
                           .note = grid()->text(i, kNote),
                           .clid = grid()->text(i, kClid),
                           .gys = grid()->text(i, kGys)});
    }
    return d;
}

SaveOutcome SupplierReturnWindow::saveDocument()
{
    return saveSupplierReturn(m_s, document());
}

// Answering no closes the window; answering yes keeps it open for the next return.
void SupplierReturnWindow::afterSaved(const SaveOutcome&)
{
    // The window has started afresh: nothing is left to ask about on closing.
    if (!m_s.prompt.ask(u"操作成功,继续退货操作吗?"_s))
        closeWindow();
}

} // namespace clgl
