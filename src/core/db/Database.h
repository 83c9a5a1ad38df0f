#pragma once

#include "db/Dialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace clgl {

enum class Engine { Sqlite, Postgres };

// A database failure the caller cannot handle; the transaction guard rolls back.
class DbError : public std::runtime_error {
public:
    DbError(const QString& message, const QString& sql = {});
    QString message() const { return m_message; }
    QString sql() const { return m_sql; }

private:
    QString m_message;
    QString m_sql;
};

// How to reach a database: an SQLite file or a PostgreSQL server.
struct ConnectionParams {
    Engine engine = Engine::Sqlite;
    QString file;     // SQLite: full path of the database file
    QString host;     // PostgreSQL
    int port = 5432;  // PostgreSQL
    QString database; // PostgreSQL database name
    QString user;
    QString password;

    static ConnectionParams sqlite(const QString& path)
    {
        ConnectionParams p;
        p.file = path;
        return p;
    }
};

using Row = QVariantMap;

// One open connection. Every value reaches SQL as a bound parameter (:name placeholders).
class Database {
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the connection; throws DbError with the driver's text when it cannot.
    static std::unique_ptr<Database> open(const ConnectionParams& params);

    Engine engine() const { return m_params.engine; }
    const Dialect& dialect() const { return *m_dialect; }
    const ConnectionParams& params() const { return m_params; }
    QSqlDatabase handle() const;
    QString connectionName() const { return m_name; }

    // Runs one statement with bound values; throws DbError on failure.
    QSqlQuery exec(const QString& sql, const QVariantMap& binds = {});
    // Runs a statement for each set of values (prepared once).
    void execMany(const QString& sql, const std::vector<QVariantMap>& rows);
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantMap& binds = {});
    // All rows as column-name maps (column names in lower case).
    std::vector<Row> rows(const QString& sql, const QVariantMap& binds = {});
    std::optional<Row> row(const QString& sql, const QVariantMap& binds = {});
    // Statements without bound values, separated by ';' in a list.
    void execScript(const QStringList& statements);

    bool tableExists(const QString& table);
    QStringList columns(const QString& table);

    // Transaction nesting; use Transaction rather than these.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }

    // Deterministic identifier for a temporary file name or similar.
    static QString newConnectionName();

private:
    explicit Database(const ConnectionParams& params);
    void prepareQuery(QSqlQuery& q, const QString& sql, const QVariantMap& binds);

    ConnectionParams m_params;
    QString m_name;
    std::unique_ptr<Dialect> m_dialect;
    int m_depth = 0;
    bool m_rollbackOnly = false;
};

// Nestable transaction guard: the outermost commit commits; a guard that goes out of scope without
// commit() rolls back the whole transaction.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& m_db;
    bool m_done = false;
};

} // namespace clgl
