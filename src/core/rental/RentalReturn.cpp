/*
 * Saves a return document and keeps the returned and remaining quantities of its rental lines in
 * step. saveReturn turns each named cell line into a Prepared value, refusing the first bad cell
 * at its row index. checkOutstanding then compares the amounts with leasedLine's reading of each
 * rental line: once without lock, then again with lock inside the transaction. The locked
 * readings, kept by rental number and line, are lowered as each return row is written.
 * rebalanceReturns rebuilds the running remaining quantity over all return rows of one rental
 * line.
 */
#include "rental/RentalReturn.h"

#include "db/Database.h"
#include "documents/DocumentWriter.h"
#include "rental/Lease.h"
#include "rental/RentRules.h"
#include "session/Session.h"
#include "util/Numbers.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// One checked return line: its trimmed cells, its index in the caller's list for refusal messages,
// and the parsed values that get written.
struct Prepared {
    RentalReturnLine cells;
    int index = 0;
    int zlh = 0;
    double ghsl = 0;
    double shsl = 0;
    QVariant zjts;
    double ghje = 0;
    QDate ondate;
};

QString lineKey(const QString& code, int zlh)
{
    return code + u'#' + QString::number(zlh);
}

// Returned plus lost of every line against what its rental line still has out; lines of one document
// against the same rental line count together.
std::optional<SaveOutcome> checkOutstanding(Session& s, const std::vector<Prepared>& lines, bool lock,
                                            QHash<QString, LeasedLine>& leased)
{
    // Cleared so the locked pass reads every rental line again rather than reusing unlocked
    // readings.
    leased.clear();
    QHash<QString, double> taken;
    for (const Prepared& p : lines) {
        const QString key = lineKey(p.cells.zldh, p.zlh);
        if (!leased.contains(key))
            leased.insert(key, leasedLine(s, p.cells.zldh, p.zlh, lock));
        const LeasedLine& l = leased[key];
        // Example: rental line sysl 10 and two lines against it, 4 returned plus 1 lost, then 5
        // returned. taken goes 5, then 10, and both pass. A third line of 0.5 reaches 10.5 and is
        // refused at its own index. A missing or voided rental line is refused the same way.
        const double after = roundQuantity(taken.value(key) + p.ghsl + p.shsl);
        if (!l.exists || after > roundQuantity(l.sysl))
            return refuseSave(s, u"归还数量大于剩余数量"_s, p.index);
        taken[key] = after;
    }
    return std::nullopt;
}

} // namespace

LeasedLine leasedLine(Session& s, const QString& code, int zlh, bool lock)
{
    LeasedLine out;
    const auto r = s.db.row(u"SELECT lb, zlsl, yhsl, sysl FROM materio WHERE code = :c AND zlh = :z AND ssgc = :g "
                            "AND ssck = :k AND COALESCE(zf, 0) <> 1"_s +
                                (lock ? s.db.dialect().forUpdate() : QString()),
                            {{u"c"_s, code}, {u"z"_s, zlh}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}});
    // Not found or voided: exists stays false and every quantity stays 0.
    if (!r)
        return out;
    out.exists = true;
    out.lb = r->value(u"lb"_s).toInt();
    out.zlsl = roundQuantity(r->value(u"zlsl"_s).toDouble());
    out.yhsl = roundQuantity(r->value(u"yhsl"_s).toDouble());
    out.sysl = roundQuantity(r->value(u"sysl"_s).toDouble());
    return out;
}

