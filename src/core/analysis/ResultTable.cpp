/*
 * Turns query results into grids. readTable runs a read through the database, lower-cases every
 * column name and keeps every row. Columns named ondate, qrsj or djdate are converted through the
 * engine's dialect, with nulls kept null. value and exported then look fields up by those
 * lower-case names, so a caller's name must be lower case to match.
 */
#include "analysis/ResultTable.h"

#include "db/Database.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace clgl {

QVariant ResultTable::value(int row, const QString& field) const
{
    const int c = fields.indexOf(field);
    // A row out of range or an unknown field gives an invalid QVariant rather than failing.
    if (row < 0 || row >= size() || c < 0)
        return {};
    return rows[size_t(row)].value(c);
}

TableData ResultTable::exported(const QStringList& captions, const QStringList& names) const
{
    TableData d;
    d.headerRows.push_back(captions);
    // One index per requested name, -1 for a name the table lacks, so that export column stays
    // empty in every row instead of shifting the others.
    QList<int> cols;
    for (const QString& n : names)
        cols << fields.indexOf(n);
    for (const QVariantList& r : rows) {
        QVariantList out;
        for (int c : cols)
            out << (c >= 0 ? r.value(c) : QVariant());
        d.rows.push_back(out);
    }
    return d;
}

ResultTable readTable(Database& db, const QString& sql, const QVariantMap& binds)
{
    static const QStringList dateFields = {u"ondate"_s, u"qrsj"_s, u"djdate"_s};
    QSqlQuery q = db.exec(sql, binds);
    ResultTable t;
    const QSqlRecord rec = q.record();
    QList<int> dates;
    for (int i = 0; i < rec.count(); ++i) {
        t.fields << rec.fieldName(i).toLower();
        if (dateFields.contains(t.fields.last()))
            dates << i;
    }
    while (q.next()) {
        QVariantList r;
        r.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            r << q.value(i);
        for (int i : dates)
            r[i] = r[i].isNull() ? QVariant() : QVariant(db.dialect().toDate(r[i]));
        t.rows.push_back(std::move(r));
    }
    return t;
}

} // namespace clgl
