#pragma once

#include "db/Database.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <map>
#include <memory>

class QTemporaryDir;

namespace clgl {

// Rows per table, by table name.
using TableCounts = std::map<QString, qint64>;

// A backup archive of the server kind, read by pg_restore without any connection: its table of
// contents is checked against the program's schema and only the data of the known tables is decoded,
// row by row, into values. Nothing of the archive (statements, settings, owners) ever runs on a server.
class ServerArchive {
public:
    explicit ServerArchive(QString file);
    ~ServerArchive();

    // Lists and checks the archive, then decodes its table data into a private temporary folder and
    // checks the tables and columns it names. Empty when the archive holds only the program's tables
    // and their data, else what was found or why it could not be read. `tools` only carries the
    // environment pg_restore runs with.
    QString open(const ConnectionParams& tools);

    // The schema version the archive was written with (its version table).
    int version() const { return m_version; }
    // Rows per table in the archive (the version table left out).
    const TableCounts& counts() const { return m_counts; }

    using RowSink = std::function<void(const QString& table, const QStringList& columns, const QVariantList& values)>;
    // Hands every row of every table but the version table to sink, typed as the program's schema
    // types its columns. Empty, or why a value could not be read. The sink may throw.
    QString readRows(const RowSink& sink) const;

    // What the table of contents (pg_restore --list) holds beyond the program's own tables, indexes,
    // keys, sequences and their data, in words; empty when nothing. *dataLines: the lines of the
    // table data entries to decode.
    static QString refusedEntries(const QByteArray& listing, QStringList* dataLines = nullptr);

private:
    QString scan();

    QString m_file;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_data;
    int m_version = 0;
    TableCounts m_counts;
};

} // namespace clgl
