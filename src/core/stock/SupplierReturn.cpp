/*
 * Validates and saves a return of material to suppliers. saveSupplierReturn first checks the
 * writer's right. It then turns each named cell line into a PreparedLine holding the parsed
 * quantity, price, supplier id and date, and it refuses at the first bad cell. Only after every
 * line passes does it open the writer's transaction, lock the stock rows of the listed materials,
 * check each line against them, and write the lines with their stock moves. supplierReturnAmount
 * computes quantity × price from the raw cells, counting an unparsable cell as 0.
 */
#include "stock/SupplierReturn.h"

#include "db/Database.h"
#include "documents/DocumentWriter.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "stock/LineChecks.h"
#include "stock/StockRules.h"
#include "util/Numbers.h"

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

const QString kTable = u"materth"_s;

// A line that passed every cell check. `index` is its row in doc.lines, so a later refusal points
// at the right row even though blank rows were skipped. `cells` holds the trimmed name and clid.
struct PreparedLine {
    int index = 0;
    SupplierReturnLine cells;
    double sl = 0;
    double price = 0;
    int gysid = 0;
    QDate ondate;
};

} // namespace

double supplierReturnAmount(const QString& thsl, const QString& thdj)
{
    // A bad quantity or price counts as 0 here instead of refusing. Under kQuantityRule a quantity
    // of "0" also counts as 0. For example, thsl "3" with thdj "" gives lineAmount(3, 0).
    return lineAmount(numberValue(thsl, kQuantityRule).value_or(0), numberValue(thdj, kPriceRule).value_or(0));
}

SaveOutcome saveSupplierReturn(Session& s, const SupplierReturn& doc)
{
    DocumentWriter w(s, {kTable, u"thh"_s, u"mifth"_s}, {u"thdj"_s, u"thje"_s, u"supp"_s, u"gysid"_s, u"thyy"_s});
    if (!w.allowed())
        return w.noRight();
    std::vector<PreparedLine> lines;
    QStringList clids;
    for (int i = 0; i < int(doc.lines.size()); ++i) {
        const SupplierReturnLine& c = doc.lines[size_t(i)];
        // Rows without a name are skipped, not refused, and none of their other cells are checked.
        if (c.name.trimmed().isEmpty())
            continue;
        const std::optional<double> q = numberValue(c.thsl, kQuantityRule);
        if (!q)
            return refuseSave(s, u"请输入退货数量!"_s, i);
        // An empty price cell is a price of 0. A non-empty one must parse under kPriceRule, so
        // "abc" refuses while "" does not.
        const std::optional<double> price =
            c.thdj.trimmed().isEmpty() ? std::optional<double>(0) : numberValue(c.thdj, kPriceRule);
        if (!price)
            return refuseSave(s, u"请输入退货单价!"_s, i);
        bool idOk = false;
        const int gysid = c.gys.trimmed().toInt(&idOk);
        // The supplier id must parse as an int, and the supplier name must also be present.
        if (!idOk || c.supp.trimmed().isEmpty())
            return refuseSave(s, u"请选择要退货的供应商!"_s, i);
        const std::optional<QDate> d = cellDate(c.thsj);
        if (!d)
            return refuseSave(s, u"请录入退货时间!"_s, i);
        PreparedLine l{.index = i, .cells = c, .sl = *q, .price = *price, .gysid = gysid, .ondate = *d};
        l.cells.name = c.name.trimmed();
        l.cells.clid = c.clid.trimmed();
        lines.push_back(l);
        clids << l.cells.clid;
    }
    // With no named lines, nothing is written and no transaction is opened.
    if (lines.empty())
        return {};

    w.begin();
    // Locking before reading the levels means the checks below see rows that no other writer can
    // change until the transaction ends.
    w.stock().lock(clids);
    // Each line against the locked stock, earlier lines of the same material counted.
    QHash<QString, double> taken;
    for (const PreparedLine& l : lines) {
        const StockLevel level = w.stock().level(l.cells.clid);
        if (!level.exists)
            return refuseSave(s, StockRules::noStockText(l.cells.name), l.index);
        // `taken` holds what earlier lines of the same clid already used. With stock 10 and lines
        // of 6 and 5, the second line sees a left of 4 and is refused.
        const double left = level.kcsl - taken.value(l.cells.clid);
        // Only a negative result refuses, so returning exactly the remaining stock passes.
        if (roundQuantity(left - l.sl) < 0)
            return refuseSave(s, StockRules::shortText(l.cells.name, left, true), l.index);
        taken[l.cells.clid] += l.sl;
    }
    for (const PreparedLine& l : lines) {
        const SupplierReturnLine& c = l.cells;
        w.addLine({.name = c.name,
                   .spec = c.spec,
                   .dw = c.dw,
                   .sl = l.sl,
                   .clid = c.clid,
                   .note = c.note,
                   .ondate = l.ondate},
                  {l.price, lineAmount(l.sl, l.price), c.supp.trimmed(), l.gysid, c.thyy});
        // Each saved line is paired with its own SupplierReturn stock move, in line order.
        w.move({.event = StockEvent::SupplierReturn, .clid = c.clid, .quantity = l.sl, .unit = c.dw});
    }
    return w.finish();
}

} // namespace clgl
