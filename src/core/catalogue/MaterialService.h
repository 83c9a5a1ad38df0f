#pragma once

#include "catalogue/CatalogueTypes.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace clgl {

struct Session;

// One material as the management window's grid edits it.
struct MaterialRecord {
    QString id;
    QString pid;
    QString name;
    QString spec;
    QString unit;
    QString hsdw;
    QVariant hsxs;
    QVariant flbh;
    QString note;
};

// The columns of materialx the grid edits, in grid order.
QStringList editableMaterialFields(); // name, spec, unit, hsdw, hsxs, flbh, note

// Materials of a category of the open project's template (-1 root, -2 supplementary), by numeric id.
std::vector<MaterialRecord> categoryMaterials(Session& s, const QString& pid);
// Materials of the template whose name contains the text; nothing for an empty text.
std::vector<MaterialRecord> findMaterials(Session& s, const QString& text);
MaterialRecord materialById(Session& s, const QString& id);

// Whether an empty material row may be appended under the selected category; refusals shown.
bool canAddMaterial(Session& s, const QString& selectedCategory);

// A committed cell edit of the grid.
struct MaterialCellEdit {
    QString id;      // empty: the row is new
    QString pid;     // the selected category, for a new row
    QString field;   // the materialx column of the edited grid column
    QString oldText; // the cell before the edit
    QString newText; // the cell after the edit
    QString rowName; // the row's name and spec with the edit applied
    QString rowSpec;
};
struct MaterialCellResult {
    bool written = false;
    QString id;    // the material's id (new for a created material)
    QString value; // the value the cell keeps
};

// Writes one edited cell at once: a new row becomes a material with a fresh id; a change of name,
// spec or unit of an existing material is carried into every copy of it in the projects
// of the open project's template, in the same transaction.
MaterialCellResult editMaterialCell(Session& s, const MaterialCellEdit& edit);

// The tables that copy a material's name, spec and unit next to its id, with those columns.
struct CopyColumns {
    QString table;
    QString name;
    QString spec;
    QString unit;
};
const std::vector<CopyColumns>& materialCopyTables();

enum class MaterialDeletion {
    RowOnly, // a row without a saved material: only the grid row goes
    Refused, // refused or declined; the row stays
    Deleted,
};
// Deletes a material after the stock check and two confirmations: its catalogue row and its rows of
// the open project and warehouse, in one transaction.
MaterialDeletion deleteMaterial(Session& s, const QString& id, const QString& name);

} // namespace clgl
