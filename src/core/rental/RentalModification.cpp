/*
 * Modifies and voids saved rental documents. Lease documents live in materio and return documents
 * in materle, both keyed by code plus the open project's ssgc and ssck; rows marked zf = 1 count
 * as voided and the live-row queries skip them. Each change runs in one Transaction. It locks the
 * document's live rows, checks every line before the first write, then writes. It brings the
 * affected rental lines' returned and remaining quantities back in step through writeLeasedLine
 * and rebalanceReturns, records the change in the trail and commits. A lease line with any return
 * may not change material or be removed, and a lease with returns cannot be voided.
 */
#include "rental/RentalModification.h"

#include "audit/ChangeNotes.h"
#include "rental/RentRules.h"
#include "session/Numbering.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "stock/StockRules.h"
#include "util/Numbers.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// A Saved outcome carrying the document code and the number of lines written or voided.
SaveOutcome saved(const QString& code, int lines)
{
    SaveOutcome o;
    o.status = SaveOutcome::Status::Saved;
    o.code = code;
    o.lines = lines;
    return o;
}

// The :c, :g and :k bindings every document query here uses: the code plus the open project's ssgc
// and ssck.
QVariantMap docKey(Session& s, const QString& code)
{
    return {{u"c"_s, code}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
}

// Whether a rental line has a return that is not voided.
bool hasReturns(Session& s, const QString& code, int zlh)
{
    // Voided returns are excluded, so a line whose returns were all voided counts as having none.
    QVariantMap b = docKey(s, code);
    b.insert(u"z"_s, zlh);
    return s.db
        .row(u"SELECT id FROM materle WHERE zldh = :c AND zlh = :z AND ssgc = :g AND ssck = :k AND "
             "COALESCE(zf, 0) <> 1"_s,
             b)
        .has_value();
}

// Writes a rental line's returned and remaining quantities and state.
void writeLeasedLine(Session& s, const QString& code, int zlh, const LeasedLine& l)
{
    // The state is derived, not passed: rentalState of the new returned and remaining quantities.
    s.db.exec(u"UPDATE materio SET yhsl = :y, sysl = :s, zt = :zt WHERE code = :c AND zlh = :z AND ssgc = :g AND "
              "ssck = :k AND COALESCE(zf, 0) <> 1"_s,
              {{u"y"_s, l.yhsl},
               {u"s"_s, l.sysl},
               {u"zt"_s, rentalState(l.yhsl, l.sysl)},
               {u"c"_s, code},
               {u"z"_s, zlh},
               {u"g"_s, s.project.ssgc},
               {u"k"_s, s.project.ssck}});
}

// What the trail compares of a lease line and of a return line.
const QStringList kLeaseColumns = {u"name"_s, u"spec"_s, u"dw"_s,  u"zlsl"_s, u"sysl"_s, u"zldw"_s, u"zlr"_s, u"zlrq"_s,
                                   u"ghrq"_s, u"jsfc"_s, u"zts"_s, u"cldj"_s, u"zlje"_s, u"note"_s, u"clid"_s};
const QStringList kReturnColumns = {u"zldh"_s, u"zlh"_s,  u"ghsl"_s, u"shsl"_s, u"ondate"_s,
                                    u"zjts"_s, u"ghje"_s, u"ghdw"_s, u"ghr"_s};

// The live lines of a rental document by their line number (the table and columns are the program's own).
QMap<int, Row> liveLines(Session& s, const QString& table, const QString& lineColumn, const QStringList& columns,
                         const QString& code)
{
    // Keyed by the line-number column. The same column is selected beside `columns`, so each Row
    // holds it as well.
    QMap<int, Row> out;
    for (const Row& r : s.db.rows(u"SELECT %1, %2 FROM %3 WHERE code = :c AND ssgc = :g AND ssck = :k AND "
                                  "COALESCE(zf, 0) <> 1"_s.arg(lineColumn, columns.join(u", "_s), table),
                                  docKey(s, code)))
        out.insert(r.value(lineColumn).toInt(), r);
    return out;
}

// The change of a rental document in the trail: before and after of every cell that differs.
void recordRentalChange(Session& s, const QString& code, RentalDocumentKind kind, const QMap<int, Row>& before,
                        const QMap<int, Row>& after, const QStringList& columns, int lines)
{
    // The union of line numbers from both snapshots is sorted, so the trail lists lines in
    // ascending order. A number only before is removed, one only after is added, and one in both
    // is compared.
    ChangeNotes notes;
    QList<int> numbers = before.keys();
    for (int n : after.keys()) {
        if (!before.contains(n))
            numbers << n;
    }
    std::sort(numbers.begin(), numbers.end());
    for (int n : numbers) {
        if (!after.contains(n))
            notes.removed(n, before.value(n), columns);
        else if (!before.contains(n))
            notes.added(n, after.value(n), columns);
        else
            notes.compare(n, before.value(n), after.value(n), columns);
    }
    recordAudit(s, notes.event(u"修改单据"_s, code, rentalDocumentKindText(kind), lines));
}

QString lineKey(const QString& code, int zlh)
{
    return code + u'#' + QString::number(zlh);
}

} // namespace

