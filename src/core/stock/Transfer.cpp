/*
 * Sends, lists, confirms and rejects transfers of material from the open project and warehouse to
 * another project. saveTransfer checks the target and each line, then runs checkStock twice: once
 * outside the writer's transaction, where the operator answers the empty-stock questions, and
 * again on the rows locked inside it. It writes the lines as unconfirmed and moves no stock.
 * confirmTransfer and rejectTransfer both lock the waiting lines through lockWaitingLines and set
 * their state with setState. Only confirmation locks both sides' stock rows, rechecks the sender,
 * prices the receiving moves at the sender's average price and applies the moves. The remaining
 * functions read lists for the editors.
 */
#include "stock/Transfer.h"

#include "audit/AuditTrail.h"
#include "db/Database.h"
#include "documents/DocumentWriter.h"
#include "projects/Projects.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "stock/LineChecks.h"
#include "stock/StockRules.h"
#include "util/Numbers.h"

#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

const QString kTable = u"materall"_s;

// A named line after parsing. `index` is its row in t.lines, and refusals use it to point at that
// row.
struct PreparedLine {
    int index = 0;
    TransferLine cells;
    double sl = 0;
    QDate ondate;
};

// Every line against the sending stock rows `stock` has read, in order, the quantities of earlier lines
// counting against later ones. Asks "变为零" for lines not confirmed before; a declined question
// refuses with no message.
std::optional<SaveOutcome> checkStock(Session& s, const std::vector<PreparedLine>& lines, const StockRules& stock,
                                      std::vector<bool>& confirmed)
{
    // Quantities already claimed per material by earlier lines, so lines of the same clid share
    // one stock. For example, stock 8 with lines of 5 and 3 leaves 0 after the second line, which
    // then gets the zero question.
    QHash<QString, double> taken;
    for (size_t i = 0; i < lines.size(); ++i) {
        const PreparedLine& l = lines[i];
        const StockLevel level = stock.level(l.cells.clid);
        if (!level.exists)
            return refuseSave(s, StockRules::noStockText(l.cells.name), l.index);
        const double left = level.kcsl - taken.value(l.cells.clid);
        const double after = roundQuantity(left - l.sl);
        if (after < 0)
            return refuseSave(s, StockRules::shortText(l.cells.name, left), l.index);
        // `confirmed` survives between the two passes, so a line answered in the first pass is not
        // asked again on the locked rows. A line that only reaches zero in the second pass,
        // because stock fell meanwhile, is asked then.
        if (after == 0 && !confirmed[i]) {
            if (!s.prompt.ask(StockRules::zeroQuestion(l.cells.name)))
                return refuseSave(s, {}, l.index);
            confirmed[i] = true;
        }
        taken[l.cells.clid] += l.sl;
    }
    return std::nullopt;
}

// Every line's clid in line order, with duplicates kept, used as the list of rows to lock.
QStringList materialsOf(const std::vector<PreparedLine>& lines)
{
    QStringList out;
    for (const PreparedLine& l : lines)
        out << l.cells.clid;
    return out;
}

// The refusal for a missing right, used by confirm and reject, which have no DocumentWriter to
// supply one.
SaveOutcome noRight()
{
    SaveOutcome o;
    o.status = SaveOutcome::Status::Refused;
    o.message = kNoRightMessage;
    return o;
}

// Selects lines addressed to project :g and warehouse :k in state :z that are not voided (a null
// zf counts as 0). It joins in the sending warehouse and project names; the LEFT JOINs keep a line
// whose sender rows are gone, leaving the names empty. The text ends inside the WHERE clause so
// that callers can append conditions and ORDER BY.
const QString kIncomingColumns =
    u"SELECT d.id, d.ondate, ck.name AS ckmc, xmb.xmmc, d.name, d.spec, d.sl, d.dw, d.note, d.code, d.clid, "
    "d.ssgc, d.ssck, d.drgc, d.drck, d.zt FROM materall d LEFT JOIN ck ON ck.id = d.ssck LEFT JOIN xmb ON "
    "xmb.xmid = d.ssgc WHERE d.drgc = :g AND d.drck = :k AND COALESCE(d.zf, 0) <> 1 AND d.zt = :z"_s;

