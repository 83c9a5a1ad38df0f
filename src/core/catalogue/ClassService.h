#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace clgl {

using namespace Qt::StringLiterals;

struct Session;

// The material classes (stfl) of the open project's template. Changes check the right of "miffl".
struct MaterialClass {
    int id = 0;
    QString mc;
};

inline const QString kSteelClass = u"钢材类"_s;

std::vector<MaterialClass> materialClasses(Session& s);
// The drop-down entries of the material grid: "id:name" per class, a single blank without classes.
QStringList classChoices(Session& s);

// Whether a class may be opened for a new name ("钢材类" is refused).
bool canRenameClass(Session& s, int id);
// Saves the name dialog: a new class when id is empty, else the new name of that class.
// Returns the class id, nothing after a refusal.
std::optional<int> saveClass(Session& s, std::optional<int> id, const QString& name);
// Deletes a class after the question; its materials in the template lose their class.
bool deleteClass(Session& s, int id);

} // namespace clgl