// The two-character kind code follows the project's djsb prefix when the code starts with it;
// otherwise it is taken at position 4. The document must then have a row in the matching table.
RentalDocumentKind rentalDocumentKind(Session& s, const QString& code)
{
    const QString c = code.trimmed();
    const QString& prefix = s.project.djsb;
    const QString kind = !prefix.isEmpty() && c.startsWith(prefix) ? c.mid(prefix.size(), 2) : c.mid(4, 2);
    QString table;
    if (kind == docKindCode(u"materio"_s))
        table = u"materio"_s;
    else if (kind == docKindCode(u"materle"_s))
        table = u"materle"_s;
    else
        return RentalDocumentKind::None;
    // No zf filter: a fully voided document still resolves to its kind.
    if (!s.db.row(u"SELECT id FROM %1 WHERE code = :c AND ssgc = :g AND ssck = :k"_s.arg(table), docKey(s, c)))
        return RentalDocumentKind::None;
    return table == u"materio"_s ? RentalDocumentKind::Lease : RentalDocumentKind::Return;
}

QString rentalDocumentKindText(RentalDocumentKind kind)
{
    switch (kind) {
    case RentalDocumentKind::Lease:
        return u"材料租赁单"_s;
    case RentalDocumentKind::Return:
        return u"租赁归还单"_s;
    case RentalDocumentKind::None:
        break;
    }
    return {};
}

bool mayModifyRentalDocuments(Session& s)
{
    // The project's xgdj flag gates every modification and void; without it the operator is told
    // and false is returned.
    if (s.project.xgdj)
        return true;
    s.prompt.info(u"没有操作权限,请联系管理员！"_s);
    return false;
}

std::vector<Row> leaseDocumentLines(Session& s, const QString& code)
{
    std::vector<Row> rows = s.db.rows(
        u"SELECT name, spec, zlh, dw, zlsl, yhsl, sysl, cldj, zlrq, ghrq, jsfc, zts, zlje, zldw, zlr, note, lb, zt, "
        "clid FROM materio WHERE code = :c AND ssgc = :g AND ssck = :k AND COALESCE(zf, 0) <> 1 ORDER BY zlh"_s,
        docKey(s, code));
    for (Row& r : rows) {
        // Dates are converted through the dialect, so callers get date values whatever form the
        // database stores.
        r.insert(u"zlrq"_s, s.db.dialect().toDate(r.value(u"zlrq"_s)));
        r.insert(u"ghrq"_s, s.db.dialect().toDate(r.value(u"ghrq"_s)));
    }
    return rows;
}

std::vector<Row> returnDocumentLines(Session& s, const QString& code)
{
    // kysl is what a return line could hold at most when edited: the lease line's remaining plus
    // this line's returned and lost. Remaining 4, returned 3 and lost 1 give 8. The LEFT JOIN
    // gives a remaining of 0 when the lease line is voided or absent.
    std::vector<Row> rows =
        s.db.rows(u"SELECT e.name, e.spec, e.ghh, e.dw, e.ghsl, e.shsl, e.sysl, e.ondate, e.zjts, e.ghje, e.ghdw, "
                  "e.ghr, e.note, e.lb, e.zldh, e.zlh, e.clid, COALESCE(o.sysl, 0) + COALESCE(e.ghsl, 0) + "
                  "COALESCE(e.shsl, 0) AS kysl FROM materle e LEFT JOIN materio o ON o.code = e.zldh AND "
                  "o.zlh = e.zlh AND o.ssgc = e.ssgc AND o.ssck = e.ssck AND COALESCE(o.zf, 0) <> 1 WHERE "
                  "e.code = :c AND e.ssgc = :g AND e.ssck = :k AND COALESCE(e.zf, 0) <> 1 ORDER BY e.ghh"_s,
                  docKey(s, code));
    for (Row& r : rows)
        r.insert(u"ondate"_s, s.db.dialect().toDate(r.value(u"ondate"_s)));
    return rows;
}

