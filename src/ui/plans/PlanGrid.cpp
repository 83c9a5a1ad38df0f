/*
 * Lays out PlanLine data in an EditorGrid and moves it in and out by column key. The quantity key
 * is passed in, so budget and purchase plans share the same code. setup must run first so that
 * every key used below exists. lines() and fill() convert the whole grid, while putMaterial() and
 * updateAmount() edit one row.
 */
#include "ui/plans/PlanGrid.h"

#include "ui/widgets/EditorGrid.h"
#include "ui/widgets/NumberFormat.h"

using namespace Qt::StringLiterals;

namespace clgl::plangrid {

void setup(EditorGrid& g, const QString& quantityCaption, const QString& quantityKey)
{
    // Spec, unit and amount are Computed columns that this code fills: spec and unit come from
    // putMaterial() or fill(), and the amount from updateAmount().
    g.setColumns({{u"材料名称"_s, kMc, EntryKind::Picker, 160},
                  {u"规格"_s, kSpec, EntryKind::Computed, 110},
                  {u"单位"_s, kDw, EntryKind::Computed, 60},
                  {quantityCaption, quantityKey, EntryKind::Digits, 90},
                  {u"计划单价"_s, kPrice, EntryKind::Digits, 90},
                  {u"计划金额"_s, kAmount, EntryKind::Computed, 100},
                  {u"材料ID"_s, kClid, EntryKind::Hidden}});
}

std::vector<PlanLine> lines(const EditorGrid& g, const QString& quantityKey)
{
    std::vector<PlanLine> out;
    // Every line row becomes a PlanLine, blank rows included, so callers must skip the empty ones
    // themselves.
    for (int r = 0; r < g.lineCount(); ++r) {
        out.push_back({g.text(r, kMc), g.text(r, kSpec), g.text(r, kDw), g.text(r, quantityKey), g.text(r, kPrice),
                       g.text(r, kAmount), g.text(r, kClid)});
    }
    return out;
}

void fill(EditorGrid& g, const std::vector<PlanLine>& lines, const QString& quantityKey)
{
    // Signals are blocked so that refilling does not report each cell as an edit. The previous
    // blocking state is then restored rather than forced on.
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
        g.setText(r, quantityKey, l.quantity);
        g.setText(r, kPrice, l.price);
        // The amount is reformatted as money only when present, so blank lines stay blank instead
        // of showing zero.
        g.setText(r, kAmount, l.amount.isEmpty() ? QString() : numfmt::money(l.amount));
        g.setText(r, kClid, l.clid);
    }
    g.blockSignals(blocked);
    g.gridstyle();
}

int lineWithMaterial(const EditorGrid& g, const QString& clid)
{
    // An empty clid ends the loop before the first row, giving -1, so blank rows with empty id
    // cells never count as matches.
    for (int r = 0; clid.size() && r < g.lineCount(); ++r) {
        if (g.text(r, kClid).trimmed() == clid)
            return r;
    }
    return -1;
}

void putMaterial(EditorGrid& g, const PickedMaterial& m)
{
    // A material already in the grid is ignored. If no row has an empty name, the pick is dropped
    // as well.
    if (lineWithMaterial(g, m.id) >= 0)
        return;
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

void updateAmount(EditorGrid& g, int row, const QString& quantityKey)
{
    const bool blocked = g.blockSignals(true);
    // The amount is recomputed from the row's quantity and price text. Signals are blocked so this
    // write is not reported back as an edit of the row.
    g.setText(row, kAmount, numfmt::money(planLineAmount(g.text(row, quantityKey), g.text(row, kPrice))));
    g.blockSignals(blocked);
}

} // namespace clgl::plangrid
