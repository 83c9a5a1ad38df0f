#pragma once

#include "util/TableData.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <vector>

namespace clgl {

class Database;

// The rows of a query as a grid shows them: column names (lower case) and one value list per row.
struct ResultTable {
    QStringList fields;
    std::vector<QVariantList> rows;

    bool empty() const { return rows.empty(); }
    int size() const { return int(rows.size()); }
    QVariant value(int row, const QString& field) const;
    // The rows with these captions over the named fields, for the spreadsheet export.
    TableData exported(const QStringList& captions, const QStringList& fields) const;
};

// Runs a read and keeps every row; date columns come back as QDate on both engines.
ResultTable readTable(Database& db, const QString& sql, const QVariantMap& binds = {});

} // namespace clgl
