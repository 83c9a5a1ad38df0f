#pragma once

#include "analysis/ResultTable.h"
#include "projects/Projects.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace clgl {

struct Session;

// A node of the administrator tree: the root, a warehouse, or a project under one warehouse (a project
// that uses two warehouses has a node under each, keyed by both ids).
struct AdminNode {
    enum class Kind { Root, Warehouse, Project };
    Kind kind = Kind::Root;
    int ckid = 0;
    int xmid = 0;
    QString text;
};

enum class AdminList {
    Stock,
    Receipts,
    Issues,
    Returns,
    SupplierReturns,
    TransfersOut,
    TransfersIn,
    InUnconfirmed,
    OutUnconfirmed,
    InRejected,
    OutRejected,
};

struct AdminResult {
    QString heading; // the node's text followed by the list's title
    QStringList captions;
    ResultTable table;
    QStringList numeric; // fields shown right-aligned
};

// The administrator query of one window: the first list values every stock row of the database.
class AdminQuery {
public:
    explicit AdminQuery(Session& s);

    // Every warehouse with the projects it serves.
    std::vector<WarehouseProjects> tree();
    // The list of a node; nothing for the root or without the right.
    std::optional<AdminResult> list(const AdminNode& node, AdminList which);
    bool valued() const { return m_valued; }

private:
    Session& m_s;
    bool m_valued = false;
};

QString adminListTitle(AdminList l, bool warehouseNode);

} // namespace clgl
