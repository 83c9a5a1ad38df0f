#pragma once

#include "catalogue/CatalogueTypes.h"
#include "plans/PlanLine.h"

#include <vector>

namespace clgl {

class EditorGrid;

// The editor grid of the budget and purchase plans: material name (picker), spec, unit, quantity,
// price, amount, material id.
namespace plangrid {

inline const QString kMc = u"mc"_s, kSpec = u"spec"_s, kDw = u"dw"_s, kPrice = u"jhdj"_s, kAmount = u"jhje"_s,
                     kClid = u"clid"_s;

// The columns; quantityKey names the table column of the quantity (jhl or jhsl).
void setup(EditorGrid& g, const QString& quantityCaption, const QString& quantityKey);
std::vector<PlanLine> lines(const EditorGrid& g, const QString& quantityKey);
// The grid emptied to planGridRows(lines) − 3 line rows, filled from the top.
void fill(EditorGrid& g, const std::vector<PlanLine>& lines, const QString& quantityKey);
// A picked material goes to the first line without a name, unless a line holds it already.
void putMaterial(EditorGrid& g, const PickedMaterial& m);
int lineWithMaterial(const EditorGrid& g, const QString& clid);
// After a quantity or price edit: the line's amount.
void updateAmount(EditorGrid& g, int row, const QString& quantityKey);

} // namespace plangrid
} // namespace clgl