// Maps rows shaped by kIncomingColumns to IncomingTransfer. The aliases ckmc and xmmc fill the
// sender names, and zt is cast straight to TransferState.
std::vector<IncomingTransfer> incomingOf(const std::vector<Row>& rows)
{
    std::vector<IncomingTransfer> out;
    for (const Row& r : rows)
        out.push_back({.ondate = r.value(u"ondate"_s).toDate(),
                       .fromWarehouse = r.value(u"ckmc"_s).toString(),
                       .fromProject = r.value(u"xmmc"_s).toString(),
                       .name = r.value(u"name"_s).toString(),
                       .spec = r.value(u"spec"_s).toString(),
                       .sl = r.value(u"sl"_s).toDouble(),
                       .dw = r.value(u"dw"_s).toString(),
                       .note = r.value(u"note"_s).toString(),
                       .code = r.value(u"code"_s).toString(),
                       .clid = r.value(u"clid"_s).toString(),
                       .ssgc = r.value(u"ssgc"_s).toInt(),
                       .ssck = r.value(u"ssck"_s).toInt(),
                       .drgc = r.value(u"drgc"_s).toInt(),
                       .drck = r.value(u"drck"_s).toInt(),
                       .state = TransferState(r.value(u"zt"_s).toInt())});
    return out;
}

// The valid unconfirmed lines of a document addressed to the open project and warehouse, locked until
// the transaction ends. A seat that waited for another seat's decision reads the lines as that seat
// left them, so it finds none.
std::vector<Row> lockWaitingLines(Session& s, const QString& code)
{
    // ORDER BY dbh, id fixes the line order. confirmTransfer builds its moves and its
    // receivingMove indexes in that order.
    return s.db.rows(u"SELECT id, clid, name, spec, dw, sl, ssgc, ssck FROM materall WHERE code = :c AND drgc = :g "
                     "AND drck = :k AND zt = 0 AND COALESCE(zf, 0) <> 1 ORDER BY dbh, id"_s +
                         s.db.dialect().forUpdate(),
                     {{u"c"_s, code.trimmed()}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}});
}

// Sets zt to `state` and qrsj to today's date on every given line, matched by id.
void setState(Session& s, const std::vector<Row>& lines, TransferState state)
{
    QVariantMap b{{u"z"_s, int(state)}, {u"d"_s, s.db.dialect().dateValue(s.clock.today())}};
    QStringList ids;
    for (const Row& r : lines)
        ids << r.value(u"id"_s).toString();
    // Ids go in chunks of 100 per UPDATE: 250 lines give three statements, with 100, 100 and 50
    // ids.
    for (int from = 0; from < ids.size(); from += 100) {
        // Each chunk starts from a copy of the base bindings, so one chunk's id parameters are not
        // bound into the next.
        QVariantMap bb = b;
        const QString list = bindList(u"i"_s, ids.mid(from, 100), bb);
        s.db.exec(u"UPDATE materall SET zt = :z, qrsj = :d WHERE id IN (%1)"_s.arg(list), bb);
    }
}

} // namespace

