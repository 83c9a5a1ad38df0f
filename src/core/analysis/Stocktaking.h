#pragma once

#include "analysis/ResultTable.h"
#include "util/Numbers.h"

#include <QDate>
#include <QString>

#include <optional>

using namespace Qt::StringLiterals;

namespace clgl {

struct Session;

// The stocktaking grid: clmc, gg, dw, pysl, pksl (Null as 0), kcsl, clid of every stock row of the open
// project and warehouse. Empty when refused.
ResultTable stocktakingLines(Session& s);

struct CountOutcome {
    bool stored = false;
    QString lx;      // "盘赢" or "盘亏"
    double pqkc = 0; // stock before the count, as read under lock
    double diff = 0; // counted − before
    double kcsl = 0; // stock afterwards
};

// What a count accepts: a quantity on hand, 0 included, never below zero.
inline constexpr NumberRule kCountRule{true, true, 1e12};
inline const QString kBadCountText = u"请输入正确的盘点数量"_s;
// The refusal of a count of a material that has no stock row in the open project and warehouse.
QString noStockToCountText(const QString& clid);

// Stores one count of a material: reads its stock row under lock, writes the pd row and moves the
// stock to the counted quantity through the stock rules (the difference added to pysl or pksl), in one
// transaction. Refused (nothing written, the message shown) without the right, for a count that the
// number parser refuses (not a number, negative, not finite, out of range) and for a material without a
// stock row in the open project and warehouse.
std::optional<CountOutcome> storeCount(Session& s, const QString& clid, const QString& counted,
                                       const QString& note = {});
// Stores a remark on a material with a stock row: a pd row with the note and the stock before, nothing
// else.
bool storeCountNote(Session& s, const QString& clid, const QString& note);

// "负库存清零": asks, then sets every negative stock of the open project and warehouse to 0. Returns the
// rows changed (0 when there were none or the operator said No); writes no pd row.
int clearNegativeStock(Session& s);

// The count history of the open project and warehouse.
struct CountHistoryQuery {
    enum class By { Year, Month, Day, Material };
    By by = By::Day;
    QDate date;   // Year, Month, Day
    QString clid; // Material
};
// Refused (std::nullopt) after its message; an empty table when nothing matched by date.
std::optional<ResultTable> countHistory(Session& s, const CountHistoryQuery& q);

// "查询日期:" followed by the period the history query shows.
QString countHistoryPeriod(const CountHistoryQuery& q);

} // namespace clgl
