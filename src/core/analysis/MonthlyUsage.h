#pragma once

#include "analysis/ResultTable.h"

#include <QDate>
#include <QString>

#include <optional>

namespace clgl {

struct Session;

struct UsageQuery {
    enum class Mode { All, Category, Material };
    Mode mode = Mode::All;
    QDate from, to;
    std::optional<int> flbh; // Category
    QString clid;            // Material
};

// The usage summary: every material's movements in the period summed by one statement, in name order. The
// total row sums the quantities and amounts; its average price stays empty. Refused (std::nullopt) after its
// message.
struct UsageResult {
    ResultTable table;  // clmc, spec, dw, rksl, rkje, pjdj, cksl, fksl, drsl, dcsl, pysl, pksl, thsl, dykc, clid
    QVariantList total; // the "合计" row, one value per field (clmc "合计", text fields empty)
};
std::optional<UsageResult> monthlyUsage(Session& s, const UsageQuery& q);
// The summary's work table for its printing ("明细单"): clmx refilled on this connection with the rows of the
// query. False when refused, after its message; clmx is then left as it was.
bool fillUsageTable(Session& s, const UsageQuery& q);

// The seven movement kinds of the detail view.
enum class UsageKind { Receipts, Issues, Returns, SupplierReturns, TransfersOut, TransfersIn, Counts };
QString usageKindName(UsageKind k);
// The documents of one movement kind of a material in the period, with the captions of their fields.
struct UsageDetail {
    QStringList captions;
    ResultTable table;
};
UsageDetail usageDetail(Session& s, UsageKind kind, const QString& clid, const QDate& from, const QDate& to);

// Captions of the summary fields.
QStringList usageCaptions();

} // namespace clgl
