#pragma once

#include "catalogue/CatalogueTypes.h"

#include <QString>

#include <optional>

#include <vector>

namespace clgl {

using namespace Qt::StringLiterals;

class Dialect;
struct Session;

// The queries behind the material picker. Every query is limited to the open project's template;
// the stock and issued modes to its project and warehouse as well.

// Children of the picker's first root: the top-level categories of the template (catalogue mode), or
// the categories that stocked (issued) materials and the composites of mix ratios point to.
std::vector<CategoryNode> pickerTopCategories(Session& s, PickMode mode);
// Sub-categories of a category of the template, in numeric id order (newest first when descending).
std::vector<CategoryNode> subCategories(Session& s, const QString& parentId, bool descending = false);
// Materials of one category for the mode; in the stock and issued modes the composites of the
// category's mix ratios follow, marked as main materials.
std::vector<PickerRow> pickerMaterials(Session& s, PickMode mode, const QString& categoryId);
// Materials of the whole template whose name or spec (规格) contains the text (nothing for an empty
// text).
std::vector<PickerRow> pickerSearch(Session& s, PickMode mode, const QString& nameText);
// The material of an id as the picker would list it in the mode (a scanned label); nothing when the mode
// does not list it (not in the template, no stock).
std::optional<PickerRow> pickerMaterial(Session& s, PickMode mode, const QString& id);

// Whether the row may be handed back; a refusal has been shown. The receipt window ("材料入库") may
// not receive the composite of a mix ratio; a mix ratio takes no supplementary material.
bool pickAllowed(Session& s, PickMode mode, const PickerRow& row, bool mainMaterial, const QString& callerCaption);
PickedMaterial toPicked(const PickerRow& row);

// The caption of the receipt window, to which the picker applies its own rule.
inline const QString kReceiptCaption = u"材料入库"_s;

// ORDER BY expression that sorts a text id column numerically (ids that are not numbers last, as text).
QString numericOrder(const Dialect& d, const QString& column, bool descending = false);
// A LIKE pattern matching values that contain the text, with % and _ taken literally (ESCAPE '!').
QString containsPattern(const QString& text);

} // namespace clgl
