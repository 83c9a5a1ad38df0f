/*
 * Changes, deletes lines of and voids saved stock documents of five kinds, keeping stock levels,
 * department holdings and the audit trail in step with the stored lines. modifyDocument reads the
 * live lines, prepare checks and resolves the edited grid rows, and movesOf plans each line's
 * stock moves: what a changed line's old values did is taken back and its new values are applied.
 * Those moves are checked by checkStock and StockRules before the rows are updated or inserted.
 * The whole check runs once without a transaction, so questions are asked with no lock held, and
 * again inside one before anything is written. deleteDocumentLine and voidDocument share
 * refuseRight and takeBack, which reverses what stored lines did to stock. For issues and returns,
 * all three take the project's document lock before reading any line.
 */
#include "stock/DocumentChange.h"

#include "audit/ChangeNotes.h"

#include "documents/DocumentWriter.h"
#include "documents/StatementCache.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "stock/Issue.h"
#include "stock/LineChecks.h"
#include "stock/Receipt.h"
#include "stock/ReturnToStore.h"
#include "stock/StockRules.h"
#include "util/Numbers.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// The columns a modification rewrites, by kind; the number, the line number and the bookkeeping
// columns never change, nor what a kind's window offers no way to change (a transfer's target).
QStringList writtenColumns(DocType t)
{
    switch (t) {
    case DocType::Receipt:
        return {u"ondate"_s, u"sl"_s,   u"sum1"_s, u"dw"_s, u"supp"_s, u"gysid"_s, u"name"_s, u"clid"_s, u"sum2"_s,
                u"note"_s,   u"spec"_s, u"zp"_s,   u"fp"_s, u"ysdh"_s, u"yfje"_s,  u"hsdw"_s, u"hsxs"_s, u"hssl"_s};
    case DocType::Issue:
        return {u"ondate"_s, u"name"_s, u"dw"_s,  u"spec"_s, u"sl"_s,   u"llbm"_s, u"llr"_s,  u"note"_s, u"clid"_s,
                u"bmid"_s,   u"ygid"_s, u"dlh"_s, u"sgbw"_s, u"hsdw"_s, u"hsxs"_s, u"hssl"_s, u"cldj"_s};
    case DocType::ReturnToStore:
        return {u"ondate"_s, u"name"_s, u"dw"_s,   u"spec"_s, u"sl"_s,   u"flbm"_s,
                u"flr"_s,    u"lqsl"_s, u"note"_s, u"clid"_s, u"bmid"_s, u"ygid"_s};
    // A transfer rewrites only date, quantity, note and zt; name and clid are absent, so an UPDATE
    // keeps a stored line's material, and rowValues resets zt to 0.
    case DocType::Transfer:
        return {u"ondate"_s, u"sl"_s, u"note"_s, u"zt"_s};
    case DocType::SupplierReturn:
        return {u"ondate"_s, u"name"_s, u"spec"_s, u"sl"_s,   u"dw"_s,
                u"thdj"_s,   u"thje"_s, u"thyy"_s, u"note"_s, u"clid"_s};
    }
    // Reached only for a DocType value outside the five handled cases.
    return {};
}

// The values of the whole document that a line added now takes from the stored lines when its cell is
// empty, as the grid copies them from its first row.
QStringList documentColumns(DocType t)
{
    switch (t) {
    case DocType::Receipt:
        return {u"supp"_s, u"gysid"_s, u"ysdh"_s, u"fp"_s, u"zp"_s, u"yfje"_s, u"rklx"_s};
    case DocType::Issue:
        return {u"llbm"_s, u"llr"_s, u"bmid"_s, u"ygid"_s, u"dlh"_s, u"sgbw"_s};
    case DocType::ReturnToStore:
        return {u"flbm"_s, u"flr"_s, u"bmid"_s, u"ygid"_s};
    case DocType::Transfer:
        return {u"drck"_s, u"drckmc"_s, u"drgc"_s, u"drgcmc"_s};
    case DocType::SupplierReturn:
        return {u"supp"_s, u"gysid"_s};
    }
    return {};
}

// Turns a stored value into the text a grid cell would hold, so it can fill or be compared with
// EditedLine cells: null gives empty text, doubles go through quantityText, dates and date-times
// become yyyy-MM-dd with any time dropped, and anything else is trimmed text.
QString text(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double)
        return quantityText(v.toDouble());
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(u"yyyy-MM-dd"_s);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(u"yyyy-MM-dd"_s);
    return v.toString().trimmed();
}

// One row of the modification as it is written.
struct Line {
    // The row's position in the edited grid; refusals point at it and the audit notes use it plus
    // one.
    int index = 0;
    qint64 id = 0;        // 0: added now
    bool changed = false; // a stored line whose quantity, material or receipt price changed
    QString name;
    QString clid;
    // Quantity after roundQuantity, set in prepare once the row has passed rowRefusal.
    double q = 0;
    double price = 0, oldAmount = 0; // receipts: sum1, and sum2 as stored (as it is written: in values)
    // The stored clid and sl of a line that has an id; an added line keeps them empty and 0, which
    // makes it count as a changed material.
    QString oldClid;
    double oldQ = 0;
    EditedLine cells; // cell texts, the document's values filled in for an added line
    QVariantMap values;
};

// The document's live lines in id order, plus the same rows keyed by id so edited rows can find
// their stored line.
struct Stored {
    std::vector<Row> lines;
    QHash<qint64, Row> byId;
};

