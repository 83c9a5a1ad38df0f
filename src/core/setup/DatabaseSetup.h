#pragma once

#include <QString>

namespace clgl {

class Clock;
class Database;

struct InitOptions {
    QString home; // program folder: the template file is written here
    QString adminName;
    QString adminPassword;
    const Clock* clock = nullptr; // dates the delivered report templates; the system clock when none
};

// Creates every table of the system in an empty database and writes the delivered data:
// the command and report catalogues, the data-table list, the administrator account type and
// account, and the default template "默认" with its template file. One transaction.
// Throws DbError when the database already holds this system's tables.
void initDatabase(Database& db, const InitOptions& options);

// Name of the default template's file in the program folder.
QString defaultTemplateFile();

} // namespace clgl
