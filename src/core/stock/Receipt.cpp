#include "stock/Receipt.h"

#include "db/Database.h"
#include "session/Numbering.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "stock/StockRules.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

const QString kTable = u"materin"_s;

// A line as it is written: the cell texts resolved to values.
struct PreparedLine {
    ReceiptLine cells;
    double sl = 0;
    double sum1 = 0;
    double sum2 = 0;
};

SaveOutcome refuse(Session& s, const QString& text, int line = -1)
{
    s.prompt.info(text);
    SaveOutcome o;
    o.status = SaveOutcome::Status::Refused;
    o.message = text;
    o.failedLine = line;
    return o;
}

// Puts the catalogue material of a hand-typed line into it, creating a supplementary material (category
// -2, "补充材料") when the catalogue has none of that name and spec. False after the warning
// that the material numbers have run out.
bool resolveMaterial(Session& s, StatementCache& sql, PreparedLine& l)
{
    ReceiptLine& c = l.cells;
    QVariantMap b{{u"n"_s, c.name}, {u"mb"_s, s.project.mbid}};
    QString where = u"name = :n AND mbid = :mb"_s;
    if (!c.spec.isEmpty()) {
        where += u" AND spec = :sp"_s;
        b.insert(u"sp"_s, c.spec);
    }
    QSqlQuery& q = sql.exec(u"SELECT id, unit, spec, pid FROM materialx WHERE %1 ORDER BY pl"_s.arg(where), b);
    if (q.next()) {
        c.clid = q.value(0).toString();
        c.dw = q.value(1).toString();
        c.spec = q.value(2).toString();
        c.pid = q.value(3).toString();
        q.finish();
        return true;
    }
    q.finish();
    const std::optional<QString> id = newclbm(s);
    if (!id)
        return false;
    sql.exec(u"INSERT INTO materialx (id, name, pid, unit, mbid, price, spec) "
             "VALUES (:id, :n, '-2', :u, :mb, :p, :sp)"_s,
             {{u"id"_s, *id},
              {u"n"_s, c.name},
              {u"u"_s, c.dw},
              {u"mb"_s, s.project.mbid},
              {u"p"_s, l.sum1},
              {u"sp"_s, c.spec}});
    c.clid = *id;
    c.pid = u"-2"_s;
    return true;
}

struct BudgetLine {
    QString code;
    int ysh = -1;
};

