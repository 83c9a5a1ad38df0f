#include "stock/SupplierReturn.h"

#include "db/Database.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "stock/LineChecks.h"
#include "stock/StockRules.h"
#include "util/Numbers.h"

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

const QString kTable = u"materth"_s;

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
    return roundMoney(numberValue(thsl, kQuantityRule).value_or(0) * numberValue(thdj, kPriceRule).value_or(0));
}

SaveOutcome saveSupplierReturn(Session& s, const SupplierReturn& doc)
{
    if (checkqx(s, u"mifth"_s, u"new"_s) == 0) {
        SaveOutcome o;
        o.status = SaveOutcome::Status::Refused;
        o.message = kNoRightMessage;
        return o;
    }
    std::vector<PreparedLine> lines;
    QStringList clids;
    for (int i = 0; i < int(doc.lines.size()); ++i) {
        const SupplierReturnLine& c = doc.lines[size_t(i)];
        if (c.name.trimmed().isEmpty())
            continue;
        const std::optional<double> q = numberValue(c.thsl, kQuantityRule);
        if (!q)
            return refusedSave(s, u"请输入退货数量!"_s, i);
        const std::optional<double> price =
            c.thdj.trimmed().isEmpty() ? std::optional<double>(0) : numberValue(c.thdj, kPriceRule);
        if (!price)
            return refusedSave(s, u"请输入退货单价!"_s, i);
        bool idOk = false;
        const int gysid = c.gys.trimmed().toInt(&idOk);
        if (!idOk || c.supp.trimmed().isEmpty())
            return refusedSave(s, u"请选择要退货的供应商!"_s, i);
        const std::optional<QDate> d = cellDate(c.thsj);
        if (!d)
            return refusedSave(s, u"请录入退货时间!"_s, i);
        PreparedLine l{.index = i, .cells = c, .sl = *q, .price = *price, .gysid = gysid, .ondate = *d};
        l.cells.name = c.name.trimmed();
        l.cells.clid = c.clid.trimmed();
        lines.push_back(l);
        clids << l.cells.clid;
    }
    if (lines.empty())
        return {};

    SaveOutcome out;
    {
        Transaction tx(s.db);
        StockRules stock(s.db, s.project.ssgc, s.project.ssck);
        stock.lock(clids);
        // Each line against the locked stock, earlier lines of the same material counted.
        QHash<QString, double> taken;
        for (const PreparedLine& l : lines) {
            const StockLevel level = stock.level(l.cells.clid);
            if (!level.exists)
                return refusedSave(s, StockRules::noStockText(l.cells.name), l.index);
            const double left = level.kcsl - taken.value(l.cells.clid);
            if (roundQuantity(left - l.sl) < 0)
                return refusedSave(s, StockRules::shortText(l.cells.name, left, true), l.index);
            taken[l.cells.clid] += l.sl;
        }
        const DocNumber n = drawDocNumber(s, kTable);
        if (!n.ok()) {
            SaveOutcome o;
            o.status = SaveOutcome::Status::Refused;
            o.message = u"数据溢出!"_s;
            return o;
        }
        static const QStringList columns = {u"code"_s,   u"thh"_s,  u"xh"_s,   u"ondate"_s, u"name"_s,
                                            u"spec"_s,   u"dw"_s,   u"sl"_s,   u"clid"_s,   u"note"_s,
                                            u"writer"_s, u"ssgc"_s, u"ssck"_s, u"zf"_s,     u"djdate"_s,
                                            u"thdj"_s,   u"thje"_s, u"supp"_s, u"gysid"_s,  u"thyy"_s};
        const QVariant djdate = s.db.dialect().dateValue(s.clock.today());
        std::vector<QVariantList> rows;
        std::vector<StockMove> moves;
        int thh = 0;
        for (const PreparedLine& l : lines) {
            const SupplierReturnLine& c = l.cells;
            rows.push_back({n.docNo,
                            ++thh,
                            n.seqNo,
                            s.db.dialect().dateValue(l.ondate),
                            c.name,
                            c.spec,
                            c.dw,
                            l.sl,
                            c.clid,
                            c.note,
                            s.zh,
                            s.project.ssgc,
                            s.project.ssck,
                            0,
                            djdate,
                            l.price,
                            roundMoney(l.sl * l.price),
                            c.supp.trimmed(),
                            l.gysid,
                            c.thyy});
            moves.push_back({.event = StockEvent::SupplierReturn, .clid = c.clid, .quantity = l.sl, .unit = c.dw});
        }
        StatementCache sql(s.db);
        insertRows(sql, kTable, columns, rows);
        stock.applyAll(moves);
        tx.commit();
        out.status = SaveOutcome::Status::Saved;
        out.code = n.docNo;
        out.lines = thh;
    }
    out.print = s.prompt.ask(u"是否打印本单"_s);
    return out;
}

} // namespace clgl
