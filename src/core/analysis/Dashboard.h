#pragma once

#include "analysis/AnalysisAccess.h"
#include "analysis/StockQuery.h"
#include "plans/StockLevels.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace clgl {

using namespace Qt::StringLiterals;

struct Session;

// "工程概览": the open project and warehouse at a glance. Each part is read through the analysis whose
// window lists its rows, and only when the operator may open that window (nullopt otherwise, without a
// message): the same figures as the windows.
struct DashboardSlice {
    QString label;
    double value = 0;
};
struct DashboardMonth {
    QDate month;         // the first day
    double receipts = 0; // the amounts of the receipts of the month, not voided
    double issues = 0;   // the amounts of the issues of the month (quantity × price), not voided
};
struct DashboardBudgetLine {
    QString label;                                  // name and 规格
    double planned = 0, purchased = 0, arrived = 0; // quantities
    double amount = 0;                              // the planned amount, by which the lines are chosen
};
struct DashboardWarning {
    QString name, spec, unit;
    double kcsl = 0;
    StockColour colour = StockColour::None;
};
struct Dashboard {
    std::optional<std::vector<DashboardSlice>> stockByCategory; // the stock query's amounts by material class
    double stockValue = 0;                                      // the stock query's total
    std::optional<std::vector<DashboardMonth>> months;          // the twelve months up to today's
    std::optional<std::vector<DashboardBudgetLine>> budget;     // the largest budget lines
    std::optional<std::vector<DashboardSlice>> owed;            // suppliers owed most
    std::optional<std::vector<DashboardWarning>> warnings;      // stock rows beyond their stock-level plan
    std::optional<std::vector<DashboardSlice>> rentalOut;       // rental quantities not yet returned, by material
};

// How many rows the budget, supplier and rental parts keep (the largest).
constexpr int kDashboardTop = 8;

Dashboard projectDashboard(Session& s);

// The command key of the window behind each part, for opening it from the part.
namespace dashboard {
inline const QString& kStock = keys::kStockQuery;
inline const QString& kMonths = keys::kUsage;
inline const QString kBudget = u"mifyscx"_s;
inline const QString& kOwed = keys::kDebts;
inline const QString& kLevels = kStockLevelKey;
inline const QString kRental = u"mifczl"_s;
} // namespace dashboard

} // namespace clgl