// The first budget line of each material in the open project and warehouse.
QHash<QString, BudgetLine> budgetLines(Session& s, const QStringList& clids)
{
    QHash<QString, BudgetLine> out;
    for (int from = 0; from < clids.size(); from += 100) {
        QVariantMap b{{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
        const QString list = bindList(u"c"_s, clids.mid(from, 100), b);
        for (const Row& r : s.db.rows(u"SELECT clid, code, ysh FROM materys WHERE ssgc = :g AND ssck = :k "
                                      "AND clid IN (%1) ORDER BY clid, code, ysh"_s.arg(list),
                                      b)) {
            const QString clid = r.value(u"clid"_s).toString();
            if (!out.contains(clid)) {
                const QVariant ysh = r.value(u"ysh"_s);
                out.insert(clid, {r.value(u"code"_s).toString(), ysh.isNull() ? -1 : ysh.toInt()});
            }
        }
    }
    return out;
}

// Catalogue prices of the template's materials.
QHash<QString, QVariant> catalogueprices(Session& s, const QStringList& clids)
{
    QHash<QString, QVariant> out;
    for (int from = 0; from < clids.size(); from += 100) {
        QVariantMap b{{u"mb"_s, s.project.mbid}};
        const QString list = bindList(u"c"_s, clids.mid(from, 100), b);
        for (const Row& r :
             s.db.rows(u"SELECT id, price FROM materialx WHERE mbid = :mb AND id IN (%1)"_s.arg(list), b))
            out.insert(r.value(u"id"_s).toString(), r.value(u"price"_s));
    }
    return out;
}

} // namespace

double receiptLineAmount(const QString& sl, const QString& sum1)
{
    return roundQuantity(cellNumber(sl).value_or(0) * cellNumber(sum1).value_or(0));
}

QString convertedQuantity(const QString& sl, const QString& hsdw, const QString& hsxs)
{
    if (hsdw.trimmed().isEmpty() || hsxs.trimmed().isEmpty())
        return {};
    return QString::number(roundQuantity(cellNumber(sl).value_or(0) * cellNumber(hsxs).value_or(0)), 'g', 15);
}

ReceiptTotals receiptTotals(const std::vector<ReceiptLine>& lines, const QString& yfje)
{
    ReceiptTotals t;
    double sum = 0;
    for (const ReceiptLine& l : lines) {
        if (!l.name.trimmed().isEmpty())
            sum += receiptLineAmount(l.sl, l.sum1);
    }
    t.zje = roundMoney(sum);
    t.yfje = cellNumber(yfje).value_or(0);
    t.qkje = roundMoney(t.zje - t.yfje);
    return t;
}

SaveOutcome saveReceipt(Session& s, const Receipt& r)
{
    if (checkqx(s, u"mifrkd"_s, u"new"_s) == 0) {
        SaveOutcome o;
        o.status = SaveOutcome::Status::Refused;
        o.message = kNoRightMessage;
        return o;
    }
    const ReceiptHeader& h = r.header;

    // Every check before the first write.
    std::vector<PreparedLine> lines;
    for (int i = 0; i < int(r.lines.size()); ++i) {
        const ReceiptLine& c = r.lines[size_t(i)];
        if (c.name.trimmed().isEmpty())
            continue;
        const std::optional<double> q = cellNumber(c.sl);
        if (!q || *q == 0)
            return refuse(s, u"请录入材料数量!"_s, i);
        if (h.supp.trimmed().isEmpty())
            return refuse(s, u"请选择供应商!"_s, i);
        if (!h.ondate.isValid())
            return refuse(s, u"请录入入库时间!"_s, i);
        PreparedLine l;
        l.cells = c;
        l.cells.name = c.name.trimmed();
        l.cells.spec = c.spec.trimmed();
        l.cells.dw = c.dw.trimmed();
        l.cells.clid = c.clid.trimmed();
        l.cells.hsdw = c.hsdw.trimmed();
        l.cells.hsxs = c.hsxs.trimmed();
        l.cells.note = c.note.trimmed();
        l.sl = *q;
        l.sum1 = cellNumber(c.sum1).value_or(0);
        l.sum2 = receiptLineAmount(c.sl, c.sum1);
        lines.push_back(std::move(l));
    }
    if (lines.empty())
        return {};
    const ReceiptTotals totals = receiptTotals(r.lines, h.yfje);

    SaveOutcome out;
    {
        Transaction tx(s.db);
        StatementCache sql(s.db);
        lockDocumentNumbering(s);
        const DocNumber n = drawDocNumber(s, kTable);
        if (!n.ok()) {
            SaveOutcome o;
            o.status = SaveOutcome::Status::Refused;
            o.message = u"数据溢出!"_s;
            return o;
        }

        // Hand-typed materials: one seat at a time draws new catalogue ids.
        bool handTyped = false;
        for (const PreparedLine& l : lines)
            handTyped = handTyped || l.cells.clid.isEmpty();
        if (handTyped) {
            s.db.exec(u"SELECT mbid FROM mbfile ORDER BY mbid"_s + s.db.dialect().forUpdate());
            for (PreparedLine& l : lines) {
                if (l.cells.clid.isEmpty() && !resolveMaterial(s, sql, l)) {
                    SaveOutcome o;
                    o.status = SaveOutcome::Status::Refused;
                    o.message = u"数据溢出"_s;
                    return o;
                }
            }
        }

        QStringList clids;
        for (const PreparedLine& l : lines)
            clids << l.cells.clid;
        StockRules stock(s.db, s.project.ssgc, s.project.ssck);
        stock.lock(clids);
        const QHash<QString, BudgetLine> budget = budgetLines(s, clids);
        QHash<QString, QVariant> prices = catalogueprices(s, clids);

        const QVariant ondate = s.db.dialect().dateValue(h.ondate);
        const QVariant djdate = s.db.dialect().dateValue(s.clock.today());
        const Dialect& dl = s.db.dialect();
        static const QStringList columns = {u"code"_s,  u"clh"_s,  u"xh"_s,     u"ondate"_s, u"name"_s,   u"spec"_s,
                                            u"dw"_s,    u"sl"_s,   u"clid"_s,   u"note"_s,   u"writer"_s, u"ssgc"_s,
                                            u"ssck"_s,  u"zf"_s,   u"djdate"_s, u"sum1"_s,   u"sum2"_s,   u"supp"_s,
                                            u"gysid"_s, u"fp"_s,   u"zp"_s,     u"ysdh"_s,   u"zje"_s,    u"yfje"_s,
                                            u"qkje"_s,  u"hsdw"_s, u"hsxs"_s,   u"hssl"_s};
        std::vector<QVariantList> rows;
        std::vector<StockMove> moves;
        int clh = 0;
        for (const PreparedLine& l : lines) {
            const ReceiptLine& c = l.cells;
            const QString hssl = c.hssl.trimmed().isEmpty() ? convertedQuantity(c.sl, c.hsdw, c.hsxs) : c.hssl;
            rows.push_back({n.docNo,
                            ++clh,
                            n.seqNo,
                            ondate,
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
                            l.sum1,
                            l.sum2,
                            h.supp.trimmed(),
                            intOrNull(h.gysid),
                            h.fp.trimmed(),
                            h.zp.trimmed(),
                            h.ysdh.trimmed().toUpper(),
                            totals.zje,
                            totals.yfje,
                            totals.qkje,
                            c.hsdw,
                            numberOrNull(c.hsxs),
                            cellNumber(hssl).value_or(0)});

            StockMove m;
            m.event = StockEvent::Receipt;
            m.clid = c.clid;
            m.quantity = l.sl;
            m.unit = c.dw;
            m.price = l.sum1;
            m.category = c.pid.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(c.pid);
            m.name = c.name;
            m.spec = c.spec;
            moves.push_back(m);

            const auto b = budget.constFind(c.clid);
            if (b != budget.cend()) {
                sql.exec(u"UPDATE materys SET dhsl = %1, sysl = %2 WHERE clid = :c AND ssgc = :g AND "
                         "ssck = :k AND code = :code AND COALESCE(ysh, -1) = :ysh"_s.arg(
                             dl.roundTo(u"COALESCE(dhsl, 0) + :q"_s, 6), dl.roundTo(u"COALESCE(sysl, 0) - :q2"_s, 6)),
                         {{u"q"_s, l.sl},
                          {u"q2"_s, l.sl},
                          {u"c"_s, c.clid},
                          {u"g"_s, s.project.ssgc},
                          {u"k"_s, s.project.ssck},
                          {u"code"_s, b->code},
                          {u"ysh"_s, b->ysh}});
            }

            // The catalogue price follows the price just paid (a row already at that price is left alone).
            const double price = roundQuantity(l.sum1);
            const QVariant old = prices.value(c.clid);
            if (old.isNull() || old.toDouble() != price) {
                sql.exec(u"UPDATE materialx SET price = :p WHERE id = :id AND mbid = :mb"_s,
                         {{u"p"_s, price}, {u"id"_s, c.clid}, {u"mb"_s, s.project.mbid}});
                prices.insert(c.clid, price);
            }
        }
        insertRows(sql, kTable, columns, rows);
        stock.applyAll(moves);
        tx.commit();
        out.status = SaveOutcome::Status::Saved;
        out.code = n.docNo;
        out.lines = clh;
    }
    out.print = s.prompt.ask(u"是否打印本单"_s);
    return out;
}

} // namespace clgl
