#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace clgl {

class Database;
class Dialect;
using Row = QVariantMap;

// A template query made ready to run: every :name placeholder taken becomes a bound value, never text
// pasted into the statement.
struct BoundQuery {
    QString sql;           // the query with the placeholders taken renamed :p1, :p2, …
    QVariantMap binds;     // p1 → value, …
    QStringList names;     // the parameter names taken, in order of appearance
    QStringList leftOver;  // placeholders beyond the limit, left in the text
    QString positionalSql; // the same query with $1, $2, … in place of :p1, :p2, …
};

// Finds the :name placeholders of a query (outside quoted texts, comments and "::" casts) and binds the
// first `limit` of them (-1: all) to the parameter of that name: dates through the dialect, texts as
// texts, numbers as numbers; an unknown name is bound as an empty value.
BoundQuery bindPlaceholders(const QString& sql, const QVariantMap& params, const Dialect& dialect, int limit = -1);

// A template query may only read: one SELECT (or WITH … SELECT) statement over the system's tables.
// Returns an empty text when the query is acceptable, else the reason it is refused.
QString refuseUnlessSelect(const QString& sql);

// How much a report query may read: rows, and time before it is stopped.
struct ReadLimits {
    int maxRows = 50000;
    int timeoutMs = 30000;
};

struct ReadOutcome {
    std::vector<Row> rows;
    bool truncated = false; // the row cap stopped the reading
    QString error;          // why the query was refused or stopped; empty on success
};

// Runs a report query so that it cannot change anything, whatever its text: on PostgreSQL as the one
// statement (extended protocol, so never a second one) of a READ ONLY transaction with a statement
// time-out, rolled back afterwards; on SQLite on a connection switched to query_only, refused unless the
// prepared statement is read-only, and interrupted by a progress handler at the time limit. At most
// maxRows rows are read. Must not be called inside a transaction.
ReadOutcome readOnlyRows(Database& db, const BoundQuery& q, const ReadLimits& limits = {});

} // namespace clgl
