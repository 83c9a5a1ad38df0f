#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace clgl {

class Dialect;

// A template query made ready to run: every :name placeholder taken becomes a bound value, never text
// pasted into the statement.
struct BoundQuery {
    QString sql;          // the query with the placeholders taken renamed :p1, :p2, …
    QVariantMap binds;    // p1 → value, …
    QStringList names;    // the parameter names taken, in order of appearance
    QStringList leftOver; // placeholders beyond the limit, left in the text
};

// Finds the :name placeholders of a query (outside quoted texts, comments and "::" casts) and binds the
// first `limit` of them (-1: all) to the parameter of that name: dates through the dialect, texts as
// texts, numbers as numbers; an unknown name is bound as an empty value.
BoundQuery bindPlaceholders(const QString& sql, const QVariantMap& params, const Dialect& dialect, int limit = -1);

// A template query may only read: one SELECT (or WITH … SELECT) statement over the system's tables.
// Returns an empty text when the query is acceptable, else the reason it is refused.
QString refuseUnlessSelect(const QString& sql);

} // namespace clgl