SaveOutcome modifyLease(Session& s, const QString& code, const std::vector<LeaseLine>& lines)
{
    // Checks run in order: the modify flag, the edit right, then the kind. A code that is not a
    // live-numbered lease returns a default outcome.
    if (!mayModifyRentalDocuments(s))
        return refuseSave(s, {});
    if (checkqx(s, u"mifzld"_s, u"edit"_s) == 0)
        return refuseForRight();
    if (rentalDocumentKind(s, code) != RentalDocumentKind::Lease)
        return {};

    struct Prepared {
        CheckedLeaseLine line;
        int index = 0;
        // The stored line number this edited line replaces, or 0 for a line to insert.
        int zlh = 0; // 0 = a new line
    };
    std::vector<Prepared> named;
    QSet<QString> materials;
    for (int i = 0; i < int(lines.size()); ++i) {
        if (lines[size_t(i)].name.trimmed().isEmpty())
            continue;
        Prepared p;
        p.index = i;
        if (const auto problem = checkLeaseLine(lines[size_t(i)], p.line))
            return refuseSave(s, *problem, i);
        // Only non-empty material ids are checked for duplicates; typed-name lines without an id
        // may repeat.
        const QString clid = p.line.cells.clid;
        if (!clid.isEmpty() && materials.contains(clid))
            return refuseSave(s, u"材料名称已存在"_s, i);
        if (!clid.isEmpty())
            materials.insert(clid);
        // An empty or non-numeric zlh reads as 0, which makes the line new.
        p.zlh = p.line.cells.zlh.toInt();
        named.push_back(std::move(p));
    }

    Transaction tx(s.db);
    struct Stored {
        QString clid;
        double yhsl = 0;
        int zt = 0;
    };
    QHash<int, Stored> stored;
    int lb = kLeaseIn, xh = 0;
    QVariant djdate;
    // Locks every live line of the document. The document-level lb, highest xh and first djdate
    // are taken from these rows, so inserted lines inherit them.
    for (const Row& r : s.db.rows(u"SELECT zlh, lb, xh, clid, yhsl, zt, djdate FROM materio WHERE code = :c AND "
                                  "ssgc = :g AND ssck = :k AND COALESCE(zf, 0) <> 1 ORDER BY zlh"_s +
                                      s.db.dialect().forUpdate(),
                                  docKey(s, code))) {
        stored.insert(
            r.value(u"zlh"_s).toInt(),
            {r.value(u"clid"_s).toString(), roundQuantity(r.value(u"yhsl"_s).toDouble()), r.value(u"zt"_s).toInt()});
        lb = r.value(u"lb"_s).toInt();
        xh = std::max(xh, r.value(u"xh"_s).toInt());
        if (djdate.isNull())
            djdate = r.value(u"djdate"_s);
    }
    // No live lines: a default outcome and no writes.
    if (stored.isEmpty())
        return {};

    // Every check on the locked lines before the first write.
    QSet<int> kept;
    for (Prepared& p : named) {
        // A line number that is not among the locked live lines is treated as a new line.
        if (!stored.contains(p.zlh)) {
            p.zlh = 0;
            continue;
        }
        kept.insert(p.zlh);
        const Stored& st = stored[p.zlh];
        // A line counts as returned if it has a returned quantity, a non-zero state, or a live
        // return row.
        const bool returned = st.yhsl > 0 || st.zt != 0 || hasReturns(s, code, p.zlh);
        if (returned && p.line.cells.clid != st.clid)
            return refuseSave(s, u"本单据已有归还记录，不允许更改材料名称！"_s, p.index);
        // Example: 6 already returned and a new quantity of 5 refuses. A quantity of 0 passes this
        // check because such a line is not written.
        if (p.line.zlsl != 0 && p.line.zlsl < st.yhsl)
            return refuseSave(s, u"租赁数量小于已归还的数量"_s, p.index);
    }
    QList<int> removed;
    // Stored lines the edited document no longer names are to be voided, unless any return exists
    // for them.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (kept.contains(it.key()))
            continue;
        if (it->yhsl > 0 || it->zt != 0 || hasReturns(s, code, it.key()))
            return refuseSave(s, u"已有归还记录，不能删除本行"_s);
        removed << it.key();
    }

    // The before snapshot is taken after all checks and before the first write.
    const QMap<int, Row> before = liveLines(s, u"materio"_s, u"zlh"_s, kLeaseColumns, code);
    const Dialect& dl = s.db.dialect();
    int written = 0;
    // MAX over all rows, voided ones too, so a new line never reuses a voided line's number.
    int next =
        s.db.scalar(u"SELECT MAX(zlh) FROM materio WHERE code = :c AND ssgc = :g AND ssck = :k"_s, docKey(s, code))
            .toInt();
    // The same mbfile lock saveLease takes before materials may be added.
    s.db.exec(u"SELECT mbid FROM mbfile ORDER BY mbid"_s + dl.forUpdate());
    for (Prepared& p : named) {
        CheckedLeaseLine& l = p.line;
        // A zero-quantity line is not written. A stored line of quantity 0 is in `kept`, so it is
        // not voided either and stays as stored.
        if (l.zlsl == 0)
            continue;
        // Only new lines resolve their material; an existing line keeps the id in its cells.
        if (p.zlh == 0 && !resolveLeaseMaterial(s, l))
            return refuseSave(s, {});
        const LeaseLine& c = l.cells;
        QVariantMap b = docKey(s, code);
        b.insert(u"name"_s, c.name);
        b.insert(u"spec"_s, c.spec);
        b.insert(u"dw"_s, c.dw);
        b.insert(u"zlsl"_s, l.zlsl);
        b.insert(u"zldw"_s, c.zldw);
        b.insert(u"zlr"_s, c.zlr);
        b.insert(u"zlrq"_s, dl.dateValue(l.zlrq));
        b.insert(u"ghrq"_s, dl.dateValue(l.ghrq));
        b.insert(u"jsfc"_s, c.jsfc);
        b.insert(u"zts"_s, l.zts);
        b.insert(u"cldj"_s, l.cldj);
        b.insert(u"zlje"_s, l.zlje);
        b.insert(u"note"_s, c.note);
        b.insert(u"clid"_s, c.clid);
        b.insert(u"w"_s, s.zh);
        if (p.zlh != 0) {
            const double yhsl = stored[p.zlh].yhsl;
            // Example: a new quantity of 10 with 4 already returned gives remaining 6 and state 2.
            const double sysl = roundQuantity(l.zlsl - yhsl);
            b.insert(u"z"_s, p.zlh);
            b.insert(u"sysl"_s, sysl);
            b.insert(u"zt"_s, rentalState(yhsl, sysl));
            s.db.exec(u"UPDATE materio SET name = :name, spec = :spec, dw = :dw, zlsl = :zlsl, sysl = :sysl, "
                      "zt = :zt, zldw = :zldw, zlr = :zlr, zlrq = :zlrq, ghrq = :ghrq, jsfc = :jsfc, zts = :zts, "
                      "cldj = :cldj, zlje = :zlje, note = :note, clid = :clid, writer = :w WHERE code = :c AND "
                      "zlh = :z AND ssgc = :g AND ssck = :k AND COALESCE(zf, 0) <> 1"_s,
                      b);
            // With the new quantity of this rental line, after its row is updated.
            rebalanceReturns(s, code, p.zlh, l.zlsl);
        } else {
            // New lines number on from the highest stored number.
            b.insert(u"z"_s, ++next);
            b.insert(u"xh"_s, xh);
            b.insert(u"lb"_s, lb);
            b.insert(u"d"_s, djdate);
            s.db.exec(u"INSERT INTO materio (code, xh, zlh, lb, clid, name, spec, dw, zlsl, sysl, yhsl, zldw, zlr, "
                      "zlrq, ghrq, jsfc, zts, cldj, zlje, note, zt, zf, writer, ssgc, ssck, djdate) VALUES (:c, :xh, "
                      ":z, :lb, :clid, :name, :spec, :dw, :zlsl, :zlsl, 0, :zldw, :zlr, :zlrq, :ghrq, :jsfc, :zts, "
                      ":cldj, :zlje, :note, 0, 0, :w, :g, :k, :d)"_s,
                      b);
        }
        ++written;
    }
    for (int zlh : removed) {
        QVariantMap b = docKey(s, code);
        b.insert(u"z"_s, zlh);
        // Removal only marks the line voided; the row stays.
        s.db.exec(u"UPDATE materio SET zf = 1 WHERE code = :c AND zlh = :z AND ssgc = :g AND ssck = :k"_s, b);
    }
    // The after snapshot is read inside the transaction, so it shows this change before the
    // commit.
    recordRentalChange(s, code, RentalDocumentKind::Lease, before,
                       liveLines(s, u"materio"_s, u"zlh"_s, kLeaseColumns, code), kLeaseColumns, written);
    tx.commit();
    return saved(code, written);
}

