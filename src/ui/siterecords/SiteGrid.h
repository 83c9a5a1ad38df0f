#pragma once

#include "ui/widgets/EditorGrid.h"

namespace clgl {

// The site records fill their grids from receipts and inspections: the texts they copy (names, specs,
// units, dates, numbers of documents) read from the left like typed text, though no one types them.
template <typename Line> void leftAlignTexts(EditorGrid& g, LineFields<Line> fields)
{
    for (int c = 0; c < int(fields.size()); ++c) {
        const LineField<Line>& f = fields[size_t(c)];
        if (f.kind != EntryKind::Computed || f.shown != Shown::AsTyped)
            continue;
        const int col = g.columnOf(f.key.toString());
        for (int r = 0; r < g.lineCount(); ++r) {
            if (QTableWidgetItem* it = g.item(r, col))
                it->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
}

} // namespace clgl
