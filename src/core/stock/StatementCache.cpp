/*
 * Helpers for running SQL with bound values: a cache that prepares each distinct statement text
 * once and reruns it, a builder of named IN-list placeholders, and a multi-row INSERT sent in
 * chunks.
 */
#include "stock/StatementCache.h"

#include "db/Database.h"

#include <QSqlError>

namespace clgl {

StatementCache::StatementCache(Database& db)
    : m_db(db)
{
}

StatementCache::~StatementCache() = default;

QSqlQuery& StatementCache::exec(const QString& sql, const QVariantMap& binds)
{
    // The SQL text is the key: the same text reuses its prepared query; any other text prepares a
    // new one.
    auto it = m_queries.find(sql);
    if (it == m_queries.end()) {
        auto q = std::make_shared<QSqlQuery>(m_db.handle());
        // Forward-only lets the driver skip buffering rows for going back.
        q->setForwardOnly(true);
        if (!q->prepare(sql))
            throw DbError(q->lastError().text(), sql);
        // Only a statement that prepared is cached; a failed prepare throws before insertion, so
        // the next call tries again.
        it = m_queries.insert(sql, q);
    }
    QSqlQuery& q = *it.value();
    for (auto b = binds.cbegin(); b != binds.cend(); ++b)
        q.bindValue(b.key().startsWith(u':') ? b.key() : QStringLiteral(":") + b.key(), b.value());
    if (!q.exec())
        throw DbError(q.lastError().text(), sql);
    // The query stays owned by the cache, so the reference is valid while the cache lives and is
    // reused by the next call with the same text.
    return q;
}

QString bindList(const QString& prefix, const QStringList& values, QVariantMap& binds)
{
    QStringList names;
    for (int i = 0; i < values.size(); ++i) {
        // Names are the prefix plus position, e.g. prefix "c" and two values give ":c0, :c1"; a
        // second list in the same binds needs another prefix or it overwrites these.
        const QString n = prefix + QString::number(i);
        names << u':' + n;
        binds.insert(n, values[i]);
    }
    return names.join(QStringLiteral(", "));
}

void insertRows(Database& db, const QString& table, const QStringList& columns, const std::vector<QVariantList>& rows)
{
    constexpr size_t kChunk = 100;
    for (size_t from = 0; from < rows.size(); from += kChunk) {
        const size_t to = std::min(rows.size(), from + kChunk);
        QStringList tuples;
        QVariantMap b;
        for (size_t r = from; r < to; ++r) {
            QStringList names;
            for (int c = 0; c < columns.size(); ++c) {
                // Names restart per chunk: v<row in chunk>_<column>, e.g. the third row's second
                // column is :v2_1; a row shorter than columns binds an invalid QVariant for the
                // missing cells.
                const QString n = QStringLiteral("v%1_%2").arg(r - from).arg(c);
                names << u':' + n;
                b.insert(n, rows[r].value(c));
            }
            tuples << u'(' + names.join(u',') + u')';
        }
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(table, columns.join(u','), tuples.join(u',')), b);
    }
}

} // namespace clgl
