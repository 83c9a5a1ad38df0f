#pragma once
// The work tables printed reports read: refilled on this connection from a statement, in one transaction.
#include "db/Database.h"

#include <QString>
#include <QVariantMap>

namespace clgl {

// Empties `table` and inserts the rows of `select` into its `columns`; a failure leaves it as it was.
inline void refillWorkTable(Database& db, const QString& table, const QString& columns, const QString& select,
                            const QVariantMap& binds)
{
    using namespace Qt::StringLiterals;
    Transaction tx(db);
    db.exec(db.dialect().emptyTable(table));
    db.exec(u"INSERT INTO %1 (%2) %3"_s.arg(table, columns, select), binds);
    tx.commit();
}

} // namespace clgl
