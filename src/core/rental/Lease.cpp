/*
 * Saves rental documents. Each named line is checked and read by checkLeaseLine. Lease-out lines
 * are checked against their stock rows twice: once before the transaction and again on locked rows
 * inside it. Lease-in lines get their material resolved inside the transaction, before
 * DocumentWriter adds the rows. Prepared keeps each checked line with its position in the
 * document, so a refusal points at the right line. The `confirmed` flags carry the operator's
 * answers from the first stock check to the second, so each line is asked about at most once.
 */
#include "rental/Lease.h"

#include "db/Database.h"
#include "documents/DocumentWriter.h"
#include "rental/RentRules.h"
#include "session/Numbering.h"
#include "session/Session.h"
#include "util/Numbers.h"

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// A checked line that will be written, paired with its place in the caller's line list (blank
// lines included in the count).
struct Prepared {
    CheckedLeaseLine line;
    int index = 0; // the line's place in the document as given
};

// The lease-out checks against the stock rows `stock` holds: no row, more than the row, or the whole
// row (asked once per line; `confirmed` remembers the answers).
std::optional<SaveOutcome> checkStock(Session& s, const std::vector<Prepared>& lines, const StockRules& stock,
                                      std::vector<bool>& confirmed)
{
    // `confirmed` is indexed like `lines`, and both calls pass the same vectors, so an answer
    // given in the first pass is reused in the second.
    for (size_t i = 0; i < lines.size(); ++i) {
        const CheckedLeaseLine& l = lines[i].line;
        const StockLevel level = stock.level(l.cells.clid);
        if (!level.exists)
            return refuseSave(s, StockRules::noStockText(l.cells.name), lines[i].index);
        // The difference is rounded before the tests. Stock 5 and a line of 5 give 0, which asks;
        // a line of 6 gives -1, which refuses with the stock held.
        const double after = roundQuantity(level.kcsl - l.zlsl);
        if (after < 0)
            return refuseSave(s, StockRules::shortText(l.cells.name, level.kcsl), lines[i].index);
        if (after == 0 && !confirmed[i]) {
            if (!s.prompt.ask(StockRules::zeroQuestion(l.cells.name)))
                return refuseSave(s, {}, lines[i].index);
            confirmed[i] = true;
        }
    }
    return std::nullopt;
}

// The material ids of the lines in order, duplicates kept, as the list of stock rows to lock.
QStringList materialsOf(const std::vector<Prepared>& lines)
{
    QStringList out;
    for (const Prepared& p : lines)
        out << p.line.cells.clid;
    return out;
}

} // namespace

// Tries three sources in order and stops at the first that gives a material: the line's own id,
// then a material of the same name, then a new material.
bool resolveLeaseMaterial(Session& s, CheckedLeaseLine& l)
{
    LeaseLine& c = l.cells;
    // A given id is kept only when it belongs to the open project's template `mbid`; an id of
    // another template falls through to the name lookup.
    if (!c.clid.isEmpty() && s.db.row(u"SELECT id FROM materialx WHERE id = :id AND mbid = :mb"_s,
                                      {{u"id"_s, c.clid}, {u"mb"_s, s.project.mbid}}))
        return true;
    // When several materials share the name, the lowest `pl`, then the lowest id, wins.
    const auto found = s.db.row(u"SELECT id FROM materialx WHERE name = :n AND mbid = :mb ORDER BY pl, id"_s,
                                {{u"n"_s, c.name}, {u"mb"_s, s.project.mbid}});
    if (found) {
        c.clid = found->value(u"id"_s).toString();
        return true;
    }
    // The only failure path: newclbm gives no number, nothing is inserted and `clid` stays
    // unchanged.
    const std::optional<QString> id = newclbm(s);
    if (!id)
        return false;
    s.db.exec(u"INSERT INTO materialx (id, name, pid, unit, mbid, price, spec) "
              "VALUES (:id, :n, '-2', :u, :mb, 0, :sp)"_s,
              {{u"id"_s, *id}, {u"n"_s, c.name}, {u"u"_s, c.dw}, {u"mb"_s, s.project.mbid}, {u"sp"_s, c.spec}});
    c.clid = *id;
    return true;
}

