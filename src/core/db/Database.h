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
#include <unordered_map>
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
    // PostgreSQL over TLS: libpq's sslmode ("verify-full" checks the server's certificate and name against
    // sslRootCert) and the certificate files; an empty mode leaves the library's default.
    QString sslMode;
    QString sslRootCert;
    QString sslCert;
    QString sslKey;
    // Why the settings these parameters came from cannot be used; open() refuses with it.
    QString settingsError;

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
    // Statements without bound values sent as one text (one round trip; only where the dialect runs
    // statement lists): the first column of the first statement's first row. Throws DbError on failure.
    QVariant scalarAfter(const QStringList& statements);

    bool tableExists(const QString& table);
    QStringList columns(const QString& table);

    // Transaction nesting; use Transaction rather than these.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }

    // Statements sent to the engine on this connection: runs, prepares and releases of prepared
    // statements, each a round trip to a server.
    qint64 roundTrips() const { return m_roundTrips; }

    // Deterministic identifier for a temporary file name or similar.
    static QString newConnectionName();

    // The statement for this text, prepared once per connection and kept for the next call with the
    // same text (one round trip to a server instead of prepare, run and release). Bind every value
    // before each run; finish() it once its rows are read. While its rows are still being read it is
    // in use: the next call with the same text then gets a statement of its own.
    QSqlQuery& prepared(const QString& sql);
    // Runs the kept statement for this text with these values (a value left out is NULL); throws
    // DbError on failure. finish() a SELECT once its rows are read.
    QSqlQuery& execPrepared(const QString& sql, const QVariantMap& binds);
    // Ends the reading of the kept statement for this text, if any (its rows are no longer wanted).
    void finishPrepared(const QString& sql);
    // Forgets every kept statement (after the schema changed).
    void dropPrepared();

private:
    explicit Database(const ConnectionParams& params);

    ConnectionParams m_params;
    QString m_name;
    std::unique_ptr<Dialect> m_dialect;
    int m_depth = 0;
    qint64 m_roundTrips = 0;
    bool m_rollbackOnly = false;
    // A kept statement and the names its callers have bound (a name left out of a later run is NULL).
    struct Kept {
        std::unique_ptr<QSqlQuery> query;
        QStringList names;
    };
    Kept& kept(const QString& sql);
    // The kept statements by text; a statement of its own for a caller whose text is in use.
    std::unordered_map<QString, Kept> m_prepared;
    std::vector<Kept> m_spare;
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
