#pragma once

#include <QString>

#include <functional>

namespace clgl {

class Database;

// True when the catalogue holds categories of the template.
bool templateInCatalogue(Database& db, int mbid);

// Whether a file can serve as a template: it exists and holds the tables material and materialx, each
// with the columns id, pid and name and without a row lacking its id.
bool isTemplateFile(const QString& path);

// Copies a template file (an SQLite file *.lmk with material, materialx and stfl) into the catalogue
// under the template id: the template's old rows are replaced, the rows are copied column by column
// matched by name (a column the database lacks is left out, one the file lacks stays empty), every
// copied row is labelled with the template id, and the material classes are added. Reports progress
// 15, 25, 50, 60, 70, 90, 100. Runs inside the caller's transaction. False when the file cannot be read or
// is no template (isTemplateFile); nothing is then written.
bool importTemplateFile(Database& db, const QString& path, int mbid, const std::function<void(int)>& progress = {});

} // namespace clgl
