#pragma once

#include "stock/StockQueries.h"

#include <QString>

namespace clgl {

class EditorGrid;
struct Session;

// Habits the receipt and issue grids share.
namespace gridtools {

// The first line whose name is empty; a new line at the end when every line has one.
int firstFreeLine(EditorGrid& g);
// The line that carries this material id, or -1.
int lineWithMaterial(EditorGrid& g, const QString& clid);
// True when any cell of any line holds text.
bool anyText(const EditorGrid& g);
// Empties the grid to `lines` fresh lines.
void resetLines(EditorGrid& g, int lines);

// The conversion unit and factor columns offer the catalogue's values of the line's material (a blank
// choice first), or nothing when the catalogue has none.
void offerConversion(Session& s, EditorGrid& g, int row);
// When a conversion cell was edited: both cells from the catalogue, or both emptied.
void fillConversion(Session& s, EditorGrid& g, int row, bool filled);

} // namespace gridtools
} // namespace clgl