SaveOutcome modifyReturn(Session& s, const QString& code, const std::vector<RentalReturnLine>& lines)
{
    if (!mayModifyRentalDocuments(s))
        return refuseSave(s, {});
    // Same order as modifyLease: the modify flag, the edit right, then the kind.
    if (checkqx(s, u"mifghd"_s, u"edit"_s) == 0)
        return refuseForRight();
    if (rentalDocumentKind(s, code) != RentalDocumentKind::Return)
        return {};

    struct Prepared {
        RentalReturnLine cells;
        int index = 0;
        int ghh = 0;
        double ghsl = 0, shsl = 0, zjts = 0, ghje = 0;
        QDate ondate;
    };
    std::vector<Prepared> named;
    for (int i = 0; i < int(lines.size()); ++i) {
        const RentalReturnLine& c = lines[size_t(i)];
        if (c.name.trimmed().isEmpty())
            continue;
        Prepared p;
        p.cells = c;
        p.index = i;
        // An empty or non-numeric line number reads as 0. Lines whose number is not a stored
        // return line are ignored later, so no return line is added here.
        p.ghh = c.ghh.trimmed().toInt();
        // The returned quantity is read with kQuantityRule and the lost quantity with kPriceRule.
        const ParsedNumber q = parseNumber(c.ghsl, kQuantityRule);
        if (!q.ok())
            return refuseSave(s, u"请输入归还数量"_s, i);
        const ParsedNumber lost = parseNumber(c.shsl, kPriceRule);
        if (!lost.ok())
            return refuseSave(s, u"请输入损耗数量"_s, i);
        if (c.ghdw.trimmed().isEmpty() && c.ghr.trimmed().isEmpty())
            return refuseSave(s, u"请录入归还单位或归还人!"_s, i);
        p.ondate = rentDate(c.ondate);
        if (!p.ondate.isValid())
            return refuseSave(s, u"请录入归还日期!"_s, i);
        const ParsedNumber amount = parseNumber(c.ghje, kAmountRule);
        if (!amount.ok())
            return refuseSave(s, u"请录入金额!"_s, i);
        const ParsedNumber days = parseNumber(c.zjts, kPriceRule);
        if (!days.ok())
            return refuseSave(s, u"请录入租借天数!"_s, i);
        p.ghsl = roundQuantity(q.value);
        p.shsl = roundQuantity(lost.value);
        p.ghje = amount.value;
        p.zjts = days.value;
        named.push_back(std::move(p));
    }

    Transaction tx(s.db);
    // The trail's before snapshot is read before any write.
    const QMap<int, Row> returnBefore = liveLines(s, u"materle"_s, u"ghh"_s, kReturnColumns, code);
    struct Stored {
        QString zldh;
        int zlh = 0;
        double taken = 0; // returned + lost as stored
    };
    QHash<int, Stored> stored;
    for (const Row& r : s.db.rows(u"SELECT ghh, zldh, zlh, ghsl, shsl FROM materle WHERE code = :c AND ssgc = :g AND "
                                  "ssck = :k AND COALESCE(zf, 0) <> 1 ORDER BY ghh"_s +
                                      s.db.dialect().forUpdate(),
                                  docKey(s, code))) {
        // `taken` is returned plus lost as stored, rounded.
        stored.insert(r.value(u"ghh"_s).toInt(),
                      {r.value(u"zldh"_s).toString(), r.value(u"zlh"_s).toInt(),
                       roundQuantity(r.value(u"ghsl"_s).toDouble() + r.value(u"shsl"_s).toDouble())});
    }
    if (stored.isEmpty())
        return {};

    // The rental lines under lock, each with what this document had taken from it.
    QHash<QString, LeasedLine> leased;
    QHash<QString, double> before, after;
    // Each distinct rental line is read once. `before` sums what all of this document's lines had
    // taken from it.
    for (const Stored& st : stored) {
        const QString key = lineKey(st.zldh, st.zlh);
        if (!leased.contains(key))
            leased.insert(key, leasedLine(s, st.zldh, st.zlh, true));
        before[key] = roundQuantity(before.value(key) + st.taken);
    }
    after = before;
    std::vector<Prepared*> changes;
    for (Prepared& p : named) {
        const auto it = stored.constFind(p.ghh);
        if (it == stored.cend())
            continue;
        const QString key = lineKey(it->zldh, it->zlh);
        // The stored share is replaced by the new one. Example: the rental line has 2 remaining
        // and this document took 3, so available is 5. A new return of 4 makes `after` 4 and
        // passes; 6 would refuse.
        after[key] = roundQuantity(after.value(key) - it->taken + p.ghsl + p.shsl);
        const LeasedLine& l = leased[key];
        const double available = roundQuantity(l.sysl + before.value(key));
        // A rental line that no longer exists refuses the edit of any return line drawn from it.
        if (!l.exists || after[key] > available)
            return refuseSave(s, u"归还数量大于剩余数量"_s, p.index);
        changes.push_back(&p);
    }

    const Dialect& dl = s.db.dialect();
    // Only matched lines are rewritten; live return lines left out of `lines` stay as stored.
    for (Prepared* p : changes) {
        const RentalReturnLine& c = p->cells;
        QVariantMap b = docKey(s, code);
        b.insert(u"h"_s, p->ghh);
        b.insert(u"ghsl"_s, p->ghsl);
        b.insert(u"shsl"_s, p->shsl);
        b.insert(u"ondate"_s, dl.dateValue(p->ondate));
        b.insert(u"zjts"_s, p->zjts);
        b.insert(u"ghje"_s, p->ghje);
        b.insert(u"ghdw"_s, c.ghdw.trimmed());
        b.insert(u"ghr"_s, c.ghr.trimmed());
        b.insert(u"w"_s, s.zh);
        s.db.exec(u"UPDATE materle SET ghsl = :ghsl, shsl = :shsl, ondate = :ondate, zjts = :zjts, ghje = :ghje, "
                  "ghdw = :ghdw, ghr = :ghr, writer = :w WHERE code = :c AND ghh = :h AND ssgc = :g AND ssck = :k AND "
                  "COALESCE(zf, 0) <> 1"_s,
                  b);
    }
    // Every rental line the document draws from is rewritten, changed or not.
    for (auto it = leased.begin(); it != leased.end(); ++it) {
        if (!it->exists)
            continue;
        const Stored* st = nullptr;
        // Finds a stored entry with this key for its code and line number; all matches carry the
        // same pair.
        for (const Stored& candidate : stored) {
            if (lineKey(candidate.zldh, candidate.zlh) == it.key())
                st = &candidate;
        }
        LeasedLine& l = it.value();
        // Example: returned 7, of which this document had 3 and now has 4, gives 8.
        l.yhsl = roundQuantity(l.yhsl - before.value(it.key()) + after.value(it.key()));
        l.sysl = roundQuantity(l.zlsl - l.yhsl);
        writeLeasedLine(s, st->zldh, st->zlh, l);
        rebalanceReturns(s, st->zldh, st->zlh, l.zlsl);
    }
    recordRentalChange(s, code, RentalDocumentKind::Return, returnBefore,
                       liveLines(s, u"materle"_s, u"ghh"_s, kReturnColumns, code), kReturnColumns, int(changes.size()));
    tx.commit();
    return saved(code, int(changes.size()));
}

