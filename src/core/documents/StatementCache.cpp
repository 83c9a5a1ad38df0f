/*
 * Thin layer over the Database's kept statements for per-line save work: exec and execPositional
 * run a kept statement with fresh values and remember each SELECT text, so the destructor finishes
 * those statements and lets their result rows go. bindList and insertRows build statement text:
 * named placeholders for IN lists, and multi-row positional INSERTs split into power-of-two runs,
 * so only a few distinct texts per table are ever prepared.
 */
#include "documents/StatementCache.h"

#include "db/Database.h"

#include <QSqlError>

#include <bit>

using namespace Qt::StringLiterals;

namespace clgl {

StatementCache::StatementCache(Database& db)
    : m_db(db)
{
}

StatementCache::~StatementCache()
{
    // Each remembered text is finished once: both exec paths check m_read before adding, so it
    // holds no duplicates.
    for (const QString& sql : m_read)
        m_db.finishPrepared(sql);
}

QSqlQuery& StatementCache::prepared(const QString& sql)
{
    return m_db.prepared(sql);
}

QSqlQuery& StatementCache::exec(const QString& sql, const QVariantMap& binds)
{
    QSqlQuery& q = m_db.execPrepared(sql, binds);
    // Only SELECTs are remembered; other statements leave no rows to let go.
    if (q.isSelect() && !m_read.contains(sql))
        m_read << sql;
    return q;
}

QSqlQuery& StatementCache::execPositional(const QString& sql, const QVariantList& values)
{
    QSqlQuery& q = prepared(sql);
    // Position i takes values[i]; the caller must give one value for each '?' in the text.
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec()) {
        const QString text = q.lastError().text();
        // The query is finished before throwing, so the kept statement is reset for its next use.
        q.finish();
        throw DbError(text, sql);
    }
    if (q.isSelect() && !m_read.contains(sql))
        m_read << sql;
    return q;
}

QString bindList(const QString& prefix, const QStringList& values, QVariantMap& binds)
{
    QStringList names;
    for (int i = 0; i < values.size(); ++i) {
        // Prefix "p" and two values give ":p0, :p1", with p0 and p1 added to binds; a second list
        // in the same statement needs another prefix, or its names replace these.
        const QString n = prefix + QString::number(i);
        names << u':' + n;
        binds.insert(n, values[i]);
    }
    return names.join(u", "_s);
}

void insertRows(StatementCache& sql, const QString& table, const QStringList& columns,
                const std::vector<QVariantList>& rows)
{
    QStringList marks;
    for (int c = 0; c < columns.size(); ++c)
        marks << u"?"_s;
    const QString tuple = u'(' + marks.join(u',') + u')';
    for (size_t from = 0, run = 0; from < rows.size(); from += run) {
        // A run is the largest power of two not above the rows left, capped at 32: 50 rows go as
        // 32, 16 and 2; no rows run no statement.
        run = std::bit_floor(std::min(rows.size() - from, kRowsPerStatement));
        const size_t to = from + run;
        QStringList tuples;
        QVariantList values;
        for (size_t r = from; r < to; ++r) {
            tuples << tuple;
            for (int c = 0; c < columns.size(); ++c)
                values << rows[r].value(c);
        }
        sql.execPositional(u"INSERT INTO %1 (%2) VALUES %3"_s.arg(table, columns.join(u','), tuples.join(u',')),
                           values);
    }
}

} // namespace clgl
