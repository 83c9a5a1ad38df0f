/*
 * Writes a copy of the open database and checks it before it takes its final name: SQLite through
 * VACUUM INTO, PostgreSQL through pg_dump. toFolder and toFile both go through checkedWrite, which
 * tests the backup right, calls the static write, records an audit entry on success and tells the
 * operator the outcome. write picks a free dated name in the folder. It then hands writeOutputFile
 * a callback that fills a temporary file through writeTemporary. checkSqliteFile verifies local
 * copies and can also be called on its own.
 */
#include "services/Backup.h"

#include "audit/AuditTrail.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "services/PgProcess.h"
#include "session/Rights.h"
#include "session/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace clgl {

Backup::Backup(Session& s)
    : m_s(s)
{
}

// The name is base-yyyyMMdd-HHmmss, with -n added from the second try on. For example, base
// "clgl", ext ".db" and n 2 give clgl-<stamp>-2.db, while n 1 gives clgl-<stamp>.db.
QString Backup::fileName(const QString& base, const QDateTime& at, const QString& ext, int n)
{
    QString name = base + u'-' + at.toString(u"yyyyMMdd-HHmmss"_s);
    if (n > 1)
        name += u'-' + QString::number(n);
    return name + ext;
}

// Opens the file read-only, runs integrity_check and reads the highest version in clgl_version. An
// empty result means the file passed, and *version receives that number when a pointer is given.
QString Backup::checkSqliteFile(const QString& file, int* version)
{
    if (!QFileInfo(file).isFile())
        return u"找不到文件 "_s + QDir::toNativeSeparators(file);
    // The suffix keeps this check's connection apart from the session's own connection.
    const QString name = Database::newConnectionName() + u"-check"_s;
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(file);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.exec(u"PRAGMA integrity_check"_s) || !q.next()) {
                error = u"不是有效的数据库文件: "_s + q.lastError().text();
            } else if (q.value(0).toString() != u"ok"_s) {
                error = u"数据库文件已损坏: "_s + q.value(0).toString();
            } else {
                QSqlQuery v(db);
                // A missing table, an empty one and a highest version of 0 or less are all taken
                // as a file of some other program.
                if (!v.exec(u"SELECT max(version) FROM clgl_version"_s) || !v.next() || v.value(0).toInt() <= 0)
                    error = u"文件中没有本系统的数据表"_s;
                else if (version)
                    *version = v.value(0).toInt();
            }
            q.finish();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

BackupOutcome Backup::toFolder(const QString& folder)
{
    return checkedWrite(folder, {});
}

BackupOutcome Backup::toFile(const QString& file)
{
    // The file's absolute path gives its folder, so write's folder check also refuses a file in a
    // folder that does not exist.
    return checkedWrite(QFileInfo(file).absolutePath(), QFileInfo(file).absoluteFilePath());
}

BackupOutcome Backup::checkedWrite(const QString& folder, const QString& exactFile)
{
    // The right is checked before anything is written; without it nothing is written, audited or
    // prompted.
    if (checkqx(m_s, u"mifsaveas"_s, u"xs"_s) == 0)
        return {false, {}, kNoRightMessage};
    BackupOutcome o = write(m_s.db.params(), folder, exactFile, m_s.clock.now(), OwnFiles::of(m_s));
    if (o.ok) {
        // The audit entry is written in its own transaction, and only after the backup has
        // succeeded.
        Transaction tx(m_s.db);
        recordAudit(m_s, {u"数据备份"_s, QFileInfo(o.file).fileName(), {}, 0, 0});
        tx.commit();
    }
    if (o.ok)
        m_s.prompt.info(kBackupSuccess); // good news: the information icon
    else
        m_s.prompt.error(kBackupFailed + u'\n' + o.error);
    return o;
}

namespace {

// Writes a verified backup into temp (an empty file the caller created, readable by its owner only);
// the error, or empty.
QString writeTemporary(const ConnectionParams& p, const QString& temp)
{
    if (p.engine == Engine::Sqlite) {
        if (!QFileInfo(p.file).isFile())
            return u"找不到数据库文件 "_s + QDir::toNativeSeparators(p.file);
        try {
            // A connection of its own: VACUUM INTO copies one consistent snapshot, write-ahead log included.
            auto db = Database::open(p);
            db->exec(u"VACUUM INTO :f"_s, {{u"f"_s, temp}});
        } catch (const DbError& e) {
            return e.message();
        }
        return Backup::checkSqliteFile(temp);
    }
    // Server database: a custom-format dump of the configured database goes into the temporary
    // file, and is then read back with pg_restore to verify it.
    PgProcess::Result dump = PgProcess::run(
        u"pg_dump"_s, PgProcess::connectionArgs(p) + QStringList{u"--format=custom"_s, u"--file"_s, temp, p.database},
        p);
    if (!dump.ok())
        return dump.errorText;
    // A readable archive: pg_restore lists its table of contents, which holds this system's version table.
    PgProcess::Result list = PgProcess::run(u"pg_restore"_s, {u"--list"_s, temp}, p);
    if (!list.ok())
        return list.errorText;
    // The table of contents must name clgl_version; a dump that runs but lacks it is refused as
    // incomplete.
    if (!list.output.contains("clgl_version"))
        return u"备份文件不完整"_s;
    return {};
}

} // namespace

BackupOutcome Backup::write(const ConnectionParams& p, const QString& folder, const QString& exactFile,
                            const QDateTime& at, OwnFiles own)
{
    BackupOutcome o;
    const bool local = p.engine == Engine::Sqlite;
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        o.error = u"备份文件夹不存在: "_s + QDir::toNativeSeparators(folder);
        return o;
    }
    // For a local database, the database file itself joins the files that a backup may never
    // overwrite.
    if (local && own.database.isEmpty())
        own.database = p.file;

    const QFileInfo dbFile(p.file);
    // Local backups take the file's base name and suffix, or ".db" when it has no suffix. Server
    // backups take the database name with ".backup".
    const QString base = local ? dbFile.completeBaseName() : p.database;
    const QString ext = !local ? u".backup"_s : dbFile.suffix().isEmpty() ? u".db"_s : u'.' + dbFile.suffix();
    QString target = exactFile;
    // Up to 999 numbered candidates are tried. A name held by a file, or by a link even when the
    // link is broken, is skipped. If all are taken, the target stays empty and is passed on as it
    // is.
    for (int n = 1; target.isEmpty() && n < 1000; ++n) {
        const QString candidate = QDir(folder).filePath(fileName(base, at, ext, n));
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            target = candidate;
    }
    // Under the output-file rule: a temporary name renamed to a name that is free, never onto the
    // program's files, a database or another backup, nor through a link; readable by its owner only.
    OutputOptions options;
    options.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // An existing file at the target is never replaced, which matters for toFile's exact name.
    options.replace = false;
    if (writeOutputFile(
            own, target, [&](const QString& temp) { return writeTemporary(p, temp); }, &o.error, options)) {
        o.ok = true;
        // The reported file is absolute, so ServiceOperations can show it with native separators.
        o.file = QFileInfo(target).absoluteFilePath();
    }
    return o;
}

} // namespace clgl
