#pragma once

#include <QDateTime>
#include <QString>

namespace clgl {

struct Session;

// What a restore did: ok once set.ini names the restored database.
struct RestoreOutcome {
    bool ok = false;
    QString database; // the new database: its name on the server, or the file name in the program folder
    QString error;
};

// Restores a backup into a new, empty database beside the one set.ini names, checks that it opens with
// this program's schema version, and only then switches set.ini to it. The database in use is never
// touched; a failed restore removes what it created and leaves set.ini as it was.
class Restore {
public:
    explicit Restore(QString home);

    RestoreOutcome fromFile(const QString& backupFile, const QDateTime& at);
    // The administrator's entry of the running program: only the system administrator may restore.
    static RestoreOutcome run(Session& s, const QString& backupFile);

private:
    RestoreOutcome local(const QString& backupFile, const QDateTime& at);
    RestoreOutcome server(const QString& backupFile, const QDateTime& at);

    QString m_home;
};

} // namespace clgl
