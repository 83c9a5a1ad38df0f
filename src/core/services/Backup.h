#pragma once

#include "util/OutputFile.h"

#include <QDateTime>
#include <QString>

namespace clgl {

using namespace Qt::StringLiterals;

struct Session;
struct ConnectionParams;

inline const QString kBackupSuccess = u"数据库备份成功!"_s;
inline const QString kBackupWorking = u"数据库备份中,请稍候....."_s;
inline const QString kBackupFailed = u"数据库备份失败!"_s;

// What a backup did: ok only when the file is complete and verified.
struct BackupOutcome {
    bool ok = false;
    QString file;  // the backup written (empty when none was)
    QString error; // why it failed
};

// "备份数据库": a full backup of the connected database into a file of its own. The server kind is
// written by pg_dump in its custom format and checked by listing the archive; the local kind by
// VACUUM INTO and an integrity check of the copy. A backup follows the output-file rule: written under
// a temporary name, readable by its owner only, renamed to a name that is free, never onto the
// program's own files, a database or another backup, nor through a link that leads to one.
class Backup {
public:
    explicit Backup(Session& s);

    // Right "mifsaveas"/"xs"; a file named after the database and the clock's date and time in folder;
    // then "数据库备份成功!" or the error, through the prompter.
    BackupOutcome toFolder(const QString& folder);
    // The same into exactly `file`, refused when it exists.
    BackupOutcome toFile(const QString& file);

    // "<base>-yyyyMMdd-HHmmss<ext>", with "-n" before the extension for n > 1.
    static QString fileName(const QString& base, const QDateTime& at, const QString& ext, int n = 1);
    // The error of a local database file as a backup or restore source: empty when it passes
    // PRAGMA integrity_check and holds this system's schema version (given back in *version).
    static QString checkSqliteFile(const QString& file, int* version = nullptr);

    // The work without the right check and the messages: a verified backup of the database `params`
    // names into folder (named from `at`), or into exactly exactFile when that is not empty.
    static BackupOutcome write(const ConnectionParams& params, const QString& folder, const QString& exactFile,
                               const QDateTime& at, OwnFiles own = {});

private:
    BackupOutcome checkedWrite(const QString& folder, const QString& exactFile);

    Session& m_s;
};

} // namespace clgl
