#pragma once

#include "services/ServerArchive.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace clgl {

struct Session;

// What a restore did: ok once set.ini names the restored database.
struct RestoreOutcome {
    bool ok = false;
    QString database; // the new database: its name on the server, or the file name in the program folder
    QString error;
    int version = 0;    // the schema version of the backup
    TableCounts tables; // rows per table of the new database
};

// Restores a backup into a new database the program creates with its own schema and copies only data
// into it: the known columns of the known tables, nothing else. A file holding anything else
// (triggers, views, functions, settings, unknown tables or columns) or written by a newer version is
// refused and names what it holds; an older version is brought to the current schema. The new database
// is checked (checkRestored) before set.ini names it. The database in use is never touched; a failed
// restore removes what it created and leaves set.ini as it was; an interrupted one is cleaned up by
// the next restore or start (removeInterrupted).
class Restore {
public:
    // Progress of the copy: tables done of all, and the table being copied.
    using Progress = std::function<void(int done, int total, const QString& table)>;

    explicit Restore(QString home);

    void setProgress(Progress p) { m_progress = std::move(p); }
    RestoreOutcome fromFile(const QString& backupFile, const QDateTime& at);

    // The administrator's entry of the running program: only the system administrator may restore;
    // tells what was restored (rows per table) and that the program uses it after a restart.
    static RestoreOutcome run(Session& s, const QString& backupFile, Progress progress = {});
    // The text that tells what a successful restore did.
    static QString summary(const RestoreOutcome& o);

    // The name of a restored database: "<base>-<yyyyMMdd-HHmmss>" and "-n" for n > 1, where base is the
    // current name without the stamps of earlier restores, so names never grow.
    static QString restoredName(const QString& current, const QDateTime& at, int n = 1);
    // Removes the database or file an interrupted restore left (only names it made, never the one
    // set.ini names). False when something could not be removed yet (tried again next time).
    static bool removeInterrupted(const QString& home);

private:
    RestoreOutcome local(const QString& backupFile, const QDateTime& at);
    RestoreOutcome server(const QString& backupFile, const QDateTime& at);
    void progress(int done, int total, const QString& table) const;

    QString m_home;
    Progress m_progress;
};

// The check a restored database passes before set.ini names it: the schema version, the rows of every
// table against the backup's, and the engine's own integrity check. Empty when it passes, else why.
QString checkRestored(Database& db, const TableCounts& expected);

} // namespace clgl
