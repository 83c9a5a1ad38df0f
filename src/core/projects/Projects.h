#pragma once

#include "projects/Warehouses.h"

#include <QString>

#include <optional>
#include <vector>

namespace clgl {

class Database;
struct Session;

struct ProjectNode {
    int xmid = 0;
    QString name; // trimmed
};

struct WarehouseProjects {
    Warehouse warehouse;
    std::vector<ProjectNode> projects;
};

// A project with its warehouse, as the project picker hands it back.
struct ProjectRef {
    int xmid = 0; // 0 = nothing chosen
    QString name;
    int ckid = 0;
    QString warehouseName;
    bool valid() const { return xmid > 0; }
};

// The tree of the project window: every warehouse with its projects. An operator whose account type
// is limited to its own projects (stlx.fw = 1) sees only the projects granted to it in xmqx.
std::vector<WarehouseProjects> projectTree(Session& s);
// The tree of the project picker: every warehouse with its projects, except the open project.
std::vector<WarehouseProjects> pickerTree(Session& s);
std::optional<ProjectRef> findProject(Database& db, int xmid);
// One detail value of a project (xmgcxx.nr of the key), empty when missing.
QString projectDetail(Database& db, int xmid, const QString& key);

// Deletes a project (administrator only, never the open one) after two confirmations: its rows in
// every listed data table and in xmb, xmsy, xmgcxx, xmqx, stbm and pay, in one transaction.
// Shows "该项工程已被删除" when done.
bool deleteProject(Session& s, int xmid);

} // namespace clgl
