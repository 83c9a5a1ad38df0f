#pragma once

#include "services/ServerArchive.h"

#include <QString>
#include <QStringList>

#include <map>

namespace clgl {

// A backup of the local kind: an SQLite file opened read-only, inside one read transaction so the
// check and the copy see the same file. Only the known columns of the known tables are read from
// it; nothing of its schema (triggers, views, indexes) is ever used.
class LocalBackupFile {
public:
    explicit LocalBackupFile(QString file);
    ~LocalBackupFile();
    LocalBackupFile(const LocalBackupFile&) = delete;
    LocalBackupFile& operator=(const LocalBackupFile&) = delete;

    // Opens and checks the file: a sound database holding only the program's tables, their indexes and
    // known columns. Empty when it does, else what was found or why it could not be read.
    QString open();
    int version() const { return m_version; }
    const TableCounts& counts() const { return m_counts; }
    // Hands every row of every known table but the version table to sink.
    QString readRows(const ServerArchive::RowSink& sink) const;

private:
    QString m_file;
    QString m_connection;
    int m_version = 0;
    TableCounts m_counts;
    std::map<QString, QStringList> m_columns;
};

} // namespace clgl
