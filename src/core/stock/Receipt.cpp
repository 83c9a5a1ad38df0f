/*
 * Saves a receipt, which brings material into stock, and computes its amounts. Every line is
 * parsed and checked, and catalogue facts for picked materials are read, before the transaction
 * begins. Inside the DocumentWriter transaction, hand-typed materials are matched to the catalogue
 * or added to it and the stock rows are locked. Each line is then written with its stock move, its
 * first budget line's received and remaining quantities, and the catalogue price. receiptAmount,
 * convertedQuantity and receiptTotals are public, so other callers compute line amounts and totals
 * the same way as the save. An opening-stock receipt needs no supplier and owes nothing.
 */
#include "stock/Receipt.h"

#include "db/Database.h"
#include "documents/DocumentWriter.h"
#include "session/Numbering.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "stock/StockRules.h"
#include "util/Numbers.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

const QString kTable = u"materin"_s;
const QString kBadPriceText = u"请正确输入单价!"_s;
const QString kBadPaidText = u"请正确输入已付金额!"_s;

// A line as it is written: the cell texts resolved to values.
struct PreparedLine {
    ReceiptLine cells;
    double sl = 0;
    double sum1 = 0;
    double sum2 = 0;
};

// Puts the catalogue material of a hand-typed line into it, creating a supplementary material (category
// -2, "补充材料") when the catalogue has none of that name and spec. False after the warning
// that the material numbers have run out.
bool resolveMaterial(Session& s, StatementCache& sql, PreparedLine& l)
{
    ReceiptLine& c = l.cells;
    QVariantMap b{{u"n"_s, c.name}, {u"mb"_s, s.project.mbid}};
    // Matched by name and template, and by spec only when a spec was typed. With several matches,
    // the first by pl wins and its unit, spec and category replace the typed ones.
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
        // finish releases the statement held by the cache before it is used again for the insert.
        q.finish();
        return true;
    }
    q.finish();
    const std::optional<QString> id = newclbm(s);
    // With no new material number, the caller ends the save as an overflow.
    if (!id)
        return false;
    // The new material gets category '-2', the typed unit and spec, and the line's price as its
    // catalogue price.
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
            // Rows come ordered by clid, code and ysh, so the lowest code and ysh win. A null ysh
            // is stored as -1 to match COALESCE(ysh, -1) in the update.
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

// What the catalogue and the budget hold for the lines' materials, read before the save's transaction.
struct CatalogueFacts {
    QHash<QString, BudgetLine> budget;
    QHash<QString, QVariant> prices;
};

// A line that names its material must name one of the project's template; its empty name, spec, unit and
// category are taken from the catalogue, with the material's price and first budget line in the same read.
// The refusal text, or empty.
QString fillFromCatalogue(Session& s, std::vector<PreparedLine>& lines, CatalogueFacts& facts)
{
    QStringList clids;
    for (const PreparedLine& l : lines) {
        if (!l.cells.clid.isEmpty())
            clids << l.cells.clid;
    }
    // With no picked material nothing is read; hand-typed lines get their facts after they are
    // resolved.
    if (clids.isEmpty())
        return {};
    QHash<QString, Row> known;
    // This correlated subquery picks the same first budget line as budgetLines, once for the code
    // and once for ysh.
    const QString firstBudget = u"(SELECT y.%1 FROM materys y WHERE y.ssgc = :g AND y.ssck = :k AND y.clid = m.id "
                                "ORDER BY y.code, y.ysh LIMIT 1)"_s;
    for (int from = 0; from < clids.size(); from += 100) {
        QVariantMap b{{u"mb"_s, s.project.mbid}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
        const QString list = bindList(u"c"_s, clids.mid(from, 100), b);
        for (const Row& r : s.db.rows(u"SELECT m.id, m.name, m.spec, m.unit, m.pid, m.price, %1 AS ycode, "
                                      "%2 AS yysh FROM materialx m WHERE m.mbid = :mb AND m.id IN (%3)"_s.arg(
                                          firstBudget.arg(u"code"_s), firstBudget.arg(u"ysh"_s), list),
                                      b)) {
            const QString id = r.value(u"id"_s).toString();
            known.insert(id, r);
            facts.prices.insert(id, r.value(u"price"_s));
            if (const QVariant code = r.value(u"ycode"_s); !code.isNull()) {
                const QVariant ysh = r.value(u"yysh"_s);
                facts.budget.insert(id, {code.toString(), ysh.isNull() ? -1 : ysh.toInt()});
            }
        }
    }
    for (PreparedLine& l : lines) {
        ReceiptLine& c = l.cells;
        if (c.clid.isEmpty())
            continue;
        const auto it = known.constFind(c.clid);
        // A picked id outside the project's template refuses the save with that id.
        if (it == known.cend())
            return unknownMaterialText(c.clid);
        // Only empty cells are filled, so the operator's typed spec, unit or category is kept.
        auto fill = [&](QString& cell, const char16_t* column) {
            if (cell.isEmpty())
                cell = it->value(QString::fromUtf16(column)).toString().trimmed();
        };
        fill(c.spec, u"spec");
        fill(c.dw, u"unit");
        fill(c.pid, u"pid");
    }
    return {};
}

constexpr LineField<ReceiptLine> kFields[] = {
    {u"材料名称", u"name", EntryKind::Picker, 150, &ReceiptLine::name},
    {u"材料规格", u"spec", EntryKind::Typed, 100, &ReceiptLine::spec},
    {u"数量", u"sl", EntryKind::Digits, 80, &ReceiptLine::sl, Shown::Quantity},
    {u"记账单位", u"dw", EntryKind::Typed, 70, &ReceiptLine::dw},
    {u"换算单位", u"hsdw", EntryKind::DropDown, 70, &ReceiptLine::hsdw},
    {u"换算系数", u"hsxs", EntryKind::DropDown, 70, &ReceiptLine::hsxs},
    {u"换算后数量", u"hssl", EntryKind::Hidden, 90, &ReceiptLine::hssl},
    {u"单价(元)", u"sum1", EntryKind::Digits, 80, &ReceiptLine::sum1, Shown::Money},
    {u"小计(元)", u"sum2", EntryKind::Computed, 90, nullptr, Shown::Money},
    {u"备注", u"note", EntryKind::Typed, 120, &ReceiptLine::note},
    {u"材料ID", u"clid", EntryKind::Hidden, 90, &ReceiptLine::clid},
    {u"", u"pid", EntryKind::Hidden, 90, &ReceiptLine::pid},
};

} // namespace

