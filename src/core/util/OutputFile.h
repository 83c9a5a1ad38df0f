#pragma once

#include <QFileDevice>
#include <QString>

#include <functional>

namespace clgl {

struct Session;

// The files an output must never land on: the program folder's own files and the live database.
struct OwnFiles {
    QString home;     // the program folder
    QString database; // the local database file; empty on a server

    static OwnFiles of(const Session& s);
    // From the program folder alone (set.ini names the local database).
    static OwnFiles ofHome(const QString& home);
};

// How an output file is placed.
struct OutputOptions {
    // Mode of the new file; a backup is its owner's only.
    QFileDevice::Permissions permissions =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // False: a file already there is never replaced (the write fails instead).
    bool replace = true;
};

// The one rule for every file the program writes (PDF, spreadsheet, backup, downloaded package): never
// onto the program's own files (set.ini, login.ini, reg.ini, templates *.lmk, the executables), the live
// database and its journals, or any existing database or backup recognised by its first bytes, and
// never through a link that leads to one of them, dangling or not. Empty when `file` may be written,
// else the reason.
QString refuseOutputFile(const OwnFiles& own, const QString& file);
QString refuseOutputFile(const Session& s, const QString& file);

// The same files are never read as outside input (a spreadsheet to import): the settings with their
// database password, the database, a backup. Empty when `file` may be read, else the reason.
QString refuseInputFile(const OwnFiles& own, const QString& file);

// True when the file's first bytes are those of a database, a database journal or a backup archive.
bool looksLikeDatabase(const QString& file);

// Writes `file` under the rule: `write` fills an empty temporary file beside the target (created new,
// with the options' mode) and returns the error text or nothing; the temporary is then renamed to the
// target, which a link resolves to. Anything that fails leaves no temporary and the target as it was.
// The error (the refusal, the writer's text, or why the rename failed) goes to *error.
bool writeOutputFile(const OwnFiles& own, const QString& file, const std::function<QString(const QString& temp)>& write,
                     QString* error, const OutputOptions& options = {});

} // namespace clgl
