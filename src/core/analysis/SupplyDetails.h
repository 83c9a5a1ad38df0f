#pragma once

#include "analysis/ResultTable.h"

#include <QDate>
#include <QString>

#include <optional>

namespace clgl {

struct Session;

struct SupplyQuery {
    std::optional<int> gysid; // "指定供应商"
    bool supplierChosen = false;
    QString clid; // "指定材料"
    bool materialChosen = false;
    std::optional<std::pair<QDate, QDate>> period; // "查询时间段"
};

// The supply details: the receipt documents that have a line matching the query and, as credits, the
// returns to the supplier with a matching line, one row per document with an amount: gys, ondate, zje
// (paid + owed), yfje, qkje, czy, code (a return: its whole amount owed back, negative). The totals are the
// net balance; the receipts' owed amounts stay as stored.
struct SupplyResult {
    ResultTable table;
    double zje = 0, yfje = 0, qkje = 0; // "总金额:", "已付金额:", "应付金额:"
};
std::optional<SupplyResult> supplyDetails(Session& s, const SupplyQuery& q);
// The statement's work table for its printing: dz refilled on this connection with every line of each
// document the query finds (paid and owed on the document's first line only; a return's lines negative, its
// whole credit owed back on its first line). False when refused, after its message; dz is then left as it was.
bool fillSupplyStatement(Session& s, const SupplyQuery& q);
// Empties dz (the window closes).
void clearSupplyDetails(Session& s);
// The statement report of a query: "对帐单", or "对帐单副" for one supplier.
QString supplyReportName(const SupplyQuery& q);

// The debt list: the receipt documents not voided whose owed amount is not 0, with one condition; one row
// per document (its lines repeat the document's date, supplier, amounts and numbers), in date order.
struct DebtQuery {
    enum class By { All, Supplier, Code, SupplierCode, Date, Owed, Paid };
    By by = By::All;
    QString text;      // Code, SupplierCode, Owed, Paid: the typed text
    int gysid = 0;     // Supplier
    QDate date;        // Date
    bool notes = true; // the remark column (false: left empty, for a reader of the amounts only)
};
// Fields: ondate, supp, code, zje, yfje, qkje, ysdh, note (the first remark among its lines), gysid. Empty when the
// condition is missing or not a number.
ResultTable debtList(Session& s, const DebtQuery& q);

// "尚欠金额" as the window shows it for a debt and a payment (an empty payment counts as 0).
double remainingDebt(double owed, double payment);

struct PaymentOutcome {
    bool paid = false;
    double zje = 0, yfje = 0, qkje = 0; // the document afterwards
};
// Pays part or all of a receipt document's debt: the right "new" on "mifqk", a payment above 0 and not
// above the debt read under lock; lowers qkje and raises yfje on every line of the document in this
// project and warehouse and records the payment in zfmx, in one transaction; "支付成功" after commit.
PaymentOutcome payDebt(Session& s, const QString& code, const QString& payment, const QDate& date);

} // namespace clgl