// Reads the lines of one document in the session's ssgc and ssck, skipping any with zf = 1. With
// lock, the dialect's forUpdate clause is appended so the rows stay locked for the caller's
// transaction. An empty result is how callers detect a missing or fully voided document.
Stored storedLines(Session& s, const DocTypeInfo& t, const QString& code, bool lock)
{
    Stored out;
    out.lines = s.db.rows(u"SELECT * FROM %1 WHERE code = :c AND ssgc = :g AND ssck = :k AND COALESCE(zf, 0) <> 1 "
                          "ORDER BY id"_s.arg(t.table.toString()) +
                              (lock ? s.db.dialect().forUpdate() : QString()),
                          {{u"c"_s, code}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}});
    for (const Row& r : out.lines)
        out.byId.insert(r.value(u"id"_s).toLongLong(), r);
    return out;
}

// Callers refuse any change to a transfer once a single line has zt = 1.
bool anyConfirmed(const std::vector<Row>& lines)
{
    for (const Row& r : lines) {
        if (r.value(u"zt"_s).toInt() == 1)
            return true;
    }
    return false;
}

// The right a change of a saved document needs: the kind's command right and the project's
// "允许修改单据". The refusal, or nothing.
std::optional<SaveOutcome> refuseRight(Session& s, const DocTypeInfo& t, const QString& right)
{
    // The project flag xgdj is checked before the command right. A right refusal builds its
    // outcome directly with kNoRightMessage instead of going through refuseSave.
    if (!s.project.xgdj)
        return refuseSave(s, kNoModifyRightText);
    if (checkqx(s, t.command.toString(), right) == 0) {
        SaveOutcome o;
        o.status = SaveOutcome::Status::Refused;
        o.message = kNoRightMessage;
        return o;
    }
    return std::nullopt;
}

// A stock move with the line and, for a component of a mix material, the component's name.
struct Planned {
    StockMove move;
    int line = -1;
    QString name;      // the line's material
    QString component; // a mix component's name
    bool apply = true; // false: checked only (a transfer moves stock when it is confirmed)
};

// The events that lower stock. checkStock uses this to pick the sign: taking back an outgoing move
// gives quantity back, taking back an incoming one removes it.
bool outgoing(StockEvent e)
{
    return e == StockEvent::Issue || e == StockEvent::MixIssue || e == StockEvent::SupplierReturn ||
           e == StockEvent::TransferOut;
}

// What a line of quantity q of a material does to stock, or takes back when reverse.
void movesOf(DocType t, const Line& l, const QString& clid, double q, bool reverse, const MixRatios& mixes,
             const QHash<QString, Row>& catalogue, std::vector<Planned>& out)
{
    // Every planned move carries the reverse flag of this call and the grid row and material name
    // used in refusal texts.
    auto add = [&](StockMove m, const QString& component = {}, bool apply = true) {
        m.reverse = reverse;
        out.push_back({m, l.index, l.name, component, apply});
    };
    const auto mix = mixes.constFind(clid);
    switch (t) {
    case DocType::Receipt: {
        StockMove m{.event = StockEvent::Receipt, .clid = clid, .quantity = q};
        // Only a forward receipt carries unit, price, catalogue category, name and spec; a
        // reversal needs just material, quantity and amount.
        if (!reverse) {
            m.unit = l.values.value(u"dw"_s).toString();
            m.price = l.price;
            m.category = catalogue.value(clid).value(u"pid"_s);
            m.name = l.name;
            m.spec = l.values.value(u"spec"_s).toString();
        }
        // A reversal takes back the sum2 that was stored, not a recomputed one. Example: stored 10
        // with sum2 50, now 12 at price 5: the reversal removes 10 and 50, and the forward move
        // adds 12 with the sum2 rowValues computed.
        m.amount = reverse ? l.oldAmount : l.values.value(u"sum2"_s).toDouble();
        add(m);
        break;
    }
    case DocType::Issue:
    case DocType::ReturnToStore: {
        const bool issue = t == DocType::Issue;
        // A mix material moves each component instead of itself, at q times the component's ratio.
        // Example: q 10 and ratio 0.3 move 3 of that component, and the component's name goes
        // along for messages.
        if (mix != mixes.cend()) {
            for (const MixPart& c : *mix)
                add({.event = issue ? StockEvent::MixIssue : StockEvent::MixReturn,
                     .clid = c.clid,
                     .quantity = q * c.ratio},
                    c.clmc);
        } else {
            add({.event = issue ? StockEvent::Issue : StockEvent::Return,
                 .clid = clid,
                 .quantity = q,
                 .unit = reverse ? QString() : l.values.value(u"dw"_s).toString()});
        }
        break;
    }
    // A transfer plans only its forward move, marked not applied: it is checked against stock but
    // never written here, and taking a transfer back adds nothing.
    case DocType::Transfer:
        if (!reverse)
            add({.event = StockEvent::TransferOut, .clid = clid, .quantity = q}, {}, false);
        break;
    case DocType::SupplierReturn:
        add({.event = StockEvent::SupplierReturn,
             .clid = clid,
             .quantity = q,
             .unit = reverse ? QString() : l.values.value(u"dw"_s).toString()});
        break;
    }
}

// The moves a change writes (a transfer's are checks only).
std::vector<StockMove> appliedMoves(const std::vector<Planned>& plan)
{
    std::vector<StockMove> out;
    for (const Planned& p : plan) {
        if (p.apply)
            out.push_back(p.move);
    }
    return out;
}

