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

private:
    Database& m_db;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_queries;
};

// ":p0, :p1, …" for an IN list, with the values added to binds.
QString bindList(const QString& prefix, const QStringList& values, QVariantMap& binds);

// Inserts rows (each a value per column, in column order) with one statement per hundred rows.
void insertRows(Database& db, const QString& table, const QStringList& columns, const std::vector<QVariantList>& rows);

} // namespace clgl
