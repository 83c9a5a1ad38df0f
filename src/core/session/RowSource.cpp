/*
 * Routes a shared-table read to the C/S relay when one runs and no transaction is open, else to
 * the session's database.
 */
#include "session/RowSource.h"

#include "session/Session.h"

namespace clgl {

std::vector<Row> sharedRows(Session& s, const QString& sql, const QVariantMap& binds)
{
    if (s.csMode && s.relay && s.db.transactionDepth() == 0) {
        // When the relay answers nothing, the database answers.
        if (auto rows = s.relay->rows(sql, binds))
            return std::move(*rows);
    }
    return s.db.rows(sql, binds);
}

} // namespace clgl