SaveOutcome saveTransfer(Session& s, const Transfer& t)
{
    DocumentWriter w(s, {kTable, u"dbh"_s, u"mifdb"_s}, {u"drck"_s, u"drckmc"_s, u"drgc"_s, u"drgcmc"_s, u"zt"_s});
    if (!w.allowed())
        return w.noRight();
    const TransferHeader& h = t.header;
    std::vector<PreparedLine> lines;
    // Row indexes of lines that have a name. Only these lines are parsed and saved, and the first
    // of them carries any header refusal.
    std::vector<int> named;
    for (int i = 0; i < int(t.lines.size()); ++i) {
        if (!t.lines[size_t(i)].name.trimmed().isEmpty())
            named.push_back(i);
    }
    // With no named line, nothing is saved and the header is not checked.
    if (named.empty())
        return {};
    // The target must be a warehouse and another project that exist.
    const bool warehouseOk = h.drck > 0 && !h.drckmc.trimmed().isEmpty() &&
                             s.db.row(u"SELECT id FROM ck WHERE id = :k"_s, {{u"k"_s, h.drck}}).has_value();
    if (!warehouseOk)
        return refuseSave(s, u"请选择调入仓库"_s, named.front());
    // h.drgc != s.project.ssgc refuses a transfer to the open project itself.
    const bool projectOk = h.drgc > 0 && !h.drgcmc.trimmed().isEmpty() && h.drgc != s.project.ssgc &&
                           s.db.row(u"SELECT xmid FROM xmb WHERE xmid = :x"_s, {{u"x"_s, h.drgc}}).has_value();
    if (!projectOk)
        return refuseSave(s, u"请选择调入工程"_s, named.front());
    for (int i : named) {
        const TransferLine& c = t.lines[size_t(i)];
        const std::optional<double> q = numberValue(c.sl, kQuantityRule);
        if (!q)
            return refuseSave(s, u"请录入数量!"_s, i);
        const std::optional<QDate> d = cellDate(c.ondate);
        if (!d)
            return refuseSave(s, u"请录入时间!"_s, i);
        PreparedLine l{.index = i, .cells = c, .sl = *q, .ondate = *d};
        l.cells.name = c.name.trimmed();
        l.cells.clid = c.clid.trimmed();
        lines.push_back(l);
    }
    // A target without a template setting passes. A target whose setting differs from the open
    // project's mbid, compared as text, is refused.
    const QString targetTemplate = projectDetail(s.db, h.drgc, u"mbid"_s).trimmed();
    if (!targetTemplate.isEmpty() && targetTemplate != QString::number(s.project.mbid))
        return refuseSave(s, kTemplateDiffersText, named.front());

    // The checks with the questions first, without a lock while the operator thinks; then again on the
    // locked rows, as another seat may have taken stock meanwhile.
    std::vector<bool> confirmed(lines.size(), false);
    {
        // A separate StockRules for the sending side, used outside the writer's transaction. It
        // goes out of scope before w.begin().
        StockRules peek(s.db, s.project.ssgc, s.project.ssck);
        peek.lock(materialsOf(lines));
        if (auto r = checkStock(s, lines, peek, confirmed))
            return *r;
    }
    w.begin();
    w.stock().lock(materialsOf(lines));
    // The second pass reads the rows locked in the transaction. `confirmed` carries over the
    // answers from the first pass.
    if (auto r = checkStock(s, lines, w.stock(), confirmed))
        return *r;
    // Stock moves when the receiving side confirms.
    for (const PreparedLine& l : lines) {
        const TransferLine& c = l.cells;
        w.addLine({.name = c.name,
                   .spec = c.spec,
                   .dw = c.dw,
                   .sl = l.sl,
                   .clid = c.clid,
                   .note = c.note,
                   .ondate = l.ondate},
                  {h.drck, h.drckmc.trimmed(), h.drgc, h.drgcmc.trimmed(), int(TransferState::Unconfirmed)});
    }
    return w.finish();
}

// Newest document codes come first, then line order within each document.
std::vector<IncomingTransfer> incomingTransfers(Session& s, TransferState state)
{
    return incomingOf(s.db.rows(kIncomingColumns + u" ORDER BY d.code DESC, d.dbh, d.id"_s,
                                {{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}, {u"z"_s, int(state)}}));
}

// The same conditions that lockWaitingLines uses, but read without a lock, so the set can change
// before confirmation.
std::vector<IncomingTransfer> transferToConfirm(Session& s, const QString& code)
{
    return incomingOf(s.db.rows(kIncomingColumns + u" AND d.code = :c ORDER BY d.dbh, d.id"_s,
                                {{u"g"_s, s.project.ssgc},
                                 {u"k"_s, s.project.ssck},
                                 {u"z"_s, int(TransferState::Unconfirmed)},
                                 {u"c"_s, code.trimmed()}}));
}

