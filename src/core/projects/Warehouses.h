#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace clgl {

class Database;
struct Session;

struct Warehouse {
    int id = 0;
    QString name;
    QString note;
};

// The warehouses in the order they were created.
std::vector<Warehouse> listWarehouses(Database& db);
std::optional<Warehouse> findWarehouse(Database& db, int id);

// Adds a warehouse (name trimmed). Refuses an empty or taken name with its message; returns the new row.
std::optional<Warehouse> addWarehouse(Session& s, const QString& name, const QString& note);
// Renames and annotates a warehouse; refuses an empty name or one another warehouse carries.
bool updateWarehouse(Session& s, int id, const QString& name, const QString& note);
// Deletes a warehouse with every project of it and all their rows, after three confirmations, in one
// transaction. False when refused or not confirmed.
bool deleteWarehouse(Session& s, int id);

} // namespace clgl
