#pragma once

#include "db/Database.h"

#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace clgl {

struct Session;

// Somewhere else than the session's connection that answers reading statements on shared tables: the
// data relay of C/S mode. Nothing when it gives no answer; the database answers then.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual std::optional<std::vector<Row>> rows(const QString& sql, const QVariantMap& binds) = 0;
};

// A reading statement on shared tables from a query window: through the session's row source in C/S
// mode, outside any transaction (a save reads what it locks on its own connection); directly otherwise.
std::vector<Row> sharedRows(Session& s, const QString& sql, const QVariantMap& binds = {});

} // namespace clgl