SaveOutcome confirmTransfer(Session& s, const QString& code)
{
    // Confirm and reject both need the "xs" right of "mifdb"; a result of 0 refuses.
    if (checkqx(s, u"mifdb"_s, u"xs"_s) == 0)
        return noRight();
    // The question is asked before the transaction opens, so no rows stay locked while the
    // operator decides.
    if (!s.prompt.ask(kConfirmTransferQuestion))
        return refuseSave(s, {});
    int confirmedLines = 0;
    {
        Transaction tx(s.db);
        const std::vector<Row> lines = lockWaitingLines(s, code);
        // Empty means another seat decided first or no lines of this code wait here. The function
        // returns before commit.
        if (lines.empty())
            return refuseSave(s, kTransferNotWaitingText);
        // The stock rows of both sides, locked together by one statement in material-id order.
        using Side = std::pair<int, int>;
        const Side target{s.project.ssgc, s.project.ssck};
        // Owns one StockRules per (project, warehouse) pair. `materials` lists the clids each side
        // must lock: the target gets every clid, and each sending side gets only its own.
        std::map<Side, std::unique_ptr<StockRules>> sides;
        std::map<Side, QStringList> materials;
        QStringList clids;
        for (const Row& r : lines) {
            const QString clid = r.value(u"clid"_s).toString();
            materials[{r.value(u"ssgc"_s).toInt(), r.value(u"ssck"_s).toInt()}] << clid;
            materials[target] << clid;
            clids << clid;
        }
        std::vector<std::pair<StockRules*, QStringList>> locks;
        // std::map visits the sides in key order, so the lock list is built in the same order on
        // every call.
        for (auto& [side, list] : materials) {
            auto rules = std::make_unique<StockRules>(s.db, side.first, side.second);
            locks.emplace_back(rules.get(), list);
            sides.emplace(side, std::move(rules));
        }
        StockRules::lockTogether(locks);
        // The category of a row created on the receiving side comes from the catalogue.
        QHash<QString, QVariant> categories;
        {
            // The category (pid) from the catalogue of the open project's template, keyed by clid.
            // A clid missing from the catalogue gets a null string variant in its move.
            QVariantMap b{{u"m"_s, s.project.mbid}};
            const QString list = bindList(u"c"_s, clids, b);
            for (const Row& r :
                 s.db.rows(u"SELECT id, pid FROM materialx WHERE mbid = :m AND id IN (%1)"_s.arg(list), b))
                categories.insert(r.value(u"id"_s).toString(), r.value(u"pid"_s));
        }
        // Each side's moves in the lines' order, written together.
        std::map<Side, std::vector<StockMove>> moves;
        std::vector<size_t> receivingMove; // each line's move on the receiving side
        for (const Row& r : lines) {
            const QString clid = r.value(u"clid"_s).toString();
            const double q = r.value(u"sl"_s).toDouble();
            moves[{r.value(u"ssgc"_s).toInt(), r.value(u"ssck"_s).toInt()}].push_back(
                {.event = StockEvent::TransferOut, .clid = clid, .quantity = q, .name = r.value(u"name"_s).toString()});
            // Records, before the push, the index this line's incoming move will have in
            // moves[target]. The pricing loop later uses it to reach that exact move.
            receivingMove.push_back(moves[target].size());
            moves[target].push_back({.event = StockEvent::TransferIn,
                                     .clid = clid,
                                     .quantity = q,
                                     .unit = r.value(u"dw"_s).toString(),
                                     .category = categories.value(clid, QVariant(QMetaType::fromType<QString>())),
                                     .name = r.value(u"name"_s).toString(),
                                     .spec = r.value(u"spec"_s).toString()});
        }
        // The sender's stock as it stands now, on its locked rows: stock it has issued since the
        // transfer was saved is not sent twice.
        for (const auto& [side, list] : moves) {
            // Only sending sides are checked; the receiving side is not required to have a stock
            // row.
            if (side == target)
                continue;
            const StockRules& from = *sides.at(side);
            for (const StockMove& m : list) {
                if (!from.level(m.clid).exists)
                    return refuseSave(s, StockRules::noStockText(m.name));
            }
            // shortfall is given this side's whole list of moves at once, not one move at a time.
            if (const auto f = from.shortfall(list))
                return refuseSave(s, StockRules::shortfallText(*f));
        }
        // States change only after every sending side passed its checks. Any refusal above returns
        // before commit.
        setState(s, lines, TransferState::Confirmed);
        // Each line carries the sender's average price at this moment: what the receiver values it at,
        // and what it adds to the receiver's valuation sums.
        std::vector<StockMove>& incoming = moves[target];
        for (const auto& [side, list] : materials) {
            if (side == target)
                continue;
            // The average prices are read before applyAll, so they reflect the sender's stock
            // before this transfer leaves it.
            const QHash<QString, double> prices = averagePrices(s.db, side.first, side.second, list);
            for (size_t i = 0; i < lines.size(); ++i) {
                const Row& r = lines[i];
                if (Side{r.value(u"ssgc"_s).toInt(), r.value(u"ssck"_s).toInt()} != side)
                    continue;
                // A clid with no average price gets 0, which makes its incoming amount 0.
                const double price = prices.value(r.value(u"clid"_s).toString());
                s.db.exec(u"UPDATE materall SET dbdj = :p WHERE id = :id"_s,
                          {{u"p"_s, price}, {u"id"_s, r.value(u"id"_s)}});
                StockMove& in = incoming[receivingMove[i]];
                // For example, 4 units at an average price of 12.5 give an incoming amount of 50.
                in.amount = in.quantity * price;
            }
        }
        // Moves are applied per side in map order, sending and receiving sides alike, after all
        // checks and pricing are done.
        for (const auto& [side, list] : moves)
            sides.at(side)->applyAll(list);
        recordAudit(s, {u"确认调拨"_s, code.trimmed(), QJsonObject{{u"lines"_s, int(lines.size())}}});
        tx.commit();
        // The count is kept outside the block because the outcome is built after the transaction's
        // scope ends.
        confirmedLines = int(lines.size());
    }
    SaveOutcome o;
    o.status = SaveOutcome::Status::Saved;
    o.code = code.trimmed();
    o.lines = confirmedLines;
    return o;
}

