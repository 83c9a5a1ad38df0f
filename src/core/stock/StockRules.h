#pragma once

#include "documents/StatementCache.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace clgl {

class Database;
class Dialect;

// What a document line does to the stock row of its material. Every document kind changes stock
// rows through StockRules and nothing else writes `kc` quantities.
enum class StockEvent {
    Receipt,        // receipt line: kcsl and jcsl up; creates the row (dj, dw, pid from the line)
    Issue,          // issue line of an ordinary material: kcsl down, ccsl up
    MixIssue,       // a component of an issued mix material (quantity × ratio): no rounding
    Return,         // return-to-store line: kcsl and fcsl up; a missing row stays missing
    MixReturn,      // a component of a returned mix material
    TransferOut,    // transfer confirmed, sending side: kcsl down, dbck up
    TransferIn,     // transfer confirmed, receiving side: kcsl and dbrc up; creates the row (dj 0)
    SupplierReturn, // return-to-supplier line: kcsl down, thsl up
    CountSurplus,   // stocktaking above stock: kcsl and pysl up by the (positive) difference
    CountShortage,  // stocktaking below stock: kcsl and pksl change by the (negative) difference
};

struct StockMove {
    StockEvent event = StockEvent::Receipt;
    QString clid;
    double quantity = 0;
    // The voiding effect (a voided document or a line deleted during modification): the counter
    // and the stock change back by the quantity, nothing else changes and no row is created.
    bool reverse = false;
    // Values the event carries into the row (empty = leave the row's value).
    QString unit;                // dw
    std::optional<double> price; // dj (receipts)
    QVariant category;           // pid (receipts; a null variant writes NULL, invalid leaves it)
    QString name;                // clmc of a created row
    QString spec;                // gg of a created row
    // Receipts and priced transfers-in: what the line adds to the row's valuation sums (its amount; the
    // quantity counts too). A reversed move takes both back.
    std::optional<double> amount;
};

// One stock row as read under lock, followed by the changes applied in this transaction.
struct StockLevel {
    QString clid;
    bool exists = false;
    double kcsl = 0;
    QString clmc;
};

// A material these moves would take below zero: its stock as locked.
struct Shortfall {
    QString clid;
    QString name;
    double kcsl = 0;
};

// Quantities in stock rows are kept to six decimals.
double roundQuantity(double q);
// A quantity as the messages show it: 10, 2.5, 0.000001.
QString quantityText(double q);

// The stock rules of one project and warehouse, used inside the caller's transaction: lock the rows a
// document touches, check outgoing quantities against them and apply the document's moves by
// relative updates. Locks are held until the transaction ends.
//
// Every save, change and void locks the stock rows it touches before it changes any: all of them with
// one statement, in material-id order (then project and warehouse), so two transactions never wait for
// each other's rows in opposite orders. Rows a document creates are inserted after that, in its moves'
// order.
class StockRules {
public:
    StockRules(Database& db, int ssgc, int ssck);

    // Locks and reads the stock rows of these materials (those that exist), with one statement.
    void lock(const QStringList& clids);
    // The same for the rows of several projects and warehouses at once (a transfer's two sides).
    static void lockTogether(const std::vector<std::pair<StockRules*, QStringList>>& sets);
    // The locked row of a material after the moves applied so far; a material that was not locked
    // reads as missing.
    StockLevel level(const QString& clid) const;

    // Applies one move. Outgoing moves never check stock here: the caller checks first with
    // level() and refuses; see the refusal texts below.
    void apply(const StockMove& m);
    // Applies a document's moves in their order, after locking all their rows with one statement.
    void applyAll(const std::vector<StockMove>& moves);
    // The first material (in material-id order) whose locked stock these moves would take below zero
    // when applied together; a move whose row was not locked or does not exist counts for nothing. A
    // material whose stock the moves do not lower is never refused, whatever its stock.
    std::optional<Shortfall> shortfall(const std::vector<StockMove>& moves) const;
    // The change of kcsl a move makes (its sign, its reversal and its rounding).
    static double stockChange(const StockMove& m);

    int ssgc() const { return m_ssgc; }
    int ssck() const { return m_ssck; }

    // Sets every negative stock row of the project and warehouse to 0; returns how many changed.
    int clearNegative();

    // Refusal texts of outgoing documents.
    static QString noStockText(const QString& name);
    static QString shortText(const QString& name, double kcsl, bool supplierReturn = false);
    static QString zeroQuestion(const QString& name);
    // The refusal of a change that would leave stock below zero, in the kind's own words.
    static QString shortfallText(const Shortfall& f, bool supplierReturn = false);

private:
    void wantRows(const QStringList& clids, QStringList& wanted);
    // Creates the missing row; false when another seat created it meanwhile (then it is locked).
    bool create(const StockMove& m, double q);

    Database& m_db;
    int m_ssgc;
    int m_ssck;
    StatementCache m_sql;
    QHash<QString, StockLevel> m_levels;
};

// The sums valuation divides, per material of the stock rows it values: clid, q (quantity) and v (amount)
// of the live receipts and of the confirmed live transfers-in at the price they carried. With `scoped`
// the stock rows of one project and warehouse (binds :g and :k); otherwise of every stock row, with
// ssgc and ssck.
QString valuationSums(bool scoped);
// The average price a stock row's kept sums give (an SQL expression over kc's jjsl and jjje, to four
// decimals), NULL where either sum is 0 or missing.
QString keptAveragePrice(const Dialect& dialect);
// The average price of each of these materials in a project and warehouse, as valuation sets dj: the
// kept sums' amount over their quantity to four decimals; 0 where either sum is 0 or there is no row.
QHash<QString, double> averagePrices(Database& db, int ssgc, int ssck, const QStringList& clids);

} // namespace clgl