void rebalanceReturns(Session& s, const QString& code, int zlh, double zlsl)
{
    const QVariantMap key{{u"c"_s, code}, {u"z"_s, zlh}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
    // Example: zlsl 10 with return rows (by id) of 3 returned, then 2 returned plus 1 lost, stores
    // sysl 7 and 4; lost quantities come off the balance too.
    double left = roundQuantity(zlsl);
    StatementCache sql(s.db);
    for (const Row& r : s.db.rows(u"SELECT id, ghsl, shsl FROM materle WHERE zldh = :c AND zlh = :z AND ssgc = :g "
                                  "AND ssck = :k AND COALESCE(zf, 0) <> 1 ORDER BY id"_s,
                                  key)) {
        left = roundQuantity(left - r.value(u"ghsl"_s).toDouble() - r.value(u"shsl"_s).toDouble());
        sql.exec(u"UPDATE materle SET sysl = :s WHERE id = :id"_s, {{u"s"_s, left}, {u"id"_s, r.value(u"id"_s)}});
    }
}

SaveOutcome saveReturn(Session& s, const RentalReturn& ret)
{
    DocumentWriter w(s, DocumentKind::RentalReturn);
    if (!w.allowed())
        return w.noRight();

    std::vector<Prepared> lines;
    for (int i = 0; i < int(ret.lines.size()); ++i) {
        const RentalReturnLine& c = ret.lines[size_t(i)];
        // Lines without a name are skipped silently, but i still counts them, so refusals point at
        // the row as the caller numbered it.
        if (c.name.trimmed().isEmpty())
            continue;
        Prepared p;
        p.cells = c;
        for (QString* t :
             {&p.cells.name, &p.cells.spec, &p.cells.dw, &p.cells.ghdw, &p.cells.ghr, &p.cells.clid, &p.cells.zldh})
            *t = t->trimmed();
        p.index = i;
        const ParsedNumber q = parseNumber(c.ghsl, kQuantityRule);
        if (!q.ok())
            return refuseSave(s, u"请录入归还数量!"_s, i);
        p.ghsl = roundQuantity(q.value);
        if (!c.shsl.trimmed().isEmpty()) {
            const ParsedNumber lost = parseNumber(c.shsl, kPriceRule);
            if (!lost.ok())
                return refuseSave(s, u"请输入损耗数量"_s, i);
            p.shsl = roundQuantity(lost.value);
        }
        if (p.cells.ghdw.isEmpty() && p.cells.ghr.isEmpty())
            return refuseSave(s, u"请录入归还人或归还单位!"_s, i);
        p.ondate = rentDate(c.ondate);
        if (!p.ondate.isValid())
            return refuseSave(s, u"请录入实际归还时间!"_s, i);
        if (!c.zjts.trimmed().isEmpty()) {
            const ParsedNumber days = parseNumber(c.zjts, kPriceRule);
            if (!days.ok())
                return refuseSave(s, u"请录入租借天数!"_s, i);
            p.zjts = days.value;
        } else {
            // An empty day count is stored as a null of type double rather than 0.
            p.zjts = QVariant(QMetaType::fromType<double>());
        }
        bool ok = false;
        p.zlh = c.zlh.trimmed().toInt(&ok);
        // An unreadable line number or an empty rental number is refused with the over-quantity
        // message.
        if (!ok || p.cells.zldh.isEmpty())
            return refuseSave(s, u"归还数量大于剩余数量"_s, i);
        if (c.ghje.trimmed().isEmpty()) {
            s.prompt.info(u"请录入实际归还金额"_s);
            continue;
        }
        const ParsedNumber amount = parseNumber(c.ghje, kAmountRule);
        if (!amount.ok())
            return refuseSave(s, u"请录入实际归还金额"_s, i);
        p.ghje = amount.value;
        lines.push_back(std::move(p));
    }
    QHash<QString, LeasedLine> leased;
    if (auto refused = checkOutstanding(s, lines, false, leased))
        return *refused;
    // With no line left, returns a default outcome before the transaction begins.
    if (lines.empty())
        return {};

    w.begin();
    // Again on the locked rental lines: another seat may have returned some meanwhile.
    if (auto refused = checkOutstanding(s, lines, true, leased))
        return *refused;
    const Dialect& dl = s.db.dialect();
    for (const Prepared& p : lines) {
        // The locked reading is changed in place, so a second line against the same rental line
        // starts from the first line's result. With sysl 10 and lines of 4 and 5, it writes 6,
        // then 1, and each return row stores that after-value.
        LeasedLine& l = leased[lineKey(p.cells.zldh, p.zlh)];
        l.yhsl = roundQuantity(l.yhsl + p.ghsl + p.shsl);
        l.sysl = roundQuantity(l.sysl - p.ghsl - p.shsl);
        w.sql().exec(u"UPDATE materio SET yhsl = :y, sysl = :s, zt = :zt WHERE code = :c AND zlh = :z AND ssgc = :g "
                     "AND ssck = :k AND COALESCE(zf, 0) <> 1"_s,
                     {{u"y"_s, l.yhsl},
                      {u"s"_s, l.sysl},
                      {u"zt"_s, rentalState(l.yhsl, l.sysl)},
                      {u"c"_s, p.cells.zldh},
                      {u"z"_s, p.zlh},
                      {u"g"_s, s.project.ssgc},
                      {u"k"_s, s.project.ssck}});
        const RentalReturnLine& c = p.cells;
        // The return row's lb is 1 when the rental line is of kind kLeaseOut and 0 otherwise; its
        // sysl is the rental line's balance just after this line.
        w.addRow({c.zldh, p.zlh, l.lb == kLeaseOut ? 1 : 0, c.clid, c.name, c.spec, c.dw, p.ghsl, p.shsl, l.sysl,
                  dl.dateValue(p.ondate), p.zjts, p.ghje, c.ghdw, c.ghr, 0});
    }
    return w.finish();
}

} // namespace clgl
