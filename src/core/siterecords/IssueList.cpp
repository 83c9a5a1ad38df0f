/*
 * Issue lists are kept in the materfl table, and each of their lines draws a quantity from one
 * inspection line in materdy, always within the session's project (ssgc) and warehouse (ssck). The
 * picker and import read inspection lines into grid lines. checkIssueQuantity and saveIssueList
 * cap each typed quantity at what the inspection line still offers: its quantity, less what other
 * lists already issue from it, less this list's earlier lines. The save checks rights and input
 * first, then locks each inspection line inside the DocumentWriter's transaction before writing
 * rows copied from it. Open, void, delete and listing work by document code.
 */
#include "siterecords/IssueList.h"

#include "db/Database.h"
#include "documents/DocumentWriter.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "siterecords/SiteRecord.h"
#include "util/Numbers.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// The table of the issue-list document kind, used by voiding, deleting and listing.
const QString kTable = documentKind(DocumentKind::IssueList).table.toString();

// The grid columns. Only the quantity is typed (Digits); the hidden ids carry the link to the
// supplier, the inspection line and the material.
constexpr LineField<IssueListLine> kFields[] = {
    {u"材料名称", u"clmc", EntryKind::Computed, 130, &IssueListLine::clmc},
    {u"规格", u"spec", EntryKind::Computed, 90, &IssueListLine::spec},
    {u"单位", u"dw", EntryKind::Computed, 50, &IssueListLine::dw},
    {u"进仓日期", u"jcdate", EntryKind::Computed, 85, &IssueListLine::jcdate},
    {u"供货商", u"supp", EntryKind::Computed, 110, &IssueListLine::supp},
    {u"发料数量", u"sl", EntryKind::Digits, 80, &IssueListLine::sl, Shown::Quantity},
    {u"单价", u"dj", EntryKind::Computed, 75, &IssueListLine::dj, Shown::Money},
    {u"金额", u"je", EntryKind::Computed, 85, &IssueListLine::je, Shown::Money},
    {u"点验单号", u"dydh", EntryKind::Computed, 150, &IssueListLine::dydh},
    {u"供应商ID", u"gysid", EntryKind::Hidden, 60, &IssueListLine::gysid},
    {u"点验ID", u"dyid", EntryKind::Hidden, 60, &IssueListLine::dyid},
    {u"材料ID", u"clid", EntryKind::Hidden, 60, &IssueListLine::clid},
};

const QString kBadQuantity = u"请正确输入发料数量"_s;

// An invalid date gives empty text; a valid one is written without leading zeros, as in 2024-3-5.
QString dateText(const QDate& d)
{
    return d.isValid() ? d.toString(u"yyyy-M-d"_s) : QString();
}

QString amountText(double dj, double sl)
{
    return siterecords::cellText(lineAmount(sl, dj));
}

// The inspection line an issue line draws on, in the open project and warehouse; locked when asked.
std::optional<Row> inspectionLine(Session& s, const QString& dydh, const QString& dyid, bool lock)
{
    // Without a numeric dyid and a non-empty dydh there is no line, and maximumOf then yields 0.
    // With lock, the dialect's row lock is appended so that concurrent saves wait on the same
    // inspection line.
    bool ok = false;
    const int dyh = dyid.trimmed().toInt(&ok);
    if (!ok || dydh.trimmed().isEmpty())
        return std::nullopt;
    return s.db.row(u"SELECT clmc, spec, dw, sl, dj, jcdate, supp, gysid, clid FROM materdy WHERE code = :c AND "
                    "dyh = :d AND ssgc = :g AND ssck = :k ORDER BY id"_s +
                        (lock ? s.db.dialect().forUpdate() : QString()),
                    {{u"c"_s, dydh.trimmed()}, {u"d"_s, dyh}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}});
}

