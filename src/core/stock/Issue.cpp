/*
 * Saves an issue, which takes material out of stock. Lines are parsed and checked against stock,
 * with each mix material expanded into its components. The same checks then run again on locked
 * rows inside the DocumentWriter transaction before the lines and stock moves are written.
 * loadMixes reads the first ratio of each mix. checkLines keeps a running amount taken per
 * material. stockMaterials names every row that must be locked. The confirmed flags carry the
 * operator's answers from the first check into the second.
 */
#include "stock/Issue.h"

#include "db/Database.h"
#include "documents/DocumentWriter.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "stock/StockRules.h"
#include "util/Numbers.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

const QString kTable = u"materout"_s;

struct Component {
    QString clid;
    QString clmc;
    double ratio = 0;
};

// The mix ratios of the open project and warehouse among these materials: material id → components.
using Mixes = QHash<QString, std::vector<Component>>;

Mixes loadMixes(Session& s, const QStringList& clids)
{
    Mixes out;
    // Ids are bound in chunks of 100; for example, 250 ids run three queries of 100, 100 and 50.
    for (int from = 0; from < clids.size(); from += 100) {
        QVariantMap b{{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
        const QString list = bindList(u"c"_s, clids.mid(from, 100), b);
        QString seen;
        for (const Row& r :
             s.db.rows(u"SELECT c.clid AS mix, c.id AS pbid, p.clid, p.clmc, p.sl FROM clpb c LEFT JOIN pbmx p ON "
                       "p.pbid = c.id AND p.ssgc = c.ssgc AND p.ssck = c.ssck WHERE c.ssgc = :g AND "
                       "c.ssck = :k AND c.clid IN (%1) ORDER BY c.clid, c.id, p.clid"_s.arg(list),
                       b)) {
            const QString mix = r.value(u"mix"_s).toString();
            const QString pbid = r.value(u"pbid"_s).toString();
            // Rows come ordered by mix, ratio id and component. The first ratio id seen for a mix
            // is kept and rows of its later ratios are skipped.
            auto it = out.find(mix);
            if (it == out.end()) {
                it = out.insert(mix, {});
                seen = pbid;
            } else if (seen != pbid) {
                continue; // one ratio per material: the first
            }
            // Because of the LEFT JOIN, a ratio without component rows still leaves the mix in the
            // map with an empty list.
            if (!r.value(u"clid"_s).isNull())
                it->push_back(
                    {r.value(u"clid"_s).toString(), r.value(u"clmc"_s).toString(), r.value(u"sl"_s).toDouble()});
        }
    }
    return out;
}

struct PreparedLine {
    IssueLine cells;
    double sl = 0;
    bool mix = false;
};

struct CheckResult {
    bool ok = true;
    QString message; // shown; empty when the operator declined a question
    int line = -1;
};

// Every check of the lines against the stock rows `stock` has read, in the order the operator sees
// them: first each line by itself (quantity, its stock row or its mix ratio, the "变为零" question for
// lines not confirmed before), then the components of every mix material. Quantities of earlier lines
// count against later ones, so a document never takes more than the stock holds.
CheckResult checkLines(Session& s, const std::vector<PreparedLine>& lines, const Mixes& mixes, const StockRules& stock,
                       std::vector<bool>& confirmed)
{
    QHash<QString, double> taken;
    // The stock row's quantity minus what earlier lines of this document have already taken.
    auto remaining = [&](const QString& clid) { return stock.level(clid).kcsl - taken.value(clid); };
    for (int i = 0; i < int(lines.size()); ++i) {
        const PreparedLine& l = lines[size_t(i)];
        const StockLevel level = stock.level(l.cells.clid);
        if (level.exists) {
            const double left = remaining(l.cells.clid);
            // Rounded so that floating-point noise is not read as a shortage or as a nonzero
            // remainder.
            const double after = roundQuantity(left - l.sl);
            if (after < 0)
                return {false, StockRules::shortText(l.cells.name, left), i};
            // A line that would empty its row asks once. A yes is kept in confirmed, so the
            // re-check under lock does not ask again.
            if (after == 0 && !confirmed[size_t(i)]) {
                if (!s.prompt.ask(StockRules::zeroQuestion(l.cells.name)))
                    return {false, {}, i};
                confirmed[size_t(i)] = true;
            }
            // A mix line with its own stock row is checked against that row but takes nothing from
            // it; its components take stock in the second loop.
            if (!l.mix)
                taken[l.cells.clid] += l.sl;
        } else if (!mixes.contains(l.cells.clid)) {
            return {false, StockRules::noStockText(l.cells.name), i};
        }
    }
    // Components are checked after all plain lines, so plain lines claim stock first. Example: A
    // holds 10 and a plain line takes 6. A mix needing 0.5 A per unit then issues 10, so it needs
    // 5 with 4 left and is refused.
    for (int i = 0; i < int(lines.size()); ++i) {
        const PreparedLine& l = lines[size_t(i)];
        if (!l.mix)
            continue;
        for (const Component& c : mixes.value(l.cells.clid)) {
            if (!stock.level(c.clid).exists)
                return {false, mixNoStockText(l.cells.name, c.clmc), i};
            const double need = l.sl * c.ratio;
            const double left = remaining(c.clid);
            if (roundQuantity(left - need) < 0)
                return {false, mixShortText(l.cells.name, c.clmc, left), i};
            taken[c.clid] += need;
        }
    }
    return {};
}

SaveOutcome refused(Session& s, const CheckResult& c)
{
    return refuseSave(s, c.message, c.line);
}

// Lists every line's material and every component of its mix; repeated ids are kept.
QStringList stockMaterials(const std::vector<PreparedLine>& lines, const Mixes& mixes)
{
    QStringList out;
    for (const PreparedLine& l : lines) {
        out << l.cells.clid;
        for (const Component& c : mixes.value(l.cells.clid))
            out << c.clid;
    }
    return out;
}

void rememberListValue(Session& s, const QString& value, int lb)
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return;
    const QVariantMap b{{u"mc"_s, v}, {u"x"_s, s.project.ssgc}};
    // The existence check ignores lb, so a name already present in either list is not added again.
    if (!s.db.row(u"SELECT mc FROM xl WHERE mc = :mc AND xmid = :x"_s, b)) {
        s.db.exec(u"INSERT INTO xl (mc, lb, xmid) VALUES (:mc, :lb, :x)"_s,
                  {{u"mc"_s, v}, {u"lb"_s, lb}, {u"x"_s, s.project.ssgc}});
    }
}

constexpr LineField<IssueLine> kFields[] = {
    {u"材料名称", u"name", EntryKind::Picker, 150, &IssueLine::name},
    {u"材料规格", u"spec", EntryKind::Typed, 100, &IssueLine::spec},
    {u"领出数量", u"sl", EntryKind::Digits, 80, &IssueLine::sl, Shown::Quantity},
    {u"记账单位", u"dw", EntryKind::Typed, 70, &IssueLine::dw},
    {u"换算单位", u"hsdw", EntryKind::DropDown, 70, &IssueLine::hsdw},
    {u"换算系数", u"hsxs", EntryKind::DropDown, 70, &IssueLine::hsxs},
    {u"换算后数量", u"hssl", EntryKind::Digits, 90, &IssueLine::hssl, Shown::Quantity},
    {u"备注", u"note", EntryKind::Typed, 140, &IssueLine::note},
    {u"材料ID", u"clid", EntryKind::Hidden, 90, &IssueLine::clid},
    {u"材料单价", u"cldj", EntryKind::Hidden, 90, &IssueLine::cldj},
};

} // namespace