LineFields<ReceiptLine> receiptFields()
{
    return kFields;
}

double receiptAmount(double sl, double sum1)
{
    return lineAmount(sl, sum1);
}

double receiptLineAmount(const QString& sl, const QString& sum1)
{
    return receiptAmount(cellNumber(sl).value_or(0), cellNumber(sum1).value_or(0));
}

QString convertedQuantity(const QString& sl, const QString& hsdw, const QString& hsxs)
{
    // Empty when the unit or the factor is missing. Otherwise, for example, sl "12" with factor
    // "0.5" gives "6", printed with up to 15 significant digits.
    if (hsdw.trimmed().isEmpty() || hsxs.trimmed().isEmpty())
        return {};
    return QString::number(roundQuantity(cellNumber(sl).value_or(0) * cellNumber(hsxs).value_or(0)), 'g', 15);
}

ReceiptTotals receiptTotals(const std::vector<ReceiptLine>& lines, const QString& yfje)
{
    ReceiptTotals t;
    double sum = 0;
    for (const ReceiptLine& l : lines) {
        // Only named lines count, the same rule the save uses to skip blank lines.
        if (!l.name.trimmed().isEmpty())
            sum += receiptLineAmount(l.sl, l.sum1);
    }
    t.zje = roundMoney(sum);
    t.yfje = cellNumber(yfje).value_or(0);
    // What is owed is the rounded total minus what was paid; for example, 1234.5 − 1000 = 234.5.
    // Paid text that cannot be read counts as 0.
    t.qkje = roundMoney(t.zje - t.yfje);
    return t;
}

