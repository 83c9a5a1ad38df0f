#pragma once

#include "rental/Lease.h"

#include <QString>

#include <vector>

namespace clgl {

class EditorGrid;
struct GridColumn;
struct PickedMaterial;
struct Session;

// The habits of the grids that hold rental lines: the rental window's and the modification window's.
namespace leasegrid {

inline const QString kName = u"name"_s, kSpec = u"spec"_s, kZlsl = u"zlsl"_s, kDw = u"dw"_s, kZldw = u"zldw"_s,
                     kZlr = u"zlr"_s, kZlrq = u"zlrq"_s, kGhrq = u"ghrq"_s, kJsfc = u"jsfc"_s, kZts = u"zts"_s,
                     kCldj = u"cldj"_s, kZlje = u"zlje"_s, kNote = u"note"_s, kClid = u"clid"_s, kZlh = u"zlh"_s,
                     kYhsl = u"yhsl"_s, kSysl = u"sysl"_s, kLb = u"lb"_s, kZt = u"zt"_s;

// The columns of the rental window.
std::vector<GridColumn> leaseColumns();
// The columns of a rental document in the modification window.
std::vector<GridColumn> modificationColumns();

// After an edit of a line: the rent days when a date or the method changed ("归还日期小于租赁日期" and
// the method emptied when the return date is before the lease date), the zeros of a named line, and
// the amount when the quantity, the method, the days or the rent changed.
void afterEdit(Session& s, EditorGrid& g, int row, const QString& key);

// A picked material into a line: name, unit, spec and id; empty dates become today and an empty
// quantity "0".
void fill(Session& s, EditorGrid& g, int row, const PickedMaterial& m);

// The line as the services read it.
LeaseLine lineAt(const EditorGrid& g, int row);
std::vector<LeaseLine> lines(const EditorGrid& g);

// Name, spec and unit cells take typing only where the line may be typed (lease-in lines).
void setTyping(EditorGrid& g, bool typed);

// A number as a cell shows it.
QString numberText(double v);

} // namespace leasegrid
} // namespace clgl