SaveOutcome rejectTransfer(Session& s, const QString& code)
{
    if (checkqx(s, u"mifdb"_s, u"xs"_s) == 0)
        return noRight();
    if (!s.prompt.ask(kRejectTransferQuestion))
        return refuseSave(s, {});
    int rejected = 0;
    {
        Transaction tx(s.db);
        const std::vector<Row> lines = lockWaitingLines(s, code);
        if (lines.empty())
            return refuseSave(s, kTransferNotWaitingText);
        // Rejection changes only the state; no stock rows are locked or moved.
        setState(s, lines, TransferState::Rejected);
        recordAudit(s, {u"拒绝调拨"_s, code.trimmed(), QJsonObject{{u"lines"_s, int(lines.size())}}});
        tx.commit();
        rejected = int(lines.size());
    }
    SaveOutcome o;
    o.status = SaveOutcome::Status::Saved;
    o.code = code.trimmed();
    o.lines = rejected;
    return o;
}

std::vector<NamedId> transferWarehouses(Session& s)
{
    std::vector<NamedId> out;
    for (const Row& r : s.db.rows(u"SELECT id, name FROM ck ORDER BY id"_s))
        out.push_back({r.value(u"id"_s).toInt(), r.value(u"name"_s).toString()});
    return out;
}

std::vector<NamedId> transferProjects(Session& s, bool inUseOnly)
{
    // With inUseOnly, only projects that have xmsy rows are listed, and DISTINCT removes repeats
    // from the join. The open project is excluded either way.
    const QString sql = inUseOnly ? u"SELECT DISTINCT xmb.xmid, xmb.xmmc FROM xmsy JOIN xmb ON xmb.xmid = xmsy.xmid "
                                    "WHERE xmsy.xmid <> :g ORDER BY xmb.xmid"_s
                                  : u"SELECT xmid, xmmc FROM xmb WHERE xmid <> :g ORDER BY xmid"_s;
    std::vector<NamedId> out;
    for (const Row& r : s.db.rows(sql, {{u"g"_s, s.project.ssgc}}))
        out.push_back({r.value(u"xmid"_s).toInt(), r.value(u"xmmc"_s).toString().trimmed()});
    return out;
}

std::optional<NamedId> projectWarehouse(Session& s, int xmid)
{
    bool ok = false;
    // The project's ssck setting must parse as an int and name an existing warehouse; otherwise
    // the result is nullopt.
    const int ckid = projectDetail(s.db, xmid, u"ssck"_s).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    const auto r = s.db.row(u"SELECT id, name FROM ck WHERE id = :k"_s, {{u"k"_s, ckid}});
    if (!r)
        return std::nullopt;
    return NamedId{r->value(u"id"_s).toInt(), r->value(u"name"_s).toString()};
}

} // namespace clgl