// The line of the first move of a material, -1 for none.
int lineOf(const std::vector<Planned>& plan, const QString& clid)
{
    // Lets a shortfall refusal point at a grid row. This is the first planned move of that
    // material, which may be a reversal's row.
    for (const Planned& p : plan) {
        if (p.move.clid == clid)
            return p.line;
    }
    return -1;
}

// Issues and returns: what a department holds depends on both.
bool departmental(DocType t)
{
    return t == DocType::Issue || t == DocType::ReturnToStore;
}

// Changes of issues and returns read what a department holds: one at a time per project, the lock taken
// before any other (as a return's save does).
void lockDepartments(Session& s, DocType t)
{
    if (departmental(t))
        lockProjectDocuments(s);
}

// The result of checkStock; the default value means every move passed.
struct StockCheck {
    QString message; // empty with declined: the operator said No
    int line = -1;
    bool ok = true;
};

// The outgoing moves checked against the locked stock rows, after every quantity taken back: a line may
// take again what its old quantity gave back. Earlier lines count against later ones.
StockCheck checkStock(Session& s, DocType t, const std::vector<Planned>& plan, const StockRules& stock,
                      QSet<int>& confirmed)
{
    // Available quantities per material, read once from stock.level(...).kcsl and then adjusted in
    // place as moves are counted.
    QHash<QString, double> avail;
    auto level = [&](const QString& clid) -> double& {
        auto it = avail.find(clid);
        if (it == avail.end())
            it = avail.insert(clid, stock.level(clid).kcsl);
        return *it;
    };
    // First pass: every reversal of a material that has a stock row is credited before any new
    // quantity is checked. Example: an issue line raised from 10 to 12 with 5 in stock sees 15,
    // takes 12 and leaves 3, so it passes.
    for (const Planned& p : plan) {
        if (p.move.reverse && stock.level(p.move.clid).exists)
            level(p.move.clid) += outgoing(p.move.event) ? p.move.quantity : -p.move.quantity;
    }
    // Second pass: only forward outgoing moves are checked, in plan order, so an earlier line's
    // quantity lowers what a later line finds.
    for (const Planned& p : plan) {
        if (p.move.reverse || !outgoing(p.move.event))
            continue;
        const bool mix = p.move.event == StockEvent::MixIssue;
        if (!stock.level(p.move.clid).exists)
            return {mix ? mixNoStockText(p.name, p.component) : StockRules::noStockText(p.name), p.line, false};
        double& left = level(p.move.clid);
        // The remaining quantity is rounded before it is compared with zero, but the unrounded
        // quantity is what gets subtracted below.
        const double after = roundQuantity(left - p.move.quantity);
        if (after < 0) {
            return {mix ? mixShortText(p.name, p.component, left)
                        : StockRules::shortText(p.name, left, t == DocType::SupplierReturn),
                    p.line, false};
        }
        // Bringing stock to exactly zero needs the operator's consent, except for mix components
        // and supplier returns. Each grid row is asked at most once, because confirmed survives
        // from modifyDocument's first pass into its write pass. A No comes back as an empty
        // message with ok false.
        if (after == 0 && !mix && t != DocType::SupplierReturn && !confirmed.contains(p.line)) {
            if (!s.prompt.ask(StockRules::zeroQuestion(p.name)))
                return {{}, p.line, false};
            confirmed.insert(p.line);
        }
        left -= p.move.quantity;
    }
    return {};
}

QHash<QString, Row> catalogueRows(Session& s, const QStringList& clids)
{
    // Looks up the project's materialx rows (mbid) in batches of 100 bound ids, keyed by id as
    // text. Example: 250 ids run three queries, of 100, 100 and 50.
    QHash<QString, Row> out;
    for (int from = 0; from < clids.size(); from += 100) {
        QVariantMap b{{u"mb"_s, s.project.mbid}};
        const QString list = bindList(u"c"_s, clids.mid(from, 100), b);
        for (const Row& r : s.db.rows(
                 u"SELECT id, name, spec, unit, pid, price FROM materialx WHERE mbid = :mb AND id IN (%1)"_s.arg(list),
                 b))
            out.insert(r.value(u"id"_s).toString(), r);
    }
    return out;
}

