#pragma once

#include "analysis/ResultTable.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace clgl {

struct Session;

// The five queries of the stock query window.
enum class StockQueryKind { All, Material, Zero, Quantity, Category };

struct StockQueryRequest {
    StockQueryKind kind = StockQueryKind::All;
    QString clid;            // Material: the picked material
    QString quantity;        // Quantity: the typed number
    std::optional<int> flbh; // Category: the chosen class (stfl.id)
};

// A stock row measured against the material's stock-level plan.
enum class StockColour { None, Red, Green, Yellow };
StockColour stockColour(double kcsl, double zdyj, double jhyj, double zxyj);

struct StockQueryResult {
    // Fields: clmc, dj, dw, gg, jcsl, ccsl, fcsl, dbrc, dbck, thsl, pysl, pksl, kcsl, kcje, clid (the zero
    // query puts kcsl right after dbck).
    ResultTable table;
    std::vector<StockColour> colours; // one per row
    double total = 0;                 // the sum of kcje
};

// The stock query of one window: the first query values the stock rows of the open project and
// warehouse, every query refreshes their amounts. Not found = the query's message was shown and the
// result is empty; refused = nothing ran.
class StockQuery {
public:
    explicit StockQuery(Session& s);
    std::optional<StockQueryResult> run(const StockQueryRequest& r);

    // What a query read when its rows were handed over one by one.
    struct Read {
        QStringList fields; // as in StockQueryResult
        qsizetype rows = 0;
        double total = 0; // the sum of kcje
    };
    using RowSink = std::function<void(const QStringList& fields, const QVariantList& row, StockColour colour)>;
    // The same query with its rows handed to `sink` as they are read, none of them kept (a large result is
    // written out as it is read); the sink runs no statement, the rows being still read. Refused = nothing
    // ran; no row = the query's message was shown.
    std::optional<Read> each(const StockQueryRequest& r, const RowSink& sink);
    bool valued() const { return m_valued; }

private:
    Session& m_s;
    bool m_valued = false;
};

// Sets dj of every stock row of the open project and warehouse to the average price its kept sums give
// (the live receipts' amount and the confirmed transfers-in at their carried price, over their quantity,
// four decimals; 0 when either sum is 0) and kcje = round(dj × kcsl, 2). It reads the stock rows only and
// writes only the rows that change.
void valueProjectStock(Session& s);
// kcje = round(dj × kcsl, 2) for every stock row of the open project and warehouse (rows already right are
// not written).
void refreshStockAmounts(Session& s);
// The same valuation over every stock row of the database (the administrator query): rows whose sums
// cannot be divided keep their values; kcje = kcsl × the average to four decimals. One statement over the
// stock rows, writing only the rows that change.
void valueAllStock(Session& s);

// Column captions of the stock result, by field.
QString stockCaption(const QString& field);

} // namespace clgl