SaveOutcome saveReceipt(Session& s, const Receipt& r)
{
    // The extra columns are in the same order as the second group passed to addLine below.
    DocumentWriter w(s, {kTable, u"clh"_s, u"mifrkd"_s},
                     {u"sum1"_s, u"sum2"_s, u"supp"_s, u"gysid"_s, u"fp"_s, u"zp"_s, u"ysdh"_s, u"zje"_s, u"yfje"_s,
                      u"qkje"_s, u"hsdw"_s, u"hsxs"_s, u"hssl"_s, u"rklx"_s});
    if (!w.allowed())
        return w.noRight();
    const ReceiptHeader& h = r.header;
    const bool opening = h.rklx == kOpeningStock;

    // Every check before the first write.
    std::vector<PreparedLine> lines;
    for (int i = 0; i < int(r.lines.size()); ++i) {
        const ReceiptLine& c = r.lines[size_t(i)];
        if (c.name.trimmed().isEmpty())
            continue;
        const std::optional<double> q = numberValue(c.sl, kQuantityRule);
        if (!q)
            return refuseSave(s, u"请录入材料数量!"_s, i);
        // The supplier and date are checked only at a named line, so the refusal points at the
        // first named row.
        if (h.supp.trimmed().isEmpty() && !opening)
            return refuseSave(s, u"请选择供应商!"_s, i);
        if (!h.ondate.isValid())
            return refuseSave(s, u"请录入入库时间!"_s, i);
        const ParsedNumber price = parseNumber(c.sum1, kPriceRule);
        // An empty price is accepted; only non-empty text that breaks the price rule refuses the
        // save.
        if (!price.ok() && price.problem != NumberProblem::Empty)
            return refuseSave(s, kBadPriceText, i);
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
        l.sum1 = price.value;
        l.sum2 = receiptAmount(l.sl, l.sum1);
        lines.push_back(std::move(l));
    }
    if (lines.empty())
        return {};
    const ParsedNumber paid = parseNumber(h.yfje, kAmountRule);
    // A paid amount that breaks its rule refuses the whole save, after the lines have been
    // checked.
    if (!paid.ok() && paid.problem != NumberProblem::Empty)
        return refuseSave(s, kBadPaidText);
    ReceiptTotals totals = receiptTotals(r.lines, h.yfje);
    if (opening) {
        // Stock on hand when the project starts with the program: nothing is owed to anyone for it.
        totals.yfje = totals.zje;
        totals.qkje = 0;
    }
    CatalogueFacts facts;
    if (const QString unknown = fillFromCatalogue(s, lines, facts); !unknown.isEmpty())
        return refuseSave(s, unknown);

    w.setDate(h.ondate);
    w.begin();

    // Hand-typed materials: one seat at a time draws new catalogue ids.
    bool handTyped = false;
    for (const PreparedLine& l : lines)
        handTyped = handTyped || l.cells.clid.isEmpty();
    if (handTyped) {
        // Locking the template rows lets only one seat at a time match or add catalogue materials
        // and draw their ids.
        s.db.exec(u"SELECT mbid FROM mbfile ORDER BY mbid"_s + s.db.dialect().forUpdate());
        for (PreparedLine& l : lines) {
            if (l.cells.clid.isEmpty() && !resolveMaterial(s, w.sql(), l)) {
                // The writer's overflow outcome is returned with its message replaced.
                SaveOutcome o = w.overflow();
                o.message = u"数据溢出"_s;
                return o;
            }
        }
    }

    QStringList clids;
    for (const PreparedLine& l : lines)
        clids << l.cells.clid;
    // By now every line has a material id, so every stock row the lines touch is locked.
    w.stock().lock(clids);
    if (handTyped) {
        // Lines typed by hand name their materials only now.
        facts.budget = budgetLines(s, clids);
        facts.prices = catalogueprices(s, clids);
    }
    const QHash<QString, BudgetLine>& budget = facts.budget;
    QHash<QString, QVariant>& prices = facts.prices;
    const Dialect& dl = s.db.dialect();
    for (const PreparedLine& l : lines) {
        const ReceiptLine& c = l.cells;
        // A typed converted quantity wins; otherwise it is computed from the quantity and the
        // factor.
        const QString hssl = c.hssl.trimmed().isEmpty() ? convertedQuantity(c.sl, c.hsdw, c.hsxs) : c.hssl;
        w.addLine({c.name, c.spec, c.dw, l.sl, c.clid, c.note},
                  {l.sum1, l.sum2, h.supp.trimmed(), intOrNull(h.gysid), h.fp.trimmed(), h.zp.trimmed(),
                   h.ysdh.trimmed().toUpper(), totals.zje, totals.yfje, totals.qkje, c.hsdw, numberOrNull(c.hsxs),
                   cellNumber(hssl).value_or(0),
                   opening ? QVariant(kOpeningStock) : QVariant(QMetaType::fromType<QString>())});
        w.move({.event = StockEvent::Receipt,
                .clid = c.clid,
                .quantity = l.sl,
                .unit = c.dw,
                .price = l.sum1,
                .category = c.pid.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(c.pid),
                .name = c.name,
                .spec = c.spec,
                .amount = l.sum2});

        const auto b = budget.constFind(c.clid);
        if (b != budget.cend()) {
            // Only the material's first budget line is updated, and the results are rounded to 6
            // places in SQL. For example, dhsl 10 and sysl 40 with a line of 5 become 15 and 35.
            // Materials without a budget line are skipped.
            w.sql().exec(u"UPDATE materys SET dhsl = %1, sysl = %2 WHERE clid = :c AND ssgc = :g AND "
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
            w.sql().exec(u"UPDATE materialx SET price = :p WHERE id = :id AND mbid = :mb"_s,
                         {{u"p"_s, price}, {u"id"_s, c.clid}, {u"mb"_s, s.project.mbid}});
            // The map is updated, so a later line of the same material at the same price writes
            // nothing.
            prices.insert(c.clid, price);
        }
    }
    return w.finish();
}

} // namespace clgl