// The first check of a row that fails, in the order of the kind's window; empty when it passes.
QString rowRefusal(DocType t, const EditedLine& e, std::optional<double> q)
{
    // q is empty when the sl cell failed kQuantityRule, so quantity is always the first check,
    // whatever the kind.
    const bool noQ = !q;
    switch (t) {
    case DocType::Receipt:
        if (noQ)
            return u"请录入进仓数量!"_s;
        if (e.cell(u"name"_s).isEmpty())
            return u"请选择材料名称!"_s;
        if (e.cell(u"supp"_s).isEmpty() && e.cell(u"rklx"_s) != kOpeningStock) // opening stock has no supplier
            return u"请录入供应商!"_s;
        // A receipt's price may be blank, since prepare then takes 0, but if it is entered it must
        // pass kPriceRule.
        if (!e.cell(u"sum1"_s).isEmpty() && !numberValue(e.cell(u"sum1"_s), kPriceRule))
            return u"请正确输入单价!"_s;
        if (!e.cell(u"yfje"_s).isEmpty() && !numberValue(e.cell(u"yfje"_s), kAmountRule))
            return u"请正确输入已付金额!"_s;
        break;
    case DocType::Issue:
        if (noQ)
            return u"请录入领料数量!"_s;
        if (e.cell(u"name"_s).isEmpty())
            return u"请录入材料名称!"_s;
        if (e.cell(u"llbm"_s).isEmpty())
            return u"请录入领料部门!"_s;
        if (e.cell(u"llr"_s).isEmpty())
            return u"请录入领料人"_s;
        break;
    case DocType::ReturnToStore:
        if (noQ)
            return u"请录入返库数量!"_s;
        if (e.cell(u"name"_s).isEmpty())
            return u"请录入材料名称!"_s;
        if (e.cell(u"flbm"_s).isEmpty() || e.cell(u"bmid"_s).toInt() <= 0)
            return u"请选择返料部门!"_s;
        break;
    case DocType::Transfer:
        if (noQ)
            return u"请录入调拨数量!"_s;
        if (e.cell(u"drck"_s).toInt() <= 0)
            return u"请选择调入仓库!"_s;
        if (e.cell(u"drgc"_s).toInt() <= 0)
            return u"请选择调入工程"_s;
        break;
    case DocType::SupplierReturn:
        if (noQ)
            return u"请录入退货数量!"_s;
        if (e.cell(u"name"_s).isEmpty())
            return u"请录入退货材料名称!"_s;
        // A supplier return's price is required and must pass kPriceRule; rowValues later falls
        // back to 0 only as a formality.
        if (!numberValue(e.cell(u"thdj"_s), kPriceRule))
            return u"请录入退货单价!"_s;
        break;
    }
    // The date is checked last for every kind, after all of the kind's own checks.
    if (!cellDate(e.cell(u"ondate"_s)))
        return u"请正确录入时间"_s;
    return {};
}

// The values a row writes into its line, numbers read by the one parser and amounts computed.
QVariantMap rowValues(Session& s, DocType t, Line& l)
{
    // Starts from the raw text of every written column, then overwrites each one with a typed
    // value: the date through the dialect, and the rounded quantity, name and clid from the Line.
    const EditedLine& e = l.cells;
    QVariantMap v;
    for (const QString& c : writtenColumns(t))
        v.insert(c, e.cell(c));
    v.insert(u"ondate"_s, s.db.dialect().dateValue(*cellDate(e.cell(u"ondate"_s))));
    v.insert(u"sl"_s, l.q);
    v.insert(u"name"_s, l.name);
    v.insert(u"clid"_s, l.clid);
    // Helpers that store a cell through numberOrNull or intOrNull instead of leaving its text.
    auto number = [&](const QString& c) { v.insert(c, numberOrNull(e.cell(c))); };
    auto id = [&](const QString& c) { v.insert(c, intOrNull(e.cell(c))); };
    // hssl is rounded q times hsxs when hsxs reads as a number, otherwise the hssl cell as
    // entered. Example: q 10 and hsxs 2.5 give 25.
    auto converted = [&] {
        number(u"hsxs"_s);
        const std::optional<double> f = cellNumber(e.cell(u"hsxs"_s));
        v.insert(u"hssl"_s, f ? QVariant(roundQuantity(l.q * *f)) : numberOrNull(e.cell(u"hssl"_s)));
    };
    switch (t) {
    case DocType::Receipt:
        // sum1 is the price prepare read, 0 when blank, and sum2 is receiptAmount of quantity and
        // that price.
        v.insert(u"sum1"_s, l.price);
        v.insert(u"sum2"_s, receiptAmount(l.q, l.price));
        v.insert(u"yfje"_s, numberValue(e.cell(u"yfje"_s), kAmountRule).value_or(0));
        id(u"gysid"_s);
        converted();
        break;
    case DocType::Issue:
        id(u"bmid"_s);
        id(u"ygid"_s);
        number(u"cldj"_s);
        converted();
        break;
    case DocType::ReturnToStore:
        id(u"bmid"_s);
        id(u"ygid"_s);
        break;
    case DocType::Transfer:
        // A transfer written by a modification always goes back to zt = 0.
        v.insert(u"zt"_s, 0);
        break;
    case DocType::SupplierReturn: {
        // thje is derived from the rounded quantity and the price with lineAmount, never taken
        // from the cell.
        const double price = numberValue(e.cell(u"thdj"_s), kPriceRule).value_or(0);
        v.insert(u"thdj"_s, price);
        v.insert(u"thje"_s, lineAmount(l.q, price));
        break;
    }
    }
    return v;
}

// refusal is set by the first failing row, and lines is then incomplete and not used.
struct Prepared {
    std::vector<Line> lines;
    std::optional<SaveOutcome> refusal;
};

