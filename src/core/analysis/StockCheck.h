#pragma once

#include <QString>

#include <vector>

namespace clgl {

class Database;

// One way a stock row (or a department's holding) disagrees with the live documents.
struct StockDifference {
    int ssgc = 0;
    int ssck = 0;
    QString clid;
    QString clmc;
    QString what; // the column or rule: "jcsl", "kcsl", "dj", "返料", …
    double stored = 0;
    double expected = 0;
    QString text() const;
};

// Proves the stock of a database against its documents, reading only:
// - every counter of every stock row is the sum of its live lines (jcsl receipts, ccsl issues and the
//   components of issued mix materials by their ratio, fcsl returns likewise, dbrc and dbck confirmed
//   transfers in and out, thsl returns to suppliers, pysl and pksl the stored counts);
// - kcsl = jcsl − ccsl + fcsl + dbrc − dbck − thsl + pysl + pksl;
// - no stock and no counter below zero (pksl, the shortages, never above);
// - dj is the weighted average of the receipts and the transfers-in at their carried price (four
//   decimals), or what the rules leave there until the stock is next valued: the price of one of the
//   material's receipt lines, or 0;
// - no department has returned more of a material than it was issued.
// Empty when the database is true.
std::vector<StockDifference> checkStockRows(Database& db);

} // namespace clgl
