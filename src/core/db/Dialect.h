#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

namespace clgl {

using namespace Qt::StringLiterals;

enum class ColumnType { Integer, BigInt, Real, Text, Date, Identity };

// Everything that differs between the two engines lives here; no other file tests the engine.
class Dialect {
public:
    virtual ~Dialect() = default;

    virtual QString name() const = 0;
    // DDL type of a column; width applies to Text (0 = unbounded).
    virtual QString columnType(ColumnType type, int width) const = 0;
    // Statement that starts a write transaction.
    virtual QString beginTransaction() const = 0;
    // Suffix of a SELECT that locks the rows it reads until the transaction ends.
    virtual QString forUpdate() const = 0;
    // Statement that keeps other writers of a table out until the transaction ends (readers go on);
    // empty where the write transaction already does.
    virtual QString lockForWrites(const QString& table) const = 0;
    // Statement that takes a lock named by two numbers (:a, :b) until the transaction ends; empty where
    // the write transaction already keeps other writers out.
    virtual QString namedLock() const = 0;
    // Expression giving the integer value of a text expression, NULL when it is not all digits.
    virtual QString textAsInteger(const QString& expr) const = 0;
    // CREATE statement prefix for a table private to this connection.
    virtual QString createPrivateTable() const = 0;
    // Value to bind for a date column.
    virtual QVariant dateValue(const QDate& date) const = 0;
    // Date read back from a date column.
    QDate toDate(const QVariant& value) const;
    // Statement that empties a work table.
    virtual QString emptyTable(const QString& table) const = 0;
    // Text concatenation of two expressions.
    QString concat(const QString& a, const QString& b) const { return a + u" || "_s + b; }
    // Expression that formats a number with the given decimals as text.
    virtual QString roundTo(const QString& expr, int decimals) const = 0;
    // Case-insensitive LIKE operator.
    virtual QString ilike() const = 0;
    // Refreshes the planner's statistics of a table after a bulk load (outside a transaction); on the
    // server it also marks the pages visible, so covering indexes are read without the table.
    virtual QString analyze(const QString& table) const = 0;
    // Several statements without bound values may travel as one text (one round trip to a server).
    virtual bool runsStatementLists() const = 0;
};

class SqliteDialect final : public Dialect {
public:
    QString name() const override { return u"sqlite"_s; }
    QString columnType(ColumnType type, int width) const override;
    QString beginTransaction() const override { return u"BEGIN IMMEDIATE"_s; }
    QString forUpdate() const override { return {}; }
    QString lockForWrites(const QString&) const override { return {}; }
    QString namedLock() const override { return {}; }
    QString textAsInteger(const QString& expr) const override;
    QString createPrivateTable() const override { return u"CREATE TEMP TABLE IF NOT EXISTS"_s; }
    QVariant dateValue(const QDate& date) const override;
    QString emptyTable(const QString& table) const override { return u"DELETE FROM "_s + table; }
    QString roundTo(const QString& expr, int decimals) const override;
    QString ilike() const override { return u"LIKE"_s; }
    QString analyze(const QString& table) const override { return u"ANALYZE "_s + table; }
    bool runsStatementLists() const override { return false; }
};

class PostgresDialect final : public Dialect {
public:
    QString name() const override { return u"postgres"_s; }
    QString columnType(ColumnType type, int width) const override;
    QString beginTransaction() const override { return u"BEGIN"_s; }
    QString forUpdate() const override { return u" FOR UPDATE"_s; }
    QString lockForWrites(const QString& table) const override
    {
        return u"LOCK TABLE "_s + table + u" IN SHARE ROW EXCLUSIVE MODE"_s;
    }
    QString namedLock() const override { return u"SELECT pg_advisory_xact_lock(:a, :b)"_s; }
    QString textAsInteger(const QString& expr) const override;
    QString createPrivateTable() const override { return u"CREATE TEMP TABLE IF NOT EXISTS"_s; }
    QVariant dateValue(const QDate& date) const override;
    QString emptyTable(const QString& table) const override { return u"TRUNCATE TABLE "_s + table; }
    QString roundTo(const QString& expr, int decimals) const override;
    QString ilike() const override { return u"ILIKE"_s; }
    QString analyze(const QString& table) const override { return u"VACUUM ANALYZE "_s + table; }
    bool runsStatementLists() const override { return true; }
};

} // namespace clgl