LineFields<IssueLine> issueFields()
{
    return kFields;
}

QString mixNoStockText(const QString& name, const QString& component)
{
    return name + u"的所需配比材料"_s + component + u"没有库存,本次操作将取消!"_s;
}

QString mixShortText(const QString& name, const QString& component, double kcsl)
{
    return name + u"的所需配比材料"_s + component + u"的库存不足,库存数量为"_s + quantityText(kcsl) +
           u",本次操作将取消!"_s;
}

SaveOutcome saveIssue(Session& s, const Issue& issue)
{
    // The writer gets the table, the line number column and the command key. The extra columns are
    // in the same order as the second group passed to addLine below.
    DocumentWriter w(
        s, {kTable, u"llh"_s, u"mifckd"_s},
        {u"hsdw"_s, u"hsxs"_s, u"hssl"_s, u"cldj"_s, u"llr"_s, u"ygid"_s, u"llbm"_s, u"bmid"_s, u"dlh"_s, u"sgbw"_s});
    if (!w.allowed())
        return w.noRight();
    const IssueHeader& h = issue.header;
    if (h.llr.trimmed().isEmpty())
        return refused(s, {false, u"请选择领料人!"_s, -1});

    std::vector<PreparedLine> lines;
    for (int i = 0; i < int(issue.lines.size()); ++i) {
        const IssueLine& c = issue.lines[size_t(i)];
        // A line without a name is blank and skipped. i still counts it, so a refusal points at
        // the right grid row.
        if (c.name.trimmed().isEmpty())
            continue;
        const std::optional<double> q = numberValue(c.sl, kQuantityRule);
        if (!q)
            return refused(s, {false, u"请录入领料数量!"_s, i});
        PreparedLine l;
        l.cells = c;
        l.cells.name = c.name.trimmed();
        l.cells.clid = c.clid.trimmed();
        l.sl = *q;
        lines.push_back(std::move(l));
    }
    // With no named lines, a default outcome is returned and nothing is written.
    if (lines.empty())
        return {};

    // The checks with the questions, before the transaction: no lock is held while the operator thinks.
    QStringList clids;
    for (const PreparedLine& l : lines) {
        if (!l.cells.clid.isEmpty())
            clids << l.cells.clid;
    }
    // Any id the catalogue does not know refuses the whole save.
    if (const QString unknown = unknownMaterials(s, clids); !unknown.isEmpty())
        return refused(s, {false, unknown, -1});
    std::vector<bool> confirmed(lines.size(), false);
    {
        const Mixes mixes = loadMixes(s, clids);
        for (PreparedLine& l : lines)
            l.mix = mixes.contains(l.cells.clid);
        StockRules peek(s.db, s.project.ssgc, s.project.ssck);
        // These rows serve the first check only. Its answers are asked before the transaction
        // begins, so no lock waits on the operator.
        peek.lock(stockMaterials(lines, mixes));
        const CheckResult c = checkLines(s, lines, mixes, peek, confirmed);
        if (!c.ok)
            return refused(s, c);
    }

    // Without a date, the issue takes today's date.
    w.setDate(h.ondate.isValid() ? h.ondate : s.clock.today());
    w.begin();
    // The same checks again on the locked rows: another seat may have taken stock meanwhile.
    const Mixes mixes = loadMixes(s, clids);
    for (PreparedLine& l : lines)
        l.mix = mixes.contains(l.cells.clid);
    w.stock().lock(stockMaterials(lines, mixes));
    // confirmed keeps the earlier yes answers. A row that another seat has brought to zero in the
    // meantime still asks, and this time locks are held.
    const CheckResult c = checkLines(s, lines, mixes, w.stock(), confirmed);
    if (!c.ok)
        return refused(s, c);
    // The project's lists of buildings and parts, under the numbering lock: two seats adding the same
    // value add it once.
    w.whenNumbered([&] {
        rememberListValue(s, h.dlh, 0);
        rememberListValue(s, h.sgbw, 1);
    });

    for (const PreparedLine& l : lines) {
        const IssueLine& c = l.cells;
        // A mix material leaves stock through its components; its own row is not touched.
        for (const Component& comp : mixes.value(c.clid))
            w.move({.event = StockEvent::MixIssue, .clid = comp.clid, .quantity = l.sl * comp.ratio});
        if (!l.mix)
            w.move({.event = StockEvent::Issue, .clid = c.clid, .quantity = l.sl, .unit = c.dw});
        // An empty converted quantity is written as 0, while an empty factor or price becomes
        // NULL.
        w.addLine({c.name, c.spec, c.dw, l.sl, c.clid, c.note},
                  {c.hsdw, numberOrNull(c.hsxs), cellNumber(c.hssl).value_or(0), numberOrNull(c.cldj), h.llr.trimmed(),
                   intOrNull(h.ygid), h.llbm.trimmed(), intOrNull(h.bmid), h.dlh.trimmed(), h.sgbw.trimmed()});
    }
    return w.finish();
}

} // namespace clgl
