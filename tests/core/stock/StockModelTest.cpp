// Seeded random sequences of every kind of document and change over two projects, each step checked
// against a model of the stock the test keeps and by the database check. A failure names its seed and
// step; CLGL_STOCK_SEQUENCES, CLGL_STOCK_STEPS and CLGL_STOCK_SEED make longer or other runs.
#include "StockTruthFixture.h"

#include "analysis/StockCheck.h"
#include "analysis/StockQuery.h"
#include "analysis/Stocktaking.h"
#include "db/Database.h"

#include <QRandomGenerator>
#include <QSet>

#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace clgl::test {

namespace {

// An unset, unparsable, zero or negative variable gives the fallback, so CLGL_STOCK_STEPS=0 still
// runs 60 steps.
int setting(const char* name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

// The model of one kc row. exists says whether the model expects the row at all; the nine numbers
// are compared column by column in compare().
struct Counters {
    bool exists = false;
    double jcsl = 0, ccsl = 0, fcsl = 0, dbrc = 0, dbck = 0, thsl = 0, pysl = 0, pksl = 0, kcsl = 0;
};

struct DocLine {
    QString clid;
    double q = 0;
};

// The model's copy of a document the model accepted. code comes from the save outcome; zt is 0
// while a transfer waits, 1 once confirmed and 2 once rejected. live turns false after a void or
// once the last line is deleted.
struct Doc {
    DocType type = DocType::Receipt;
    QString code;
    int project = 1;
    int bmid = 0;
    int zt = 0; // transfers
    bool live = true;
    std::vector<DocLine> lines;
};

// Only 101, 102 and 103 are used, so material 104 never appears in a sequence.
const QStringList kMaterials = {u"101"_s, u"102"_s, u"103"_s};

} // namespace

class StockModelTest : public StockTruthTest {
protected:
    void SetUp() override
    {
        StockTruthTest::SetUp();
        m_prompt.setDefaultAnswer(true); // Yes to "变为零", to confirming and to printing
    }

    // One sequence from a fresh set of documents; false after the first failure.
    bool runSequence(quint32 seed, int steps);

private:
    // Reseeded at the start of each sequence, so the same seed replays the same steps.
    QRandomGenerator m_rng;
    QHash<QString, Counters> m_stock;  // "project|clid"
    QHash<QString, double> m_issued;   // "project|bmid|clid"
    QHash<QString, double> m_returned; // "project|bmid|clid"
    std::vector<Doc> m_docs;

    static QString key(int p, const QString& clid) { return QString::number(p) + u'|' + clid; }
    static QString held(int p, int bmid, const QString& clid) { return u"%1|%2|%3"_s.arg(p).arg(bmid).arg(clid); }
    Counters& at(int p, const QString& clid) { return m_stock[key(p, clid)]; }
    // Rounding to six decimals treats floating residue as zero: -4e-7 rounds to -0 and fits, -6e-7
    // rounds to -1 and does not.
    static bool fits(double x) { return std::round(x * 1e6) >= 0; }

    // Each project's warehouse has the same id as the project.
    void open(int p) { openProject(p, p, p == 1 ? u"0A01"_s : u"0B02"_s); }
    // bounded(24) yields 0..23, so quantities run from 0.5 to 12.0 in steps of 0.5.
    double quantity() { return (1 + m_rng.bounded(24)) / 2.0; }
    QString material() { return kMaterials[m_rng.bounded(int(kMaterials.size()))]; }
    int department() { return m_rng.bounded(2) == 0 ? 2 : 9; }
    Doc* pick(const std::function<bool(const Doc&)>& which);

