#pragma once

#include "analysis/AdminQuery.h"
#include "analysis/MonthlyUsage.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace clgl {

struct Session;

// The figures behind the charts of the analysis windows, each read through the analysis of its window.

// Monthly usage, month by month over the query's period (at most 24 months, from its first month): the
// usage summary of each month. For one material its received and issued quantities; for a class or the
// whole project the received amounts and the issued quantities valued at each material's average price.
struct UsageMonth {
    QDate month;
    double received = 0;
    double issued = 0;
};
constexpr int kMaxChartMonths = 24;
std::optional<std::vector<UsageMonth>> usageByMonth(Session& s, UsageQuery q);

// The stock of a material after each day of its ledger (every movement that is not voided, counts
// included), in date order: the last point is the stock row's quantity.
struct StockPoint {
    QDate day;
    double stock = 0;
};
std::optional<std::vector<StockPoint>> stockOverTime(Session& s, const QString& clid);

// The stock value of each project (the administrator query's stock list of each project, summed).
struct ProjectValue {
    QString project;
    double value = 0;
};
std::optional<std::vector<ProjectValue>> stockValueByProject(Session& s);

} // namespace clgl
