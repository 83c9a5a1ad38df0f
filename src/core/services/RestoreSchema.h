#pragma once

#include "db/Schema.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace clgl {

using namespace Qt::StringLiterals;

// What a backup may hold: the program's shared tables (never the per-connection work tables), their
// indexes as the schema names them, and the version table.
inline const QString kVersionTableName = u"clgl_version"_s;

inline const TableDef* restorableTable(const QString& name)
{
    const TableDef* t = findTable(name);
    return t && !t->workTable && t->name == name ? t : nullptr;
}

// The names createStatements gives a table's indexes.
inline QStringList schemaIndexNames(const TableDef& t)
{
    QStringList out;
    for (size_t n = 1; n <= t.indexes.size(); ++n)
        out << u"ix_%1_%2"_s.arg(t.name).arg(n);
    return out;
}

inline const ColumnDef* schemaColumn(const TableDef& t, const QString& name)
{
    for (const ColumnDef& c : t.columns) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

// A value read from a backup's text, typed as the column is; *ok false when it is not one.
inline QVariant typedValue(const ColumnDef& c, const QString& text, bool* ok)
{
    *ok = true;
    switch (c.type) {
    case ColumnType::Integer:
    case ColumnType::BigInt:
    case ColumnType::Identity: {
        const qlonglong v = text.toLongLong(ok);
        return v;
    }
    case ColumnType::Real: {
        const double v = text.toDouble(ok);
        return v;
    }
    case ColumnType::Date: {
        const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
        *ok = d.isValid();
        return d;
    }
    case ColumnType::Text:
        break;
    }
    return text;
}

} // namespace clgl