SaveOutcome voidRentalDocument(Session& s, const QString& code)
{
    // The operator is asked before any flag, kind or right check.
    if (!s.prompt.ask(u"确定要作废本单吗？"_s))
        return refuseSave(s, {});
    if (!mayModifyRentalDocuments(s))
        return refuseSave(s, {});
    const RentalDocumentKind kind = rentalDocumentKind(s, code);
    if (kind == RentalDocumentKind::None)
        return {};
    const bool lease = kind == RentalDocumentKind::Lease;
    if (checkqx(s, lease ? u"mifzld"_s : u"mifghd"_s, u"zf"_s) == 0)
        return refuseForRight();

    Transaction tx(s.db);
    const QString forUpdate = s.db.dialect().forUpdate();
    int count = 0;
    if (lease) {
        const std::vector<Row> rows =
            s.db.rows(u"SELECT zlh, yhsl, zt FROM materio WHERE code = :c AND ssgc = :g AND ssck = :k AND "
                      "COALESCE(zf, 0) <> 1"_s +
                          forUpdate,
                      docKey(s, code));
        for (const Row& r : rows) {
            // One line with any return blocks voiding of the whole lease.
            if (r.value(u"zt"_s).toInt() != 0 || r.value(u"yhsl"_s).toDouble() > 0 ||
                hasReturns(s, code, r.value(u"zlh"_s).toInt()))
                return refuseSave(s, u"已有归还记录，不能作废本单"_s);
        }
        // The update matches every row of the code, including rows already voided; `count` counts
        // only the live rows read above.
        s.db.exec(u"UPDATE materio SET zf = 1 WHERE code = :c AND ssgc = :g AND ssck = :k"_s, docKey(s, code));
        count = int(rows.size());
    } else {
        const std::vector<Row> rows =
            s.db.rows(u"SELECT zldh, zlh, ghsl, shsl FROM materle WHERE code = :c AND ssgc = :g AND ssck = :k AND "
                      "COALESCE(zf, 0) <> 1 ORDER BY ghh"_s +
                          forUpdate,
                      docKey(s, code));
        QHash<QString, LeasedLine> leased;
        // First-seen order of the rental lines, following the return lines' ghh order, is the
        // order they are rewritten in.
        QList<std::pair<QString, int>> order;
        for (const Row& r : rows) {
            const QString zldh = r.value(u"zldh"_s).toString();
            const int zlh = r.value(u"zlh"_s).toInt();
            const QString key = lineKey(zldh, zlh);
            if (!leased.contains(key)) {
                leased.insert(key, leasedLine(s, zldh, zlh, true));
                order.push_back({zldh, zlh});
            }
            LeasedLine& l = leased[key];
            // Example: returned 5 minus a return of 3 with 3 lost gives -1, which is clamped to 0.
            l.yhsl = roundQuantity(l.yhsl - r.value(u"ghsl"_s).toDouble() - r.value(u"shsl"_s).toDouble());
            if (l.yhsl < 0)
                l.yhsl = 0;
            l.sysl = roundQuantity(l.zlsl - l.yhsl);
        }
        s.db.exec(u"UPDATE materle SET zf = 1 WHERE code = :c AND ssgc = :g AND ssck = :k"_s, docKey(s, code));
        for (const auto& [zldh, zlh] : order) {
            const LeasedLine& l = leased[lineKey(zldh, zlh)];
            if (!l.exists)
                continue;
            writeLeasedLine(s, zldh, zlh, l);
            rebalanceReturns(s, zldh, zlh, l.zlsl);
        }
        count = int(rows.size());
    }
    // No live lines: a default outcome and no trail entry or commit.
    if (count == 0)
        return {};
    // The trail entry carries the kind's text and the number of lines voided.
    recordAudit(s, {u"作废单据"_s, code, QJsonObject{{u"kind"_s, rentalDocumentKindText(kind)}, {u"lines"_s, count}}});
    tx.commit();
    return saved(code, count);
}

} // namespace clgl
