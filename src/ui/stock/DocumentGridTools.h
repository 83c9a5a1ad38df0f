#pragma once

#include "stock/StockQueries.h"

#include <QString>

class QCloseEvent;
class QWidget;

namespace clgl {

class EditorGrid;
struct SaveOutcome;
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

// After a save: a refused one puts the cursor on the failing line's quantity and keeps the grid; a
// saved one offers the printed form (reportName) when the operator asked for it. True when saved.
bool afterSave(QWidget* window, Session& s, EditorGrid& g, const SaveOutcome& o, const QString& reportName);
// "退出": asks, then closes the window (its MDI frame when it has one).
void quit(QWidget* window, Session& s);
// Closing with typed lines asks first; ignores the close on No.
void confirmClose(Session& s, const EditorGrid& g, QCloseEvent* e);

} // namespace gridtools
} // namespace clgl
