/*
 * Shared line handling for the two rental grids. It provides the column sets for the lease window
 * and for the modification dialog, keyed by the leasegrid constants. Its helpers put a picked
 * material into a line, recompute days and amount after an edit, read lines back as LeaseLine
 * values, and switch the name, spec and unit cells between editable and fixed. afterEdit and fill
 * block the grid's signals while they write, so their own setText calls raise no further
 * lineEdited signals.
 */
#include "ui/rental/LeaseGrid.h"

#include "catalogue/CatalogueTypes.h"
#include "rental/RentRules.h"
#include "session/Session.h"
#include "ui/widgets/EditorGrid.h"
#include "util/Numbers.h"

namespace clgl::leasegrid {

std::vector<GridColumn> leaseColumns()
{
    // Each entry gives the title, key, entry kind and width. The method column takes kRentMethods
    // as its drop-down choices, and hidden columns carry no width.
    return {{u"材料名称"_s, kName, EntryKind::Picker, 140},
            {u"材料规格"_s, kSpec, EntryKind::Typed, 90},
            {u"租赁数量"_s, kZlsl, EntryKind::Digits, 70},
            {u"单位"_s, kDw, EntryKind::Typed, 50},
            {u"租赁单位"_s, kZldw, EntryKind::Typed, 110},
            {u"租赁人"_s, kZlr, EntryKind::Typed, 70},
            {u"租赁日期"_s, kZlrq, EntryKind::Date, 90},
            {u"归还日期"_s, kGhrq, EntryKind::Date, 90},
            {u"计算方式"_s, kJsfc, EntryKind::DropDown, 90, kRentMethods},
            {u"总天数"_s, kZts, EntryKind::Digits, 60},
            {u"租赁单价"_s, kCldj, EntryKind::Digits, 70},
            {u"金额小计"_s, kZlje, EntryKind::Digits, 80},
            {u"备注"_s, kNote, EntryKind::Typed, 120},
            {u"材料ID"_s, kClid, EntryKind::Hidden}};
}

std::vector<GridColumn> modificationColumns()
{
    // Line number, returned and remaining quantities, class and state are hidden here but loaded
    // with the document, so edits keep them.
    return {{u"材料名称"_s, kName, EntryKind::Picker, 130},
            {u"规格"_s, kSpec, EntryKind::Fixed, 80},
            {u"序号"_s, kZlh, EntryKind::Hidden},
            {u"单位"_s, kDw, EntryKind::Fixed, 50},
            {u"租赁数量"_s, kZlsl, EntryKind::Digits, 70},
            {u"已还数量"_s, kYhsl, EntryKind::Hidden},
            {u"剩余数量"_s, kSysl, EntryKind::Hidden},
            {u"租赁单价"_s, kCldj, EntryKind::Digits, 70},
            {u"租赁日期"_s, kZlrq, EntryKind::Date, 90},
            {u"归还日期"_s, kGhrq, EntryKind::Date, 90},
            {u"计算方式"_s, kJsfc, EntryKind::DropDown, 90, kRentMethods},
            {u"总天数"_s, kZts, EntryKind::Digits, 60},
            {u"小计金额"_s, kZlje, EntryKind::Digits, 80},
            {u"租赁单位"_s, kZldw, EntryKind::Typed, 100},
            {u"租赁人"_s, kZlr, EntryKind::Typed, 70},
            {u"备注"_s, kNote, EntryKind::Typed, 100},
            {u"类别"_s, kLb, EntryKind::Hidden},
            {u"状态"_s, kZt, EntryKind::Hidden},
            {u"材料ID"_s, kClid, EntryKind::Hidden}};
}

QString numberText(double v)
{
    // 'g' with 15 significant digits drops trailing zeros: 3.0 shows as "3" and 2.50 as "2.5".
    return QString::number(v, 'g', 15);
}

void afterEdit(Session& s, EditorGrid& g, int row, const QString& key)
{
    // The earlier blocking state is saved so a nested caller gets its own state back at the end,
    // not an unconditional unblock.
    const bool blocked = g.blockSignals(true);
    if (key == kZlrq || key == kGhrq || key == kJsfc) {
        const QDate from = rentDate(g.text(row, kZlrq)), to = rentDate(g.text(row, kGhrq));
        if (from.isValid() && to.isValid()) {
            if (to < from) {
                // Signals go back to the caller's state while the message is shown and are blocked
                // again for the write. The method is then emptied, so no days are computed from
                // reversed dates.
                g.blockSignals(blocked);
                s.prompt.info(kReturnBeforeLease);
                g.blockSignals(true);
                g.setText(row, kJsfc, {});
            } else if (const auto days = rentDays(g.text(row, kJsfc), from, to)) {
                g.setText(row, kZts, QString::number(*days));
            }
        }
    }
    if (!g.text(row, kName).trimmed().isEmpty()) {
        // A line with a material but empty quantity, days and price gets "0" in all three, so the
        // amount below can parse.
        if (g.lineIsEmpty(row, {kZlsl, kZts, kCldj})) {
            for (const QString& k : {kZlsl, kZts, kCldj})
                g.setText(row, k, u"0"_s);
        }
        if (key == kZlsl || key == kJsfc || key == kZts || key == kCldj || key == kZlrq || key == kGhrq) {
            const auto q = numberValue(g.text(row, kZlsl)), d = numberValue(g.text(row, kZts)),
                       p = numberValue(g.text(row, kCldj));
            // The amount is written only when all three cells parse as numbers; otherwise the old
            // subtotal stays.
            if (q && d && p)
                g.setText(row, kZlje, numberText(rentAmount(*q, *d, *p)));
        }
    }
    g.blockSignals(blocked);
}

void fill(Session& s, EditorGrid& g, int row, const PickedMaterial& m)
{
    const bool blocked = g.blockSignals(true);
    g.setText(row, kName, m.name);
    g.setText(row, kDw, m.unit);
    g.setText(row, kSpec, m.spec);
    g.setText(row, kClid, m.id);
    // Only empty cells are defaulted, so picking again keeps a typed quantity and typed dates.
    if (g.text(row, kZlsl).trimmed().isEmpty())
        g.setText(row, kZlsl, u"0"_s);
    const QString today = dateCellText(s.clock.today());
    for (const QString& k : {kZlrq, kGhrq}) {
        if (g.text(row, k).trimmed().isEmpty())
            g.setText(row, k, today);
    }
    g.blockSignals(blocked);
}

LeaseLine lineAt(const EditorGrid& g, int row)
{
    // The order follows LeaseLine's fields; kZlh is a column only in the modification grid.
    return {g.text(row, kName), g.text(row, kSpec), g.text(row, kZlsl), g.text(row, kDw),   g.text(row, kZldw),
            g.text(row, kZlr),  g.text(row, kZlrq), g.text(row, kGhrq), g.text(row, kJsfc), g.text(row, kZts),
            g.text(row, kCldj), g.text(row, kZlje), g.text(row, kNote), g.text(row, kClid), g.text(row, kZlh)};
}

std::vector<LeaseLine> lines(const EditorGrid& g)
{
    std::vector<LeaseLine> out;
    // Every row is read, blank ones included.
    for (int r = 0; r < g.lineCount(); ++r)
        out.push_back(lineAt(g, r));
    return out;
}

void setTyping(EditorGrid& g, bool typed)
{
    for (int r = 0; r < g.lineCount(); ++r) {
        for (const QString& key : {kName, kSpec, kDw}) {
            const int c = g.columnOf(key);
            // A key with no column in this grid, or a row with no item in that cell, is skipped.
            if (c < 0)
                continue;
            if (QTableWidgetItem* it = g.item(r, c))
                it->setFlags(typed ? it->flags() | Qt::ItemIsEditable : it->flags() & ~Qt::ItemIsEditable);
        }
    }
}

} // namespace clgl::leasegrid