// The rows of the grid checked and resolved against the stored lines (read again under lock in the
// transaction): nothing is written here.
Prepared prepare(Session& s, const DocTypeInfo& t, const Stored& stored, const std::vector<EditedLine>& edited)
{
    // The first stored line supplies the document-wide values. modifyDocument has already returned
    // when there are no stored lines, so front() is never called on an empty vector.
    Prepared out;
    const Row first = stored.lines.front();
    for (int i = 0; i < int(edited.size()); ++i) {
        Line l;
        l.index = i;
        l.id = edited[size_t(i)].id;
        l.cells = edited[size_t(i)];
        // A new row with no date, name or clid is skipped. Later rows keep their own index, so
        // refusals still name the right grid row.
        if (l.id == 0 && l.cells.cell(u"ondate"_s).isEmpty() && l.cells.cell(u"name"_s).isEmpty() &&
            l.cells.cell(u"clid"_s).isEmpty())
            continue; // a blank row
        // A stored line must still be among the live lines read now; if another seat deleted or
        // voided it, the save is refused at row i + 1.
        if (l.id != 0) {
            const auto it = stored.byId.constFind(l.id);
            if (it == stored.byId.cend()) {
                out.refusal = refuseSave(s, u"第%1行已被删除或作废,请重新打开本单"_s.arg(i + 1), i);
                return out;
            }
            l.oldClid = it->value(u"clid"_s).toString();
            l.oldQ = it->value(u"sl"_s).toDouble();
            l.oldAmount = it->value(u"sum2"_s).toDouble();
        } else {
            // An added line fills only its empty document cells from the first stored line, as the
            // grid does.
            for (const QString& c : documentColumns(t.type)) {
                if (l.cells.cell(c).isEmpty())
                    l.cells.cells.insert(c, text(first.value(c)));
            }
        }
        if (t.type == DocType::Transfer) {
            // The target is the document's: a modification never sends it elsewhere.
            for (const QString& c : documentColumns(t.type))
                l.cells.cells.insert(c, text(first.value(c)));
        }
        // After rowRefusal passes, q is known to hold a value, so it can be dereferenced below.
        const std::optional<double> q = numberValue(l.cells.cell(u"sl"_s), kQuantityRule);
        if (const QString why = rowRefusal(t.type, l.cells, q); !why.isEmpty()) {
            out.refusal = refuseSave(s, why, i);
            return out;
        }
        l.q = roundQuantity(*q);
        l.name = l.cells.cell(u"name"_s);
        l.clid = l.cells.cell(u"clid"_s);
        if (t.type == DocType::Transfer && l.id != 0)
            l.clid = l.oldClid; // a transfer line keeps its material
        // sum1 is read for every kind, but only receipts use price.
        l.price = numberValue(l.cells.cell(u"sum1"_s), kPriceRule).value_or(0);
        out.lines.push_back(std::move(l));
    }
    return out;
}

// Takes back what these stored lines did to stock (a deleted line, a voided document), all their rows
// locked first by one statement. Refused, with nothing written, when stock would go below zero or a
// department would then have returned more than it was issued.
std::optional<SaveOutcome> takeBack(Session& s, DocType type, const std::vector<Row>& lines)
{
    // The materials are gathered first so one call loads every mix ratio these lines need.
    QStringList clids;
    for (const Row& r : lines)
        clids << r.value(u"clid"_s).toString();
    const MixRatios mixes = loadMixRatios(s, clids);
    std::vector<Planned> plan;
    std::vector<HoldingChange> changes;
    for (int i = 0; i < int(lines.size()); ++i) {
        const Row& r = lines[size_t(i)];
        // A reversal needs only the row index, name and stored sum2, so the Line is built with
        // those alone. The catalogue is passed empty because reverse moves never read it.
        const Line l{.index = i, .name = r.value(u"name"_s).toString(), .oldAmount = r.value(u"sum2"_s).toDouble()};
        const QString clid = r.value(u"clid"_s).toString();
        const double q = r.value(u"sl"_s).toDouble();
        movesOf(type, l, clid, q, true, mixes, {}, plan);
        // Only issue lines record holding changes, each lowering what its department was issued by
        // the stored sl.
        if (type == DocType::Issue)
            changes.push_back(
                {.bmid = r.value(u"bmid"_s).toInt(), .clid = clid, .name = l.name, .issued = -q, .line = i});
    }
    if (!changes.empty()) {
        if (auto r = refuseHoldings(s, departmentHoldings(s, changes), changes))
            return r;
    }
    // Stock rows of every touched material are locked before the shortfall check; then all moves
    // are applied together. A transfer's reversal plans nothing, so it moves no stock here.
    StockRules stock(s.db, s.project.ssgc, s.project.ssck);
    const std::vector<StockMove> moves = appliedMoves(plan);
    QStringList touched;
    for (const StockMove& m : moves)
        touched << m.clid;
    stock.lock(touched);
    if (const auto f = stock.shortfall(moves))
        return refuseSave(s, StockRules::shortfallText(*f, type == DocType::SupplierReturn));
    stock.applyAll(moves);
    return std::nullopt;
}

} // namespace

std::optional<StoredDocument> readDocument(Session& s, const QString& code)
{
    // Uses the same normalisation as the changing functions, trimmed and upper-cased, and an
    // unlocked read. It gives nothing for an unknown number or a document with no live lines.
    const auto type = docTypeOfNumber(code);
    if (!type)
        return std::nullopt;
    StoredDocument d;
    d.type = *type;
    d.code = code.trimmed().toUpper();
    d.lines = storedLines(s, docType(*type), d.code, false).lines;
    if (d.lines.empty())
        return std::nullopt;
    return d;
}

