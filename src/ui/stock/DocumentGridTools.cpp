#include "ui/stock/DocumentGridTools.h"

#include "session/Session.h"
#include "ui/widgets/EditorGrid.h"

using namespace Qt::StringLiterals;

namespace clgl::gridtools {

void offerConversion(Session& s, EditorGrid& g, int row)
{
    Conversion c;
    const QString clid = g.text(row, u"clid"_s), name = g.text(row, u"name"_s);
    if (!clid.trimmed().isEmpty() || !name.trimmed().isEmpty())
        c = conversionOf(s, clid, name);
    std::vector<GridColumn> cols = g.gridColumns();
    for (GridColumn& col : cols) {
        if (col.key == u"hsdw"_s)
            col.choices = c.any() ? QStringList{u" "_s, c.hsdw} : QStringList{};
        else if (col.key == u"hsxs"_s)
            col.choices = c.any() ? QStringList{u" "_s, c.hsxs} : QStringList{};
    }
    // Keep the widths the operator has set.
    std::vector<int> widths;
    for (int i = 0; i < g.columnCount(); ++i)
        widths.push_back(g.columnWidth(i));
    g.setColumns(cols);
    for (int i = 0; i < int(widths.size()); ++i)
        g.setColumnWidth(i, widths[size_t(i)]);
}

void fillConversion(Session& s, EditorGrid& g, int row, bool filled)
{
    Conversion c;
    if (filled)
        c = conversionOf(s, g.text(row, u"clid"_s), g.text(row, u"name"_s));
    const bool blocked = g.blockSignals(true);
    g.setText(row, u"hsdw"_s, c.hsdw);
    g.setText(row, u"hsxs"_s, c.hsxs);
    g.blockSignals(blocked);
}

} // namespace clgl::gridtools