std::optional<QString> checkLeaseLine(const LeaseLine& line, CheckedLeaseLine& out)
{
    // Cleared first so no value from an earlier call survives an early return.
    out = {};
    out.cells = line;
    LeaseLine& c = out.cells;
    // Only the text cells are trimmed here; the numeric and date fields are read from `line`, and
    // the parse and date helpers get the untrimmed text.
    for (QString* t : {&c.name, &c.spec, &c.dw, &c.zldw, &c.zlr, &c.jsfc, &c.note, &c.clid, &c.zlh})
        *t = t->trimmed();
    // Each check returns at the first failure, so the messages come in this fixed order: quantity,
    // party, dates, rent, date order.
    const ParsedNumber q = parseNumber(line.zlsl, kPriceRule);
    if (!q.ok())
        return u"请录入租赁数量!"_s;
    if (c.zldw.isEmpty() && c.zlr.isEmpty())
        return u"请录入租赁单位或租赁人!"_s;
    out.zlrq = rentDate(line.zlrq);
    if (!out.zlrq.isValid())
        return u"请录入租赁时间!"_s;
    out.ghrq = rentDate(line.ghrq);
    if (!out.ghrq.isValid())
        return u"请录入归还时间!"_s;
    const ParsedNumber rent = parseNumber(line.cldj, kPriceRule);
    if (!rent.ok())
        return u"请录入租赁单价!"_s;
    if (out.ghrq < out.zlrq)
        return kReturnBeforeLease;
    // An unknown method is cleared. rentDays then gives nothing for it, so an empty day cell
    // yields 0 days.
    if (!kRentMethods.contains(c.jsfc))
        c.jsfc.clear();
    out.zlsl = roundQuantity(q.value);
    out.cldj = rent.value;
    if (line.zts.trimmed().isEmpty()) {
        // Example: a return date three days after the lease date gives d = 3, which counts as 4
        // days when both ends count.
        out.zts = rentDays(c.jsfc, out.zlrq, out.ghrq).value_or(0);
    } else {
        const ParsedNumber days = parseNumber(line.zts, kPriceRule);
        if (!days.ok())
            return u"请录入租借天数!"_s;
        out.zts = days.value;
    }
    if (line.zlje.trimmed().isEmpty()) {
        // Example: quantity 10, 4 days and rent 0.5 give an amount of 20; a typed amount replaces
        // this.
        out.zlje = rentAmount(out.zlsl, out.zts, out.cldj);
    } else {
        const ParsedNumber amount = parseNumber(line.zlje, kAmountRule);
        if (!amount.ok())
            return u"请录入金额!"_s;
        out.zlje = amount.value;
    }
    return std::nullopt;
}

SaveOutcome saveLease(Session& s, const Lease& lease)
{
    DocumentWriter w(s, DocumentKind::Lease);
    // The right check comes before any line is read.
    if (!w.allowed())
        return w.noRight();
    if (lease.lb != kLeaseIn && lease.lb != kLeaseOut)
        return refuseSave(s, u"请先选择租赁类型"_s);

    // Every check before the first write; lines of quantity 0 pass the checks and are left out.
    std::vector<Prepared> lines;
    // `i` counts every entry, including blank-named ones that are skipped, so refusals use the
    // caller's row index.
    for (int i = 0; i < int(lease.lines.size()); ++i) {
        const LeaseLine& c = lease.lines[size_t(i)];
        if (c.name.trimmed().isEmpty())
            continue;
        Prepared p;
        p.index = i;
        if (const auto problem = checkLeaseLine(c, p.line))
            return refuseSave(s, *problem, i);
        // A zero-quantity line is still checked (a bad date refuses the save) but is not written.
        if (p.line.zlsl != 0)
            lines.push_back(std::move(p));
    }
    // Nothing to write: no transaction is begun and a default-constructed outcome is returned.
    if (lines.empty())
        return {};

    const bool out = lease.lb == kLeaseOut;
    // The stock questions before the transaction: no lock is held while the operator thinks.
    std::vector<bool> confirmed(lines.size(), false);
    if (out) {
        // A separate StockRules, used only to run the questions before `w.begin()`.
        StockRules peek(s.db, s.project.ssgc, s.project.ssck);
        peek.lock(materialsOf(lines));
        if (auto refused = checkStock(s, lines, peek, confirmed))
            return *refused;
    }

    w.begin();
    if (out) {
        // Again on the locked rows: another seat may have issued stock meanwhile.
        w.stock().lock(materialsOf(lines));
        // The same `confirmed` flags are passed, so only a line whose stock newly reached zero
        // asks again.
        if (auto refused = checkStock(s, lines, w.stock(), confirmed))
            return *refused;
    } else {
        // Locks the mbfile rows through the dialect's locking clause before any material may be
        // added by resolveLeaseMaterial.
        s.db.exec(u"SELECT mbid FROM mbfile ORDER BY mbid"_s + s.db.dialect().forUpdate());
        for (Prepared& p : lines) {
            // Material numbers ran out: the writer refuses without a message.
            if (!resolveLeaseMaterial(s, p.line))
                return w.refuse({});
        }
    }
    const Dialect& dl = s.db.dialect();
    for (const Prepared& p : lines) {
        const CheckedLeaseLine& l = p.line;
        const LeaseLine& c = l.cells;
        w.addRow({lease.lb, c.clid, c.name, c.spec, c.dw, l.zlsl, l.zlsl, 0.0, c.zldw, c.zlr, dl.dateValue(l.zlrq),
                  dl.dateValue(l.ghrq), c.jsfc, l.zts, l.cldj, l.zlje, c.note, 0, 0});
    }
    // The writer completes the document and gives the outcome.
    return w.finish();
}

} // namespace clgl
