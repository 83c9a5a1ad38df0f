#pragma once

#include "db/Database.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace clgl {

// A query answer of the relay: a recordset persisted as XML (a schema of typed columns, then one
// z:row element per row whose attributes are the values; a missing attribute is NULL). Read with a
// streaming reader that refuses a DTD, entity declarations and anything above the size cap.
class RelayRecordset {
public:
    static constexpr qsizetype kMaxChars = 8 * 1024 * 1024;

    // The rows (column names in lower case), or nothing with the reason in *error.
    static std::optional<std::vector<Row>> parse(const QString& xml, QString* error, qsizetype maxChars = kMaxChars);
};

} // namespace clgl
