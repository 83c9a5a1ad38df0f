#pragma once

#include <QStringList>

namespace clgl {

class Database;

// The data tables listed in `scb` that this schema knows and whose rows carry a project and a
// warehouse; a listed name that is no table of the schema is never used.
QStringList listedDataTables(Database& db);

// Removes a project's own rows: xmb, xmsy, xmgcxx, xmqx, stbm and pay. Call inside a transaction.
void purgeProjectRows(Database& db, int xmid);

} // namespace clgl
