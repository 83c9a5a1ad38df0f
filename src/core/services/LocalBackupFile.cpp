/*
 * Opens a local backup file on its own named, read-only SQLite connection, checks it, and then
 * streams its rows. open() must run first. It runs the integrity check and rejects any view,
 * trigger, unknown index, unknown table or unknown column. It reads the schema version, counts the
 * rows of each known table, and fills m_columns, which readRows walks to hand each row to the
 * sink. The transaction begun in open stays open until the destructor rolls it back, so the check
 * and the copy run inside the same read transaction.
 */
#include "services/LocalBackupFile.h"

#include "db/Database.h"
#include "services/RestoreSchema.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace clgl {

LocalBackupFile::LocalBackupFile(QString file)
    : m_file(std::move(file))
    , m_connection(Database::newConnectionName() + u"-backup"_s)
{
}

LocalBackupFile::~LocalBackupFile()
{
    {
        // The handle lives in its own scope because Qt's removeDatabase expects every QSqlDatabase
        // copy of the connection to be gone; passing false looks the connection up without opening
        // it.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isValid() && db.isOpen()) {
            // Ends the transaction begun in open(); when open stopped before BEGIN this statement
            // fails and the failure is ignored.
            QSqlQuery(db).exec(u"ROLLBACK"_s);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_connection);
}

QString LocalBackupFile::open()
{
    if (!QFileInfo(m_file).isFile())
        return u"找不到文件 "_s + QDir::toNativeSeparators(m_file);
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
    db.setDatabaseName(m_file);
    db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
    if (!db.open())
        return u"不是有效的数据库文件: "_s + db.lastError().text();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Turns any failed statement into a DbError, caught at the end, so each failure returns its
    // own text.
    auto run = [&q](const QString& sql) {
        if (!q.exec(sql))
            throw DbError(u"不是有效的数据库文件: "_s + q.lastError().text());
    };
    QStringList found;
    try {
        // Nothing the file defines (functions in views or triggers) is trusted while it is read.
        run(u"PRAGMA trusted_schema = OFF"_s);
        // With query_only on, the connection refuses writes as well as being opened read-only.
        run(u"PRAGMA query_only = ON"_s);
        run(u"BEGIN"_s);
        run(u"PRAGMA integrity_check"_s);
        // A sound file gives a single row "ok"; otherwise only the first row of problems is
        // reported.
        if (!q.next() || q.value(0).toString() != u"ok"_s)
            return u"数据库文件已损坏: "_s + q.value(0).toString();

        // Table types other than table and view (a virtual table, for one) are reported; a plain
        // table is kept only when it is the version table or a restorable one.
        run(u"SELECT name, type FROM pragma_table_list WHERE schema = 'main' ORDER BY name"_s);
        QStringList tables;
        while (q.next()) {
            const QString name = q.value(0).toString();
            const QString type = q.value(1).toString();
            if (type == u"view"_s)
                found << u"视图 "_s + name;
            else if (type != u"table"_s)
                found << u"数据表 %1 (%2)"_s.arg(name, type);
            else if (name.startsWith(u"sqlite_"_s))
                continue; // the engine's own: the sequence and statistics tables
            else if (name == kVersionTableName || restorableTable(name))
                tables << name;
            else
                found << u"数据表 "_s + name;
        }
        // Every trigger is reported; an index passes only when it is one of its table's schema
        // indexes or an automatic index named for that table, and the version table may hold
        // automatic indexes of any name.
        run(u"SELECT type, name, tbl_name FROM sqlite_master WHERE type IN ('index', 'trigger') ORDER BY name"_s);
        while (q.next()) {
            const QString name = q.value(1).toString();
            const QString table = q.value(2).toString();
            if (q.value(0).toString() == u"trigger"_s) {
                found << u"触发器 %1 (数据表 %2)"_s.arg(name, table);
                continue;
            }
            const TableDef* t = restorableTable(table);
            const bool known =
                t && (schemaIndexNames(*t).contains(name) || name.startsWith(u"sqlite_autoindex_"_s + table + u'_'));
            if (!known && !(table == kVersionTableName && name.startsWith(u"sqlite_autoindex_"_s)))
                found << u"索引 %1 (数据表 %2)"_s.arg(name, table);
        }
        for (const QString& table : std::as_const(tables)) {
            QSqlQuery c(db);
            c.prepare(u"SELECT name, hidden FROM pragma_table_xinfo(:t)"_s);
            c.bindValue(u":t"_s, table);
            if (!c.exec())
                throw DbError(u"不是有效的数据库文件: "_s + c.lastError().text());
            const TableDef* t = restorableTable(table);
            QStringList columns;
            while (c.next()) {
                const QString column = c.value(0).toString();
                // The version table has no TableDef, so its only known column is "version".
                const bool known = t ? schemaColumn(*t, column) != nullptr : column == u"version"_s;
                if (!known || c.value(1).toInt() != 0)
                    found << u"数据表 %1 的列 %2"_s.arg(table, column);
                else
                    columns << column;
            }
            // Only restorable tables enter m_columns, so the version table is never counted nor
            // handed to readRows.
            if (t)
                m_columns[table] = columns;
        }
        if (!found.isEmpty())
            return u"备份文件中有本系统以外的内容, 不能恢复: "_s + found.join(u"; "_s);
        if (!tables.contains(kVersionTableName))
            return u"文件中没有本系统的数据表"_s;
        run(u"SELECT max(version) FROM "_s + kVersionTableName);
        // An empty version table gives NULL here, read as 0, and is refused like a missing one.
        m_version = q.next() ? q.value(0).toInt() : 0;
        if (m_version <= 0)
            return u"文件中没有本系统的数据表"_s;
        for (const auto& [table, columns] : m_columns) {
            run(u"SELECT count(*) FROM "_s + table);
            m_counts[table] = q.next() ? q.value(0).toLongLong() : 0;
        }
    } catch (const DbError& e) {
        return e.message();
    }
    return {};
}

QString LocalBackupFile::readRows(const ServerArchive::RowSink& sink) const
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // m_columns is a std::map, so tables are read in name order; a table with no known columns is
    // skipped.
    for (const auto& [table, columns] : m_columns) {
        if (columns.isEmpty())
            continue;
        // Table and column names are the schema's own, checked above.
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(u"SELECT %1 FROM %2"_s.arg(columns.join(u", "_s), table)))
            return u"无法读取数据表 %1: %2"_s.arg(table, q.lastError().text());
        // One list is refilled for each row; the sink gets the table's column list with the values
        // in that order.
        QVariantList values;
        while (q.next()) {
            values.clear();
            for (int i = 0; i < columns.size(); ++i)
                values << q.value(i);
            sink(table, columns, values);
        }
        // next() also returns false on a read error, so the error is checked after the loop.
        if (q.lastError().isValid())
            return u"无法读取数据表 %1: %2"_s.arg(table, q.lastError().text());
    }
    return {};
}

} // namespace clgl
