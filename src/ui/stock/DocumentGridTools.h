#pragma once

#include "stock/StockQueries.h"

#include <QString>

namespace clgl {

class EditorGrid;
struct Session;

// The conversion columns the stock documents share.
namespace gridtools {

// The conversion unit and factor columns offer the catalogue's values of the line's material (a blank
// choice first), or nothing when the catalogue has none.
void offerConversion(Session& s, EditorGrid& g, int row);
// When a conversion cell was edited: both cells from the catalogue, or both emptied.
void fillConversion(Session& s, EditorGrid& g, int row, bool filled);

} // namespace gridtools
} // namespace clgl
