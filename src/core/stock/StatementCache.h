#pragma once

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace clgl {

class Database;

// Statements a save runs once per line, prepared once and run with fresh bound values each time.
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
    QHash<QString, std::shared_ptr<QSqlQuery>> m_queries;
};

// ":p0, :p1, …" for an IN list, with the values added to binds.
QString bindList(const QString& prefix, const QStringList& values, QVariantMap& binds);

// Inserts rows (each a value per column, in column order), a few rows per statement.
void insertRows(StatementCache& sql, const QString& table, const QStringList& columns,
                const std::vector<QVariantList>& rows);

// How many rows one statement writes: enough to save most round trips to a server, few enough that
// binding stays cheap.
inline constexpr size_t kRowsPerStatement = 5;

} // namespace clgl