    // One random step: what it did, whether the model expects it to be saved, and whether it was.
    struct Step {
        QString what;
        bool expected = true;
        SaveOutcome outcome;
    };
    Step step();
    Step receiptStep();
    Step issueStep();
    Step returnStep();
    Step transferStep();
    Step decideStep(bool confirm);
    Step supplierStep();
    Step changeStep();
    Step deleteStep();
    Step voidStep();
    Step countStep();
    // Applies what a taken-back line did (a void or a deletion) to the model; false when the model
    // refuses it.
    bool takeBack(const Doc& d, const std::vector<DocLine>& lines, bool apply);
    // The model against the stock rows; the differences as text.
    QStringList compare();
};

Doc* StockModelTest::pick(const std::function<bool(const Doc&)>& which)
{
    std::vector<Doc*> c;
    for (Doc& d : m_docs) {
        if (d.live && which(d))
            c.push_back(&d);
    }
    // Picks uniformly among live matching documents; null when none match.
    return c.empty() ? nullptr : c[size_t(m_rng.bounded(int(c.size())))];
}

StockModelTest::Step StockModelTest::receiptStep()
{
    const int p = 1 + m_rng.bounded(2);
    open(p);
    Doc d{.type = DocType::Receipt, .project = p};
    const QString a = material();
    d.lines.push_back({a, quantity()});
    // About one receipt in three gets a second line, and only when it is a different material.
    if (m_rng.bounded(3) == 0) {
        QString b = material();
        if (b != a)
            d.lines.push_back({b, quantity()});
    }
    std::vector<ReceiptLine> lines;
    for (const DocLine& l : d.lines)
        lines.push_back(line(l.clid, text(l.q), text(10 + m_rng.bounded(500) / 4.0)));
    Step s{u"receipt in %1: %2 × %3"_s.arg(p).arg(d.lines[0].clid).arg(d.lines[0].q)};
    s.outcome = saveReceipt(*m_s, receipt(lines));
    // A receipt is always expected to save, so the model applies it before the outcome is checked;
    // a refusal shows up as an expectation mismatch.
    for (const DocLine& l : d.lines) {
        Counters& c = at(p, l.clid);
        c.exists = true;
        c.jcsl += l.q;
        c.kcsl += l.q;
    }
    d.code = s.outcome.code;
    m_docs.push_back(d);
    return s;
}

StockModelTest::Step StockModelTest::issueStep()
{
    const int p = 1 + m_rng.bounded(2);
    open(p);
    const QString clid = material();
    const double q = quantity();
    const int bmid = department();
    Counters& c = at(p, clid);
    Step s{u"issue in %1 to %2: %3 × %4"_s.arg(p).arg(bmid).arg(clid).arg(q)};
    // Expected only when the model has a stock row and the issue leaves it non-negative: kcsl 3
    // with q 3.5 gives -0.5 and should be refused.
    s.expected = c.exists && fits(c.kcsl - q);
    Issue is = issue({issueLine(clid, text(q))});
    // Replaces the department set by issue(), so m_issued is keyed by the department actually
    // used.
    is.header.bmid = QString::number(bmid);
    s.outcome = saveIssue(*m_s, is);
    if (s.expected) {
        c.ccsl += q;
        c.kcsl -= q;
        m_issued[held(p, bmid, clid)] += q;
        m_docs.push_back(
            {.type = DocType::Issue, .code = s.outcome.code, .project = p, .bmid = bmid, .lines = {{clid, q}}});
    }
    return s;
}

StockModelTest::Step StockModelTest::returnStep()
{
    const int p = 1 + m_rng.bounded(2);
    open(p);
    const QString clid = material();
    const int bmid = department();
    // What the department still holds of this material in this project: issued minus returned.
    const double holds = m_issued.value(held(p, bmid, clid)) - m_returned.value(held(p, bmid, clid));
    // Mostly within what the department holds, sometimes beyond.
    const double q = holds > 0 && m_rng.bounded(3) != 0
                         ? std::max(0.5, std::floor(holds * 2 * m_rng.generateDouble()) / 2)
                         : quantity();
    Step s{u"return in %1 from %2: %3 × %4"_s.arg(p).arg(bmid).arg(clid).arg(q)};
    // A return is judged only against what the department holds, not against the stock row.
    s.expected = fits(holds - q);
    ReturnToStore r = returnDoc({returnLine(clid, text(q))});
    r.header.bmid = QString::number(bmid);
    s.outcome = saveReturnToStore(*m_s, r);
    if (s.expected) {
        Counters& c = at(p, clid);
        // The stock counters move only if the model has a row; the returned amount is recorded
        // either way.
        if (c.exists) {
            c.fcsl += q;
            c.kcsl += q;
        }
        m_returned[held(p, bmid, clid)] += q;
        m_docs.push_back(
            {.type = DocType::ReturnToStore, .code = s.outcome.code, .project = p, .bmid = bmid, .lines = {{clid, q}}});
    }
    return s;
}

StockModelTest::Step StockModelTest::transferStep()
{
    const int p = 1 + m_rng.bounded(2);
    open(p);
    const QString clid = material();
    const double q = quantity();
    const Counters& c = at(p, clid);
    Step s{u"transfer from %1: %2 × %3"_s.arg(p).arg(clid).arg(q)};
    // A transfer is expected to save when stock covers it, but no counter moves until decideStep
    // confirms it.
    s.expected = c.exists && fits(c.kcsl - q);
    Transfer t = transferDoc({transferLine(clid, text(q))});
    // The destination is always the other project: 1 for 2 and 2 for 1.
    const int to = 3 - p;
    t.header.drgc = to;
    t.header.drck = to;
    t.header.drgcmc = to == 1 ? u"一号工程"_s : u"二号工程"_s;
    t.header.drckmc = t.header.drgcmc + u"仓库"_s;
    s.outcome = saveTransfer(*m_s, t);
    if (s.expected)
        m_docs.push_back({.type = DocType::Transfer, .code = s.outcome.code, .project = p, .lines = {{clid, q}}});
    return s;
}

StockModelTest::Step StockModelTest::decideStep(bool confirm)
{
    // Only waiting transfers can be decided; with none, a new transfer is made instead.
    Doc* d = pick([](const Doc& x) { return x.type == DocType::Transfer && x.zt == 0; });
    if (!d)
        return transferStep();
    const int from = d->project, to = 3 - from;
    const DocLine l = d->lines[0];
    // The decision is taken with the destination project open.
    open(to);
    Step s{u"%1 %2 (%3 × %4 from %5)"_s.arg(confirm ? u"confirm"_s : u"reject"_s, d->code, l.clid).arg(l.q).arg(from)};
    Counters& src = at(from, l.clid);
    // A rejection is always expected; a confirmation needs the source stock to cover the line at
    // the moment of confirming.
    s.expected = !confirm || (src.exists && fits(src.kcsl - l.q));
    s.outcome = confirm ? confirmTransfer(*m_s, d->code) : rejectTransfer(*m_s, d->code);
    // An unexpected outcome leaves zt at 0, so the same transfer can be picked again later.
    if (!s.expected)
        return s;
    if (!confirm) {
        d->zt = 2;
        return s;
    }
    // Confirming moves the quantity out through dbck of the source and in through dbrc of the
    // destination, creating the destination row in the model.
    d->zt = 1;
    src.dbck += l.q;
    src.kcsl -= l.q;
    Counters& dst = at(to, l.clid);
    dst.exists = true;
    dst.dbrc += l.q;
    dst.kcsl += l.q;
    return s;
}

StockModelTest::Step StockModelTest::supplierStep()
{
    const int p = 1 + m_rng.bounded(2);
    open(p);
    const QString clid = material();
    const double q = quantity();
    Counters& c = at(p, clid);
    Step s{u"return to supplier in %1: %2 × %3"_s.arg(p).arg(clid).arg(q)};
    s.expected = c.exists && fits(c.kcsl - q);
    s.outcome = saveSupplierReturn(*m_s, {.lines = {supplierLine(clid, text(q))}});
    if (s.expected) {
        c.thsl += q;
        c.kcsl -= q;
        m_docs.push_back({.type = DocType::SupplierReturn, .code = s.outcome.code, .project = p, .lines = {{clid, q}}});
    }
    return s;
}

StockModelTest::Step StockModelTest::changeStep()
{
    // Transfers are never changed.
    Doc* d = pick([](const Doc& x) { return x.type != DocType::Transfer; });
    if (!d)
        return receiptStep();
    open(d->project);
    const int i = m_rng.bounded(int(d->lines.size()));
    DocLine& l = d->lines[size_t(i)];
    double q = quantity();
    // Forces a real change; an equal draw is raised by 0.5, so the new quantity can reach 12.5.
    if (q == l.q)
        q += 0.5;
    const double change = q - l.q;
    Counters& c = at(d->project, l.clid);
    const QString h = held(d->project, d->bmid, l.clid);
    Step s{u"change %1 line %2 (%3) from %4 to %5"_s.arg(d->code).arg(i).arg(l.clid).arg(l.q).arg(q)};
    switch (d->type) {
    case DocType::Receipt:
        // A larger receipt always fits; a smaller one must not push stock below zero.
        s.expected = change > 0 || fits(c.kcsl + change);
        break;
    case DocType::Issue:
        // A larger issue must be covered by stock; a smaller one must not leave the department
        // having returned more than it was issued.
        s.expected = fits(c.kcsl - change) && (change > 0 || fits(m_issued.value(h) + change - m_returned.value(h)));
        break;
    case DocType::ReturnToStore:
        // A smaller return must keep stock non-negative; a larger one must stay within what the
        // department still holds.
        s.expected = (change > 0 || fits(c.kcsl + change)) &&
                     (change < 0 || fits(m_issued.value(h) - m_returned.value(h) - change));
        break;
    case DocType::SupplierReturn:
        s.expected = fits(c.kcsl - change);
        break;
    case DocType::Transfer:
        break;
    }
    s.outcome = changeLine(d->code, i, u"sl"_s, text(q));
    m_prompt.setDefaultAnswer(true);
    if (!s.expected)
        return s;
    switch (d->type) {
    case DocType::Receipt:
        c.jcsl += change;
        c.kcsl += change;
        break;
    case DocType::Issue:
        c.ccsl += change;
        c.kcsl -= change;
        m_issued[h] += change;
        break;
    case DocType::ReturnToStore:
        c.fcsl += change;
        c.kcsl += change;
        m_returned[h] += change;
        break;
    case DocType::SupplierReturn:
        c.thsl += change;
        c.kcsl -= change;
        break;
    case DocType::Transfer:
        break;
    }
    // The model's line keeps its old quantity when the change was expected to be refused.
    l.q = q;
    return s;
}

bool StockModelTest::takeBack(const Doc& d, const std::vector<DocLine>& lines, bool apply)
{
    // Quantities are summed per material, so each material is checked against its total.
    QHash<QString, double> per;
    for (const DocLine& l : lines)
        per[l.clid] += l.q;
    for (auto it = per.cbegin(); it != per.cend(); ++it) {
        const Counters& c = m_stock.value(key(d.project, it.key()));
        const QString h = held(d.project, d.bmid, it.key());
        // Taking back a receipt or return lowers stock, which must stay non-negative where a row
        // exists.
        if ((d.type == DocType::Receipt || d.type == DocType::ReturnToStore) && c.exists && !fits(c.kcsl - it.value()))
            return false;
        // Taking back an issue must not leave the department with more returned than issued.
        if (d.type == DocType::Issue && !fits(m_issued.value(h) - it.value() - m_returned.value(h)))
            return false;
        // A confirmed transfer can never be taken back; a waiting or rejected one changes no
        // counters.
        if (d.type == DocType::Transfer && d.zt == 1)
            return false;
    }
    // With apply false this only answers whether the model allows it, leaving every counter
    // untouched.
    if (!apply)
        return true;
    for (auto it = per.cbegin(); it != per.cend(); ++it) {
        Counters& c = at(d.project, it.key());
        const QString h = held(d.project, d.bmid, it.key());
        const double q = it.value();
        switch (d.type) {
        case DocType::Receipt:
            c.jcsl -= q;
            c.kcsl -= q;
            break;
        case DocType::Issue:
            c.ccsl -= q;
            c.kcsl += q;
            m_issued[h] -= q;
            break;
        case DocType::ReturnToStore:
            c.fcsl -= q;
            c.kcsl -= q;
            m_returned[h] -= q;
            break;
        case DocType::SupplierReturn:
            c.thsl -= q;
            c.kcsl += q;
            break;
        case DocType::Transfer:
            break;
        }
    }
    return true;
}

StockModelTest::Step StockModelTest::deleteStep()
{
    // Confirmed transfers are excluded from deletion.
    Doc* d = pick([](const Doc& x) { return x.type != DocType::Transfer || x.zt != 1; });
    if (!d)
        return receiptStep();
    open(d->project);
    const int i = m_rng.bounded(int(d->lines.size()));
    const DocLine l = d->lines[size_t(i)];
    Step s{u"delete line %1 (%2 × %3) of %4"_s.arg(i).arg(l.clid).arg(l.q).arg(d->code)};
    s.expected = takeBack(*d, {l}, false);
    // The grid rows are taken to follow the model's line order, so index i addresses the same line
    // in both.
    const std::vector<EditedLine> g = grid(d->code);
    s.outcome = deleteDocumentLine(*m_s, d->code, g.at(size_t(i)).id);
    if (s.expected) {
        takeBack(*d, {l}, true);
        d->lines.erase(d->lines.begin() + i);
        // A document left with no lines stops being live and is never picked again.
        d->live = !d->lines.empty();
    }
    return s;
}

StockModelTest::Step StockModelTest::voidStep()
{
    // Any live document may be voided, including confirmed transfers, which takeBack refuses.
    Doc* d = pick([](const Doc&) { return true; });
    if (!d)
        return receiptStep();
    open(d->project);
    Step s{u"void %1"_s.arg(d->code)};
    s.expected = takeBack(*d, d->lines, false);
    s.outcome = voidOf(d->code);
    if (s.expected) {
        takeBack(*d, d->lines, true);
        d->live = false;
    }
    return s;
}

StockModelTest::Step StockModelTest::countStep()
{
    const int p = 1 + m_rng.bounded(2);
    const QString clid = material();
    Counters& c = at(p, clid);
    // Without a stock row nothing can be counted, so a receipt is made instead.
    if (!c.exists)
        return receiptStep();
    open(p);
    // The count is a random half-unit value from 0 up to kcsl + 3: with kcsl 4.5 and a draw of
    // 0.6, floor(9.0)/2 gives 4.5.
    const double counted = std::floor((c.kcsl + 3) * 2 * m_rng.generateDouble()) / 2;
    Step s{u"count %1 in %2 as %3"_s.arg(clid).arg(p).arg(counted)};
    const auto o = storeCount(*m_s, clid, text(counted));
    // Only whether storeCount returned a value is kept; expected stays true, so every count is
    // expected to be stored.
    s.outcome.status = o ? SaveOutcome::Status::Saved : SaveOutcome::Status::Refused;
    const double diff = counted - c.kcsl;
    (diff >= 0 ? c.pysl : c.pksl) += diff;
    c.kcsl = counted;
    return s;
}

StockModelTest::Step StockModelTest::step()
{
    // Out of 100: 18 receipt, 16 issue, 11 return, 8 transfer, 6 confirm, 3 reject, 6 supplier
    // return, 12 change, 6 delete, 8 void and 6 count.
    const int r = m_rng.bounded(100);
    if (r < 18)
        return receiptStep();
    if (r < 34)
        return issueStep();
    if (r < 45)
        return returnStep();
    if (r < 53)
        return transferStep();
    if (r < 59)
        return decideStep(true);
    if (r < 62)
        return decideStep(false);
    if (r < 68)
        return supplierStep();
    if (r < 80)
        return changeStep();
    if (r < 86)
        return deleteStep();
    if (r < 94)
        return voidStep();
    return countStep();
}

QStringList StockModelTest::compare()
{
    QStringList out;
    QSet<QString> seen;
    for (const Row& r : m_db->rows(u"SELECT * FROM kc"_s)) {
        const int p = r.value(u"ssgc"_s).toInt();
        const QString k = key(p, r.value(u"clid"_s).toString());
        seen.insert(k);
        const Counters c = m_stock.value(k);
        // A row the model doesn't expect, or whose warehouse differs from its project, is reported
        // without comparing its columns.
        if (!c.exists || r.value(u"ssck"_s).toInt() != p) {
            out << u"unexpected row "_s + k;
            continue;
        }
        const std::pair<const char*, double> want[] = {{"jcsl", c.jcsl}, {"ccsl", c.ccsl}, {"fcsl", c.fcsl},
                                                       {"dbrc", c.dbrc}, {"dbck", c.dbck}, {"thsl", c.thsl},
                                                       {"pysl", c.pysl}, {"pksl", c.pksl}, {"kcsl", c.kcsl}};
        for (const auto& [col, v] : want) {
            const double got = r.value(QString::fromLatin1(col)).toDouble();
            // Columns must match the model within 1e-9.
            if (std::abs(got - v) > 1e-9)
                out << u"%1 %2 = %3, model %4"_s.arg(k, QString::fromLatin1(col)).arg(got).arg(v);
        }
    }
    // Rows the model expects but the database lacks are reported after the scan, using the keys
    // seen.
    for (auto it = m_stock.cbegin(); it != m_stock.cend(); ++it) {
        if (it->exists && !seen.contains(it.key()))
            out << u"missing row "_s + it.key();
    }
    return out;
}

bool StockModelTest::runSequence(quint32 seed, int steps)
{
    // Emptying these tables gives each sequence a fresh start, so its result depends only on its
    // seed.
    for (const char* t : {"kc", "materin", "materout", "materre", "materall", "materth", "pd", "xl"})
        m_db->exec(u"DELETE FROM "_s + QString::fromLatin1(t));
    m_rng.seed(seed);
    m_stock.clear();
    m_issued.clear();
    m_returned.clear();
    m_docs.clear();
    for (int i = 0; i < steps; ++i) {
        // Queued answers from the previous step are dropped before the next one.
        m_prompt.clear();
        const Step s = step();
        QStringList wrong;
        if (s.outcome.saved() != s.expected)
            wrong << u"%1, refusal: %2"_s.arg(s.expected ? u"refused, expected saved"_s : u"saved, expected refused"_s,
                                              s.outcome.message);
        wrong += compare();
        // Valued as the stock query values them, the prices must be the check's averages too.
        for (int p : {1, 2}) {
            open(p);
            valueProjectStock(*m_s);
        }
        for (const StockDifference& d : checkStockRows(*m_db))
            wrong << u"check: "_s + d.text();
        if (!wrong.isEmpty()) {
            ADD_FAILURE() << "seed " << seed << " step " << i << " (" << s.what.toStdString() << "):\n  "
                          << wrong.join(u"\n  "_s).toStdString();
            // Stops at the first failing step so the report names one seed and step.
            return false;
        }
    }
    return true;
}

TEST_F(StockModelTest, RandomSequencesKeepStockEqualToTheModelAndTheCheck)
{
    // By default 40 sequences of 60 steps with seeds 1 to 40; the first failing sequence ends the
    // test.
    const int sequences = setting("CLGL_STOCK_SEQUENCES", 40);
    const int steps = setting("CLGL_STOCK_STEPS", 60);
    const quint32 first = quint32(setting("CLGL_STOCK_SEED", 1));
    for (int n = 0; n < sequences; ++n) {
        if (!runSequence(first + quint32(n), steps))
            break;
    }
}

} // namespace clgl::test