// The total already issued from the inspection line by lists of this project and warehouse; 0 when
// there are none. When ownCode is given, that list's own stored lines are left out, so reopening a
// list does not count it against itself.
double issuedElsewhere(Session& s, const QString& dydh, int dyh, const QString& ownCode)
{
    QVariantMap b{{u"c"_s, dydh.trimmed()}, {u"d"_s, dyh}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
    QString other;
    if (!ownCode.trimmed().isEmpty()) {
        other = u" AND code <> :own"_s;
        b.insert(u"own"_s, ownCode.trimmed());
    }
    return s.db
        .scalar(u"SELECT COALESCE(SUM(sl), 0) FROM materfl WHERE dydh = :c AND dyid = :d AND ssgc = :g AND "
                "ssck = :k%1"_s.arg(other),
                b)
        .toDouble();
}

// The result is inspected − issued elsewhere − alsoHere, rounded and never below 0. For example,
// 10 − 6 − 3 = 1, and with 12 issued elsewhere the result is 0. When there is no inspection line
// it is 0.
double maximumOf(Session& s, const std::optional<Row>& line, const QString& dydh, const QString& dyid,
                 const QString& ownCode, double alsoHere)
{
    if (!line)
        return 0;
    const double inspected = line->value(u"sl"_s).toDouble();
    const double max = inspected - issuedElsewhere(s, dydh, dyid.trimmed().toInt(), ownCode) - alsoHere;
    return std::max(0.0, roundQuantity(max));
}

// The grid's key of an inspection line.
QString lineKey(const IssueListLine& l)
{
    // Grid rows that point at the same inspection line share one key, so their quantities add up
    // during a save.
    return l.dydh.trimmed() + u'#' + l.dyid.trimmed();
}

} // namespace

LineFields<IssueListLine> issueListFields()
{
    return kFields;
}