SaveOutcome modifyDocument(Session& s, const QString& codeText, const std::vector<EditedLine>& edited)
{
    const QString code = codeText.trimmed().toUpper();
    const auto type = docTypeOfNumber(code);
    if (!type)
        return refuseSave(s, kNoDocumentText);
    const DocTypeInfo& t = docType(*type);
    if (auto r = refuseRight(s, t, u"edit"_s))
        return *r;

    // Zero-stock answers given in the first pass, carried into the write pass.
    QSet<int> confirmed;
    // Everything is done twice: first without a transaction, where the questions are asked with no lock
    // held, then inside it on the locked rows, where only a question not answered before is asked again.
    for (const bool write : {false, true}) {
        // The transaction and the department lock exist only in the write pass. The first pass
        // runs every check and question, then continues before writing.
        std::optional<Transaction> tx;
        if (write) {
            tx.emplace(s.db);
            lockDepartments(s, t.type);
        }
        const Stored stored = storedLines(s, t, code, write);
        if (stored.lines.empty())
            return refuseSave(s, kNoDocumentText);
        if (t.type == DocType::Transfer && anyConfirmed(stored.lines))
            return refuseSave(s, kConfirmedTransferText);
        Prepared p = prepare(s, t, stored, edited);
        if (p.refusal)
            return *p.refusal;
        // With every row blank nothing is written, and the default SaveOutcome is returned.
        if (p.lines.empty())
            return {};

        // Both new and old materials are loaded, so a line whose material changed can take the old
        // one back with its mix ratios.
        QStringList clids;
        for (const Line& l : p.lines)
            clids << l.clid << l.oldClid;
        clids.removeAll(QString());
        clids.removeDuplicates();
        const QHash<QString, Row> catalogue = catalogueRows(s, clids);
        const MixRatios mixes = loadMixRatios(s, clids);

        std::vector<Planned> plan;
        for (Line& l : p.lines) {
            // Added lines and lines with a new clid must name a material in the catalogue. Only
            // these get spec, unit and (for issues) cldj filled from it when blank.
            const bool materialChanged = l.id == 0 || l.clid != l.oldClid;
            if (materialChanged) {
                if (l.clid.isEmpty() || !catalogue.contains(l.clid))
                    return refuseSave(s, unknownMaterialText(l.clid.isEmpty() ? l.name : l.clid), l.index);
                const Row& m = catalogue[l.clid];
                // A script may name only the material; the catalogue gives what the picker would.
                for (const auto& [cell, column] : {std::pair{u"spec"_s, u"spec"_s}, std::pair{u"dw"_s, u"unit"_s}}) {
                    if (l.cells.cell(cell).isEmpty())
                        l.cells.cells.insert(cell, m.value(column).toString());
                }
                if (t.type == DocType::Issue && l.cells.cell(u"cldj"_s).isEmpty())
                    l.cells.cells.insert(u"cldj"_s, text(m.value(u"price"_s)));
                // An issue may not gain or switch to a mix material in a modification.
                if (t.type == DocType::Issue && mixes.contains(l.clid))
                    return refuseSave(s, kMixInModificationText, l.index);
                if (t.type == DocType::Transfer)
                    l.name = m.value(u"name"_s).toString();
            }
            l.values = rowValues(s, t.type, l);
            const Row old = l.id ? stored.byId.value(l.id) : Row();
            // A stored line counts as changed when its rounded quantity or its clid differs, or,
            // for a receipt, when price, sum2 or unit differs. Only changed lines take back their
            // old move and apply a new one; added lines only apply. Example: a receipt line going
            // from price 5 to 6 at the same 10 reverses 10 with the old sum2 and applies 10 with
            // the new one.
            l.changed =
                l.id != 0 && (roundQuantity(l.q - l.oldQ) != 0 || l.clid != l.oldClid ||
                              (t.type == DocType::Receipt && (old.value(u"sum1"_s).toDouble() != l.price ||
                                                              l.oldAmount != l.values.value(u"sum2"_s).toDouble() ||
                                                              text(old.value(u"dw"_s)) != l.cells.cell(u"dw"_s))));
            if (l.changed)
                movesOf(t.type, l, l.oldClid, l.oldQ, true, mixes, catalogue, plan);
            if (l.changed || l.id == 0)
                movesOf(t.type, l, l.clid, l.q, false, mixes, catalogue, plan);
        }

        if (departmental(t.type)) {
            // No department may come to hold back more than it was issued.
            std::vector<HoldingChange> changes;
            const bool issue = t.type == DocType::Issue;
            for (const Line& l : p.lines) {
                const int bmid = l.values.value(u"bmid"_s).toInt();
                if (l.id != 0) {
                    const Row& old = stored.byId[l.id];
                    const int oldBmid = old.value(u"bmid"_s).toInt();
                    // An unchanged line still joins the list with zero deltas, so its department's
                    // issued total is read for a return's lqsl.
                    if (oldBmid == bmid && l.oldClid == l.clid && roundQuantity(l.q - l.oldQ) == 0) {
                        // Unchanged: read only for the issued total a return line shows.
                        changes.push_back({.bmid = bmid, .clid = l.clid, .name = l.name, .line = l.index});
                        continue;
                    }
                    // The old department and material lose the stored quantity before the new ones
                    // gain it. Example: an issue of 10 moved from department 3 to 5 gives 3 issued
                    // −10 and 5 issued +10.
                    changes.push_back({.bmid = oldBmid,
                                       .clid = l.oldClid,
                                       .name = old.value(u"name"_s).toString(),
                                       .issued = issue ? -l.oldQ : 0,
                                       .returned = issue ? 0 : -l.oldQ,
                                       .line = l.index});
                }
                changes.push_back({.bmid = bmid,
                                   .clid = l.clid,
                                   .name = l.name,
                                   .issued = issue ? l.q : 0,
                                   .returned = issue ? 0 : l.q,
                                   .line = l.index});
            }
            const QHash<QString, Holding> holdings = departmentHoldings(s, changes);
            if (auto r = refuseHoldings(s, holdings, changes))
                return *r;
            // Every return line's lqsl becomes the issued total its department now holds for the
            // material, read from the same holdings that were just checked.
            if (!issue) {
                for (Line& l : p.lines)
                    l.values.insert(u"lqsl"_s,
                                    holdings.value(holdingKey(l.values.value(u"bmid"_s).toInt(), l.clid)).issued);
            }
        }

        // Every material touched by a planned move, reversals included, is locked in StockRules
        // before the checks.
        StockRules stock(s.db, s.project.ssgc, s.project.ssck);
        QStringList touched;
        for (const Planned& m : plan)
            touched << m.move.clid;
        stock.lock(touched);
        const StockCheck c = checkStock(s, t.type, plan, stock, confirmed);
        if (!c.ok)
            return refuseSave(s, c.message, c.line);
        // No change leaves any stock below zero: a lowered receipt or return as much as a raised issue.
        if (const auto f = stock.shortfall(appliedMoves(plan)))
            return refuseSave(s, StockRules::shortfallText(*f, t.type == DocType::SupplierReturn),
                              lineOf(plan, f->clid));
        // The first pass ends here with nothing written.
        if (!write)
            continue;

        // Reversals are applied before forward moves, in the same order checkStock counted them.
        for (const Planned& m : plan) {
            if (m.apply && m.move.reverse)
                stock.apply(m.move);
        }
        for (const Planned& m : plan) {
            if (m.apply && !m.move.reverse)
                stock.apply(m.move);
        }

        const QString table = t.table.toString();
        const QString lineColumn = t.lineColumn.toString();
        const QStringList written = writtenColumns(t.type);
        int lineNo = 0;
        int xh = 0;
        for (const Row& r : stored.lines) {
            lineNo = std::max(lineNo, r.value(lineColumn).toInt());
            xh = std::max(xh, r.value(u"xh"_s).toInt());
        }
        const Row& first = stored.lines.front();
        StatementCache sql(s.db);
        int lines = 0;
        ChangeNotes notes;
        // Stored lines are compared column by column with their new values; added lines are noted
        // whole, both under their grid row.
        for (const Line& l : p.lines) {
            if (l.id != 0)
                notes.compare(l.index + 1, stored.byId.value(l.id), l.values, written);
            else
                notes.added(l.index + 1, l.values, written);
            // An UPDATE sets every written column, including those whose value did not change.
            if (l.id != 0) {
                QStringList sets;
                QVariantMap b{{u"id_"_s, l.id}};
                for (const QString& c : written) {
                    sets << c + u" = :"_s + c;
                    b.insert(c, l.values.value(c));
                }
                sql.exec(u"UPDATE %1 SET %2 WHERE id = :id_"_s.arg(table, sets.join(u", "_s)), b);
            } else {
                // Document columns that rowValues did not write are copied as stored from the
                // first line, along with the bookkeeping columns.
                QVariantMap row = l.values;
                for (const QString& c : documentColumns(t.type)) {
                    if (!row.contains(c))
                        row.insert(c, first.value(c));
                }
                // A transfer's written columns leave out name, clid, spec and dw, so an added
                // transfer line sets them here.
                if (t.type == DocType::Transfer) {
                    row.insert(u"name"_s, l.name);
                    row.insert(u"clid"_s, l.clid);
                    row.insert(u"spec"_s, l.cells.cell(u"spec"_s));
                    row.insert(u"dw"_s, l.cells.cell(u"dw"_s));
                }
                row.insert(u"code"_s, code);
                row.insert(lineColumn, ++lineNo);
                row.insert(u"xh"_s, xh);
                row.insert(u"writer"_s, s.zh);
                row.insert(u"ssgc"_s, s.project.ssgc);
                row.insert(u"ssck"_s, s.project.ssck);
                row.insert(u"zf"_s, 0);
                row.insert(u"djdate"_s, first.value(u"djdate"_s));
                // The map's keys fix the column order, and the values are listed in that same
                // order.
                const QStringList columns = row.keys();
                insertRows(sql, table, columns, {[&] {
                               QVariantList vals;
                               for (const QString& c : columns)
                                   vals << row.value(c);
                               return vals;
                           }()});
            }
            // Counts every written row, stored lines that did not change included.
            ++lines;
        }
        if (t.type == DocType::Receipt) {
            // The document's total and owed amount follow its lines; paid is the document's.
            const QVariantMap b{{u"c"_s, code}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
            // The total is summed from the live lines after this save's updates and inserts.
            const double total =
                roundMoney(s.db.scalar(u"SELECT SUM(sum2) FROM materin WHERE code = :c AND ssgc = :g AND ssck = :k AND "
                                       "COALESCE(zf, 0) <> 1"_s,
                                       b)
                               .toDouble());
            // Opening stock is owed to no one: what it holds is paid, whatever lines it gains.
            const bool opening = text(s.db.scalar(u"SELECT MAX(rklx) FROM materin WHERE code = :c AND ssgc = :g AND "
                                                  "ssck = :k"_s,
                                                  b)) == kOpeningStock;
            // Paid comes from the first row of the save, not a sum. Example: a total of 300 with
            // yfje 100 leaves qkje 200, while opening stock sets paid to 300 and qkje to 0.
            const double paid = opening ? total : p.lines.front().values.value(u"yfje"_s).toDouble();
            QVariantMap u = b;
            u.insert(u"z"_s, total);
            u.insert(u"y"_s, paid);
            u.insert(u"q"_s, roundMoney(total - paid));
            s.db.exec(u"UPDATE materin SET zje = :z, yfje = :y, qkje = :q WHERE code = :c AND ssgc = :g AND "
                      "ssck = :k AND COALESCE(zf, 0) <> 1"_s,
                      u);
        }
        // The audit record is written inside the transaction, before the commit.
        recordAudit(s, notes.event(u"修改单据"_s, code, t.caption.toString(), lines));
        tx->commit();
        SaveOutcome o;
        o.status = SaveOutcome::Status::Saved;
        o.code = code;
        o.lines = lines;
        return o;
    }
    return {};
}

SaveOutcome deleteDocumentLine(Session& s, const QString& codeText, qint64 lineId)
{
    const QString code = codeText.trimmed().toUpper();
    const auto type = docTypeOfNumber(code);
    if (!type)
        return refuseSave(s, kNoDocumentText);
    const DocTypeInfo& t = docType(*type);
    if (auto r = refuseRight(s, t, u"del"_s))
        return *r;

    // A single pass with no questions: the transaction and the department lock come before the
    // lines are read and locked.
    Transaction tx(s.db);
    lockDepartments(s, t.type);
    const Stored stored = storedLines(s, t, code, true);
    const auto it = stored.byId.constFind(lineId);
    if (it == stored.byId.cend())
        return refuseSave(s, u"该行已被删除或作废"_s);
    if (t.type == DocType::Transfer && anyConfirmed(stored.lines))
        return refuseSave(s, kConfirmedTransferText);
    // takeBack reverses only this row; when it refuses, nothing below runs and the transaction is
    // not committed.
    if (auto r = takeBack(s, t.type, {*it}))
        return *r;
    const QString table = t.table.toString();
    // Unlike voiding, the row is removed, and its stored line column is what the audit note names.
    s.db.exec(u"DELETE FROM %1 WHERE id = :id"_s.arg(table), {{u"id"_s, lineId}});
    ChangeNotes notes;
    notes.removed(it->value(t.lineColumn.toString()).toInt(), *it, writtenColumns(t.type));
    recordAudit(s, notes.event(u"删除单据行"_s, code, t.caption.toString(), 1));

    if (t.type == DocType::Receipt) {
        const QVariantMap here{{u"c"_s, code}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
        const double amount = it->value(u"sum2"_s).toDouble();
        // Only when this line carried an owed amount and a non-zero sum2 are zje and qkje of the
        // remaining lines reduced by it. Example: 300 and 200 with sum2 50 become 250 and 150.
        if (it->value(u"qkje"_s).toDouble() != 0 && amount != 0) {
            QVariantMap b = here;
            b.insert(u"a"_s, amount);
            s.db.exec(u"UPDATE materin SET zje = zje - :a, qkje = qkje - :a WHERE code = :c AND ssgc = :g AND "
                      "ssck = :k AND COALESCE(zf, 0) <> 1"_s,
                      b);
        }
        // The remaining lines get clh renumbered 1, 2, … in their old clh order, with ties broken
        // by id, so the gap closes.
        int n = 0;
        StatementCache sql(s.db);
        for (const Row& r : s.db.rows(u"SELECT id FROM materin WHERE code = :c AND ssgc = :g AND ssck = :k AND "
                                      "COALESCE(zf, 0) <> 1 ORDER BY clh, id"_s,
                                      here))
            sql.exec(u"UPDATE materin SET clh = :n WHERE id = :id"_s, {{u"n"_s, ++n}, {u"id"_s, r.value(u"id"_s)}});
    }
    tx.commit();
    SaveOutcome o;
    o.status = SaveOutcome::Status::Saved;
    o.code = code;
    o.lines = 1;
    return o;
}

SaveOutcome voidDocument(Session& s, const QString& codeText)
{
    const QString code = codeText.trimmed().toUpper();
    const auto type = docTypeOfNumber(code);
    if (!type)
        return refuseSave(s, kNoDocumentText);
    const DocTypeInfo& t = docType(*type);
    if (auto r = refuseRight(s, t, u"zf"_s))
        return *r;

    Transaction tx(s.db);
    lockDepartments(s, t.type);
    // Only live lines are locked and voided: a second seat voiding the same document finds none.
    const Stored stored = storedLines(s, t, code, true);
    if (stored.lines.empty())
        return refuseSave(s, kNoDocumentText);
    if (t.type == DocType::Transfer && anyConfirmed(stored.lines))
        return refuseSave(s, kConfirmedTransferText);

    // Stock is taken back for every live line before any line is marked; a refusal leaves them all
    // unvoided.
    if (auto r = takeBack(s, t.type, stored.lines))
        return *r;
    // Every live line gets zf = 1, and all but transfer lines also get sl set to 0.
    s.db.exec(u"UPDATE %1 SET zf = 1%2 WHERE code = :c AND ssgc = :g AND ssck = :k AND COALESCE(zf, 0) <> 1"_s.arg(
                  t.table.toString(), t.type == DocType::Transfer ? QString() : u", sl = 0"_s),
              {{u"c"_s, code}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}});
    recordAudit(s, {u"作废单据"_s, code,
                    QJsonObject{{u"kind"_s, t.caption.toString()}, {u"lines"_s, int(stored.lines.size())}}});
    tx.commit();
    SaveOutcome o;
    o.status = SaveOutcome::Status::Saved;
    o.code = code;
    // Reports how many live lines were voided.
    o.lines = int(stored.lines.size());
    return o;
}

} // namespace clgl
