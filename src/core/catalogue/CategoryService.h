#pragma once

#include "catalogue/CatalogueTypes.h"

#include <QString>

#include <optional>

namespace clgl {

class Database;
struct Session;

// The category tree of the open project's template: ids, depth and the three changes. Every change
// checks the right of "mifcl" and runs in one transaction.

// Deepest level that can still take sub-categories is one above this.
constexpr int kMaxCategoryDepth = 8;

// The next category id: the largest numeric id over all templates plus one, "1" on an empty table.
QString nextCategoryId(Database& db);
// Depth of a category: 0 for the root "所有材料" (-1), 9 for "补充材料" (-2), 1 for a top-level
// category and one more per level below; -1 for an unknown id.
int categoryDepth(Session& s, const QString& id);

// Whether a sub-category may be added under the selected category (empty = nothing selected);
// refusals are shown.
bool canAddCategory(Session& s, const QString& parentId);
// Adds a sub-category; the new id, or nothing after a refusal.
std::optional<QString> addCategory(Session& s, const QString& parentId, const QString& name);
// Whether the selected category can be renamed (something selected).
bool canRenameCategory(Session& s, const QString& id);
bool renameCategory(Session& s, const QString& id, const QString& name);
// Deletes an empty category after the question; false when refused, declined or a root.
bool deleteCategory(Session& s, const QString& id);

} // namespace clgl
