#pragma once

#include "../stock/StockFixture.h"
#include "stock/StockRules.h"

#include <QDate>
#include <QVariantMap>

namespace clgl::test {

// The stock fixture with helpers that write document lines and plans directly, for the document kinds
// the analyses read but whose windows live elsewhere.
class AnalysisTest : public StockTest {
protected:
    // Inserts one line into a stock document table; code, ondate, name, dw, ssgc, ssck and zf default
    // to the open project, the fixture's day and the material's catalogue row.
    // Receipt and transfer lines also set the stock rows' valuation sums, as a save keeps them.
    void addLine(const QString& table, const QString& clid, double sl, QVariantMap more = {});
    // Sets every stock row's valuation sums anew from the documents, after lines changed directly.
    void resumValuation();
    // Applies one move to the stock row of a material in a project and warehouse.
    void move(StockEvent e, const QString& clid, double q, int ssgc = 1, int ssck = 1);
    void addPlan(const QString& clid, double zdyj, double jhyj, double zxyj);
    // A second warehouse (id ckid) serving project 1.
    void addWarehouse(int ckid, const QString& name);
    QDate day(int d) const { return QDate(2026, 8, d); }
};

} // namespace clgl::test
