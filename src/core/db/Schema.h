#pragma once

#include "db/Dialect.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace clgl {

class Database;

struct ColumnDef {
    QString name;
    ColumnType type = ColumnType::Text;
    int width = 0;        // Text only; 0 = unbounded
    QString defaultValue; // SQL literal, empty = none
};

struct IndexDef {
    QStringList columns;
    bool unique = false;
};

struct TableDef {
    QString name;
    std::vector<ColumnDef> columns;
    QStringList primaryKey; // empty = none (an Identity column is its own key)
    std::vector<IndexDef> indexes;
    bool workTable = false; // private to one connection (temporary table)
    bool hasColumn(const QString& column) const;
};

// Every table of the system, as data. Lower-case names throughout.
const std::vector<TableDef>& schemaTables();
const TableDef* findTable(const QString& name);
bool isSchemaTable(const QString& name);
// Tables whose rows carry ssgc (project) and ssck (warehouse); the delivered `scb` list.
QStringList projectDataTables();

// The schema version this program writes and expects.
int currentSchemaVersion();

// DDL for one table on one engine (CREATE TABLE then CREATE INDEX statements).
QStringList createStatements(const Dialect& dialect, const TableDef& table);

// Creates every shared table and the version row, in one transaction.
void createSchema(Database& db);
// Creates the per-connection work tables; called after every connect.
void createWorkTables(Database& db);
// Version stored in the database; 0 when the system's tables are missing.
int storedSchemaVersion(Database& db);
// A fresh connection's first work: creates its work tables and reads the stored version (0 when the
// system's tables are missing), in one round trip on a server.
int openConnectionSchema(Database& db);
// Brings an older database up to the current version, one step per transaction; `version` is the stored
// one when the caller has read it (-1: read it here).
void upgradeSchema(Database& db, int version = -1);
// Fills, inside the caller's transaction, the columns that the upgrades from `fromVersion` on work out from
// the rows; for the rows of an older backup restored into the current schema.
void fillUpgradedColumns(Database& db, int fromVersion);
// Sets the valuation sums of every stock row that has none from its live documents.
void fillValuationSums(Database& db);

} // namespace clgl