// Returns no value without the query right. With a day, only inspections on that ondate are
// listed.
std::optional<std::vector<InspectionPickerRow>> inspectionPickerRows(Session& s, const std::optional<QDate>& day)
{
    if (!mayQuery(s, keys::kIssueList))
        return std::nullopt;
    const Dialect& dl = s.db.dialect();
    QVariantMap b{{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
    QString where;
    if (day) {
        where = u" AND ondate = :d"_s;
        b.insert(u"d"_s, dl.dateValue(*day));
    }
    std::vector<InspectionPickerRow> out;
    for (const Row& r : s.db.rows(u"SELECT code, flmc, dyh, clmc, spec, dw, supp, sl, dj, je, jcdate, ondate, note "
                                  "FROM materdy WHERE ssgc = :g AND ssck = :k%1 ORDER BY code, dyh"_s.arg(where),
                                  b)) {
        InspectionPickerRow p;
        p.code = r.value(u"code"_s).toString();
        p.flmc = r.value(u"flmc"_s).toString();
        p.dyh = r.value(u"dyh"_s).toInt();
        p.clmc = r.value(u"clmc"_s).toString();
        p.spec = r.value(u"spec"_s).toString();
        p.dw = r.value(u"dw"_s).toString();
        p.supp = r.value(u"supp"_s).toString();
        p.sl = r.value(u"sl"_s);
        p.dj = r.value(u"dj"_s);
        p.je = r.value(u"je"_s);
        p.jcdate = dl.toDate(r.value(u"jcdate"_s));
        p.ondate = dl.toDate(r.value(u"ondate"_s));
        p.note = r.value(u"note"_s).toString();
        out.push_back(p);
    }
    return out;
}

// The lines take the full inspected quantity; the checks later cap it at what remains.
std::optional<std::vector<IssueListLine>> importInspection(Session& s, const QString& code)
{
    if (!mayQuery(s, keys::kIssueList))
        return std::nullopt;
    const Dialect& dl = s.db.dialect();
    std::vector<IssueListLine> out;
    for (const Row& r : s.db.rows(u"SELECT code, clmc, spec, dw, sl, dj, je, clid, supp, gysid, jcdate, dyh FROM "
                                  "materdy WHERE code = :c AND ssgc = :g AND ssck = :k ORDER BY code, dyh"_s,
                                  {{u"c"_s, code.trimmed()}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}})) {
        IssueListLine l;
        l.clmc = r.value(u"clmc"_s).toString();
        l.spec = r.value(u"spec"_s).toString();
        l.dw = r.value(u"dw"_s).toString();
        l.jcdate = dateText(dl.toDate(r.value(u"jcdate"_s)));
        l.supp = r.value(u"supp"_s).toString();
        l.sl = siterecords::cellText(r.value(u"sl"_s));
        l.dj = siterecords::cellText(r.value(u"dj"_s));
        l.je = siterecords::cellText(r.value(u"je"_s));
        l.dydh = r.value(u"code"_s).toString();
        l.gysid = siterecords::cellText(r.value(u"gysid"_s));
        l.dyid = siterecords::cellText(r.value(u"dyh"_s));
        l.clid = r.value(u"clid"_s).toString();
        out.push_back(l);
    }
    return out;
}

// An unlocked read, for checking while editing.
double issuableQuantity(Session& s, const QString& dydh, const QString& dyid, const QString& ownCode, double alsoHere)
{
    return maximumOf(s, inspectionLine(s, dydh, dyid, false), dydh, dyid, ownCode, alsoHere);
}

QString maximumText(double max)
{
    return u"该项材料的最大发料值为"_s + siterecords::cellText(max) +
           u",请查证,如需发放其他单据项材料,请将本项数量改为0"_s;
}

// A non-number prompts and leaves the line unchanged. Zero is accepted without reading the
// inspection. Over the maximum, sl and je are set to the maximum and the result is false. A unit
// price that is not a number counts as 0 in the amount.
bool checkIssueQuantity(Session& s, const QString& ownCode, IssueListLine& line, double alsoHere)
{
    const auto q = numberValue(line.sl, kAmountRule);
    if (!q) {
        s.prompt.info(kBadQuantity);
        return false;
    }
    const double dj = numberValue(line.dj, kSignedRule).value_or(0);
    if (*q == 0) {
        line.je = amountText(dj, 0);
        return true;
    }
    const double max = issuableQuantity(s, line.dydh, line.dyid, ownCode, alsoHere);
    if (roundQuantity(*q) > max) {
        s.prompt.info(maximumText(max));
        line.sl = siterecords::cellText(max);
        line.je = amountText(dj, max);
        return false;
    }
    line.je = amountText(dj, *q);
    return true;
}

SaveOutcome saveIssueList(Session& s, IssueList& list)
{
    // Both the employee and department ids are required.
    if (list.ygid.trimmed().isEmpty() || list.bmid.trimmed().isEmpty())
        return refuseSave(s, u"请选择领料部门"_s);
    DocumentWriter w(s, DocumentKind::IssueList);
    if (!w.allowed())
        return w.noRight();
    if (list.note.size() > siterecords::kNoteLength)
        return refuseSave(s, u"备注不能超过100个字"_s);

    // The typed quantities first: a value that is not a number stops the save before anything is locked.
    struct Stored {
        int index;
        double sl;
    };
    std::vector<Stored> stored;
    // Empty grid rows are skipped, and zero quantities are checked but not saved.
    for (int i = 0; i < int(list.lines.size()); ++i) {
        const IssueListLine& l = list.lines[size_t(i)];
        if (l.isEmpty())
            continue;
        const auto q = numberValue(l.sl, kAmountRule);
        if (!q)
            return refuseSave(s, kBadQuantity, i);
        if (*q != 0)
            stored.push_back({i, *q});
    }
    const QString opened = list.code.trimmed();
    // A new list with nothing to save returns an empty outcome and writes nothing; an opened list
    // must keep at least one quantity.
    if (stored.empty()) {
        if (opened.isEmpty())
            return {};
        return refuseSave(s, u"发料清单中没有发料数量,不能保存;如要去掉整张单据,请删除本单"_s);
    }

    const Dialect& dl = s.db.dialect();
    // Once the writer has begun, refusals go through w.refuse.
    w.begin();
    if (!opened.isEmpty() && !w.reopen(opened))
        return w.refuse(u"单号为{"_s + opened + u"}的发料清单已被作废或删除"_s);
    // Each inspection line locked, then what it still offers: its quantity less the live lists' lines
    // other than this list's stored ones, less this list's earlier lines.
    QHash<QString, double> here;
    // For example, with an inspection of 8, nothing issued elsewhere, and two rows of 4 and 5: the
    // first row passes, the second's maximum is 4, so it is refused and its quantity is reset to
    // 4.
    for (const Stored& st : stored) {
        IssueListLine& l = list.lines[size_t(st.index)];
        const auto insp = inspectionLine(s, l.dydh, l.dyid, true);
        const double max = maximumOf(s, insp, l.dydh, l.dyid, opened, here.value(lineKey(l), 0));
        if (!insp || roundQuantity(st.sl) > max) {
            l.sl = siterecords::cellText(max);
            l.je = amountText(numberValue(l.dj, kSignedRule).value_or(0), max);
            return w.refuse(maximumText(max), st.index);
        }
        here[lineKey(l)] += st.sl;
        const double dj = insp->value(u"dj"_s).toDouble();
        // Apart from the quantity and the two inspection keys, the line is built from the locked
        // inspection row, not from the grid's cells.
        w.addRow({dl.dateValue(list.ondate), list.llr, list.llbm, intOrNull(list.ygid), intOrNull(list.bmid), list.note,
                  insp->value(u"clmc"_s), insp->value(u"spec"_s), insp->value(u"dw"_s), insp->value(u"jcdate"_s),
                  insp->value(u"supp"_s), st.sl, dj, lineAmount(st.sl, dj), l.dydh.trimmed(), insp->value(u"gysid"_s),
                  l.dyid.trimmed().toInt(), insp->value(u"clid"_s)});
    }
    const SaveOutcome out = w.commit();
    if (out.saved())
        s.prompt.info(u"保存成功"_s);
    return out;
}

std::optional<IssueList> openIssueList(Session& s, const QString& code)
{
    // A result of 0 means no edit right.
    if (checkqx(s, keys::kIssueList, u"edit"_s) == 0)
        return std::nullopt;
    // The header fields come from the first row, in line order.
    const auto rows = s.db.rows(u"SELECT * FROM materfl WHERE code = :c AND ssgc = :g AND ssck = :k ORDER BY flh, id"_s,
                                {{u"c"_s, code.trimmed()}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}});
    if (rows.empty())
        return std::nullopt;
    const Dialect& dl = s.db.dialect();
    const Row& h = rows.front();
    IssueList list;
    list.code = h.value(u"code"_s).toString();
    list.ondate = dl.toDate(h.value(u"ondate"_s));
    list.llr = h.value(u"llr"_s).toString();
    list.llbm = h.value(u"llbm"_s).toString();
    list.ygid = siterecords::cellText(h.value(u"ygid"_s));
    list.bmid = siterecords::cellText(h.value(u"bmid"_s));
    list.note = h.value(u"note"_s).toString();
    for (const Row& r : rows) {
        IssueListLine l;
        l.clmc = r.value(u"clmc"_s).toString();
        l.spec = r.value(u"spec"_s).toString();
        l.dw = r.value(u"dw"_s).toString();
        l.jcdate = dateText(dl.toDate(r.value(u"jcdate"_s)));
        l.supp = r.value(u"supp"_s).toString();
        l.sl = siterecords::cellText(r.value(u"sl"_s));
        l.dj = siterecords::cellText(r.value(u"dj"_s));
        l.je = siterecords::cellText(r.value(u"je"_s));
        l.dydh = r.value(u"dydh"_s).toString();
        l.gysid = siterecords::cellText(r.value(u"gysid"_s));
        l.dyid = siterecords::cellText(r.value(u"dyid"_s));
        l.clid = r.value(u"clid"_s).toString();
        list.lines.push_back(l);
    }
    return list;
}

bool voidIssueList(Session& s, const QString& code)
{
    // Voiding and deleting are done by the shared record helpers, each after a confirmation that
    // names the code.
    return siterecords::voidRecord(s, kTable, keys::kIssueList, u"确定要作废单号为{"_s + code + u"}的发料清单吗?"_s,
                                   code);
}

bool deleteIssueList(Session& s, const QString& code)
{
    return siterecords::deleteRecord(s, kTable, keys::kIssueList, u"确定要删除单号为{"_s + code + u"}的发料清单吗?"_s,
                                     code);
}

std::vector<PlanSummary> issueLists(Session& s, const PlanListQuery& q, int limit)
{
    return siterecords::list(s, {kTable, u"llbm"_s, u"llr"_s, u"czy"_s, u"llbm"_s}, q, limit);
}

QStringList issueListDepartments(Session& s)
{
    return siterecords::distinctValues(s, kTable, u"llbm"_s);
}

} // namespace clgl
