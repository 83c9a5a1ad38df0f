#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

#include <vector>

namespace clgl {

class Database;

// Statements a save runs once per line: the connection's kept statements, run with fresh bound values
// each time. The rows of a statement read through it are let go when the save ends.
class StatementCache {
public:
    explicit StatementCache(Database& db);
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // Runs the statement with these values; throws DbError on failure.
    QSqlQuery& exec(const QString& sql, const QVariantMap& binds);
    // The same with '?' placeholders and the values in order.
    QSqlQuery& execPositional(const QString& sql, const QVariantList& values);

private:
    QSqlQuery& prepared(const QString& sql);
    Database& m_db;
    QStringList m_read; // texts whose rows the caller reads
};

// ":p0, :p1, …" for an IN list, with the values added to binds.
QString bindList(const QString& prefix, const QStringList& values, QVariantMap& binds);

// Inserts rows (each a value per column, in column order), a few rows per statement.
void insertRows(StatementCache& sql, const QString& table, const QStringList& columns,
                const std::vector<QVariantList>& rows);

// The most rows one statement writes. The rows go in runs of powers of two (20 rows: 16 and 4), so a
// document costs few round trips to a server while a table keeps only a handful of statement texts.
inline constexpr size_t kRowsPerStatement = 32;

} // namespace clgl
