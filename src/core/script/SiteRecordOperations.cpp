// Operations of the site records: arrival records of steel and of other materials, inspections, issue
// lists drawing on inspections, and the movement detail.
#include "db/Database.h"
#include "script/Operations.h"
#include "script/ScriptChecks.h"
#include "script/ScriptRunner.h"
#include "script/ScriptSteps.h"
#include "session/Session.h"
#include "siterecords/IssueList.h"
#include "siterecords/MovementDetail.h"
#include "siterecords/SiteRecord.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// An optional string member: an absent member gives empty text, and argString refuses other JSON
// types.
QString text(const QJsonObject& o, QStringView key)
{
    return argString(o, key.toString(), false);
}

// An invalid date becomes empty text, the form that dateArg treats as absent.
QString isoDate(const QDate& d)
{
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

// "kind": "DL" (non-steel arrival record), "GC" (steel arrival record) or "DY" (inspection).
RecordKind kindArg(const QJsonObject& args)
{
    // argChoice gives the empty fallback for an absent, null or empty kind, so that case is
    // refused here with the accepted list; a value outside the list is refused by argChoice
    // itself.
    const QString k = argChoice(args, u"kind"_s, {u"DL"_s, u"GC"_s, u"DY"_s});
    if (k.isEmpty())
        throw ScriptError(u"missing argument: kind (DL, GC or DY)"_s);
    return k == u"DL"_s ? RecordKind::Arrival : k == u"GC"_s ? RecordKind::Steel : RecordKind::Inspection;
}

// The reverse of linesArg: each line becomes an object keyed by the fields' keys, and fields
// without a member are skipped. The shape therefore matches what a save step reads.
template <typename Line> QJsonArray jsonLines(const std::vector<Line>& lines, LineFields<Line> fields)
{
    QJsonArray out;
    for (const Line& l : lines) {
        QJsonObject o;
        for (const LineField<Line>& f : fields) {
            if (f.member)
                o.insert(f.key.toString(), l.*f.member);
        }
        out.append(o);
    }
    return out;
}

// The stored rows of a saved record, as every save gives them back. The table is one of the fixed four.
QJsonArray storedRows(Session& s, const QString& table, const QString& lineColumn, const QString& code)
{
    // Table and column are formatted into the SQL text, so only fixed names may come here; the
    // code, project and warehouse are bound. Rows come in line order, with id breaking ties.
    return jsonRows(s.db.rows(
        u"SELECT * FROM %1 WHERE code = :c AND ssgc = :g AND ssck = :k ORDER BY %2, id"_s.arg(table, lineColumn),
        {{u"c"_s, code}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}}));
}

// Nothing written is no success; a refusal comes back with the line it stopped at and the lines as the
// window would show them afterwards.
template <typename Line>
OpOutcome outcomeOf(Session& s, const SaveOutcome& o, const QString& table, const QString& lineColumn,
                    const std::vector<Line>& lines, LineFields<Line> fields, const QJsonObject& args)
{
    // Status names are indexed by the outcome's status: 0 saved, 1 empty, 2 refused.
    static constexpr QStringView names[] = {u"saved", u"empty", u"refused"};
    QJsonObject r{{u"status"_s, names[int(o.status)].toString()}, {u"code"_s, o.code}};
    // Only when a line stopped the save are the submitted lines echoed as "grid", beside the index
    // of the line that was refused.
    if (o.failedLine >= 0) {
        r.insert(u"failedLine"_s, o.failedLine);
        r.insert(u"grid"_s, jsonLines(lines, fields));
    }
    // Saved lines are read back from the database, so the reply shows what was written rather than
    // what was sent. Any other outcome gives an empty array.
    r.insert(u"lines"_s, o.saved() ? storedRows(s, table, lineColumn, o.code) : QJsonArray());
    return saveAnswer(o, r, args);
}

// The class of a record that has one (not the steel record).
QString classArg(Session& s, const QJsonObject& args, RecordKind k)
{
    // The steel record takes its class as free text, while the other kinds resolve "flid" through
    // idArg as a category id.
    return k == RecordKind::Steel ? text(args, u"flid") : idArg(s, args, u"flid"_s, IdKind::Category);
}

// A record's number, refused unless it names a live record of its kind in the open project.
QString recordCode(Session& s, const QJsonObject& args, RecordKind k)
{
    // The table comes from the kind, so a number of one kind is refused when the step names
    // another kind.
    const QString code = argString(args, u"code"_s);
    requireDocument(s, recordKind(k).table, code);
    return code;
}

// The same check for issue lists, whose table is always materfl.
QString issueListCode(Session& s, const QJsonObject& args)
{
    const QString code = argString(args, u"code"_s);
    requireDocument(s, u"materfl"_s, code);
    return code;
}

// Draws candidate lines for a new record from a supplier, a class and a date range, with both
// dates defaulting to today. An empty optional fails the step with a null result.
OpOutcome drawRecordOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    const RecordKind k = kindArg(args);
    DrawQuery q;
    q.gysid = idArg(s, args, u"gysid"_s, IdKind::Supplier);
    q.flid = classArg(s, args, k);
    q.from = dateArg(args, u"date1"_s, s.clock.today());
    q.to = dateArg(args, u"date2"_s, s.clock.today());
    const auto lines = drawRecordLines(s, k, q);
    if (!lines)
        return {false, QJsonValue::Null};
    return {true, jsonLines(*lines, recordFields(k))};
}

// Builds a record from the step's header and lines, then saves it. Dates default to today. The
// inspector dyr defaults to the operator's account only when the member is absent, so an explicit
// empty string stays empty.
OpOutcome saveRecordOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    const RecordKind k = kindArg(args);
    SiteRecord r;
    r.code = text(args, u"code");
    r.ondate = dateArg(args, u"ondate"_s, s.clock.today());
    r.supp = text(args, u"supp");
    r.gysid = idArg(s, args, u"gysid"_s, IdKind::Supplier);
    r.date1 = dateArg(args, u"date1"_s, s.clock.today());
    r.date2 = dateArg(args, u"date2"_s, s.clock.today());
    r.note = text(args, u"note");
    r.flmc = text(args, u"flmc");
    r.flid = classArg(s, args, k);
    r.dyr = args.contains(u"dyr"_s) ? text(args, u"dyr") : s.zh;
    // linesArg refuses more than kMaxDocumentLines lines and any non-string member, and it does so
    // before requireLineMaterials checks the materials. Both happen before anything is saved.
    r.lines = linesArg(args, recordFields(k));
    requireLineMaterials(s, args);
    const SaveOutcome o = saveSiteRecord(s, k, r);
    const RecordKindInfo& info = recordKind(k);
    // The table and line column come from the kind's fixed info, as storedRows needs.
    return outcomeOf(s, o, info.table, info.lineColumn, r.lines, recordFields(k), args);
}

OpOutcome openRecordOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    const RecordKind k = kindArg(args);
    // An unknown or dead number is refused by recordCode before the open is tried. A failed open
    // gives ok = false with a null result.
    const auto r = openSiteRecord(s, k, recordCode(s, args, k));
    if (!r)
        return {false, QJsonValue::Null};
    // Dates go out as yyyy-MM-dd, or as empty text when unset, which is a form that dateArg reads.
    return {true, QJsonObject{{u"code"_s, r->code},
                              {u"ondate"_s, isoDate(r->ondate)},
                              {u"supp"_s, r->supp},
                              {u"gysid"_s, r->gysid},
                              {u"date1"_s, isoDate(r->date1)},
                              {u"date2"_s, isoDate(r->date2)},
                              {u"note"_s, r->note},
                              {u"flmc"_s, r->flmc},
                              {u"flid"_s, r->flid},
                              {u"dyr"_s, r->dyr},
                              {u"lines"_s, jsonLines(r->lines, recordFields(k))}}};
}

OpOutcome voidRecordOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    const RecordKind k = kindArg(args);
    // The step's ok is the boolean that voidSiteRecord returns, with no result body.
    return {voidSiteRecord(s, k, recordCode(s, args, k)), QJsonValue::Null};
}

OpOutcome deleteRecordOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    const RecordKind k = kindArg(args);
    return {deleteSiteRecord(s, k, recordCode(s, args, k)), QJsonValue::Null};
}

OpOutcome inspectionLinesOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    // "ondate" is optional: when absent, no day is passed. When present but empty, the empty
    // fallback makes the day an invalid date rather than leaving it unset.
    std::optional<QDate> day;
    if (args.contains(u"ondate"_s))
        day = dateArg(args, u"ondate"_s, {});
    const auto rows = inspectionPickerRows(s, day);
    if (!rows)
        return {false, QJsonValue::Null};
    // Quantities, prices and amounts may be NULL; they stay null in the JSON instead of becoming
    // 0.
    auto num = [](const QVariant& v) { return v.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(v.toDouble()); };
    QJsonArray out;
    for (const InspectionPickerRow& r : *rows) {
        out.append(QJsonObject{{u"code"_s, r.code},
                               {u"flmc"_s, r.flmc},
                               {u"dyh"_s, r.dyh},
                               {u"clmc"_s, r.clmc},
                               {u"spec"_s, r.spec},
                               {u"dw"_s, r.dw},
                               {u"supp"_s, r.supp},
                               {u"sl"_s, num(r.sl)},
                               {u"dj"_s, num(r.dj)},
                               {u"je"_s, num(r.je)},
                               {u"jcdate"_s, isoDate(r.jcdate)},
                               {u"ondate"_s, isoDate(r.ondate)},
                               {u"note"_s, r.note}});
    }
    return {true, out};
}

OpOutcome importInspectionOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    // The number must name a live materdy record of the open project. Its lines come back in the
    // issue list's line form, the form saveIssueList reads.
    const QString code = argString(args, u"code"_s);
    requireDocument(s, u"materdy"_s, code);
    const auto lines = importInspection(s, code);
    if (!lines)
        return {false, QJsonValue::Null};
    return {true, jsonLines(*lines, issueListFields())};
}

// Mirrors saveRecordOp for issue lists. ygid is resolved as a staff id and bmid as a department
// id, and the saved lines are read back from materfl in flh order.
OpOutcome saveIssueListOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    IssueList l;
    l.code = text(args, u"code");
    l.ondate = dateArg(args, u"ondate"_s, s.clock.today());
    l.llr = text(args, u"llr");
    l.llbm = text(args, u"llbm");
    l.ygid = idArg(s, args, u"ygid"_s, IdKind::Staff);
    l.bmid = idArg(s, args, u"bmid"_s, IdKind::Department);
    l.note = text(args, u"note");
    l.lines = linesArg(args, issueListFields());
    requireLineMaterials(s, args);
    const SaveOutcome o = saveIssueList(s, l);
    return outcomeOf(s, o, u"materfl"_s, u"flh"_s, l.lines, issueListFields(), args);
}

OpOutcome openIssueListOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    // issueListCode refuses an unknown number first; a failed open gives a null result.
    const auto l = openIssueList(s, issueListCode(s, args));
    if (!l)
        return {false, QJsonValue::Null};
    return {true, QJsonObject{{u"code"_s, l->code},
                              {u"ondate"_s, isoDate(l->ondate)},
                              {u"llr"_s, l->llr},
                              {u"llbm"_s, l->llbm},
                              {u"ygid"_s, l->ygid},
                              {u"bmid"_s, l->bmid},
                              {u"note"_s, l->note},
                              {u"lines"_s, jsonLines(l->lines, issueListFields())}}};
}

OpOutcome voidIssueListOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    return {voidIssueList(s, issueListCode(s, args)), QJsonValue::Null};
}

OpOutcome deleteIssueListOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    return {deleteIssueList(s, issueListCode(s, args)), QJsonValue::Null};
}

// Movement rows of the open project between two dates, each defaulting to today, so a bare call
// covers one day.
OpOutcome movementDetailOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    const auto rows =
        movementDetail(s, dateArg(args, u"date1"_s, s.clock.today()), dateArg(args, u"date2"_s, s.clock.today()));
    if (!rows)
        return {false, QJsonValue::Null};
    QJsonArray out;
    for (const MovementRow& r : *rows) {
        out.append(QJsonObject{{u"code"_s, r.code},
                               {u"clmc"_s, r.clmc},
                               {u"spec"_s, r.spec},
                               {u"dw"_s, r.dw},
                               {u"dj"_s, r.dj},
                               {u"ondate"_s, isoDate(r.ondate)},
                               {u"dhsl"_s, r.dhsl},
                               {u"dhje"_s, r.dhje},
                               {u"rzje"_s, r.rzje},
                               {u"zcsl"_s, r.zcsl},
                               {u"zcje"_s, r.zcje},
                               {u"jw"_s, r.jw}});
    }
    return {true, out};
}

} // namespace

// Binds the names that scripts use to these handlers.
void registerSiteRecordOperations(OperationRegistry& r)
{
    r.add(u"site.drawRecord"_s, drawRecordOp);
    r.add(u"site.saveRecord"_s, saveRecordOp);
    r.add(u"site.openRecord"_s, openRecordOp);
    r.add(u"site.voidRecord"_s, voidRecordOp);
    r.add(u"site.deleteRecord"_s, deleteRecordOp);
    r.add(u"site.inspectionLines"_s, inspectionLinesOp);
    r.add(u"site.importInspection"_s, importInspectionOp);
    r.add(u"site.saveIssueList"_s, saveIssueListOp);
    r.add(u"site.openIssueList"_s, openIssueListOp);
    r.add(u"site.voidIssueList"_s, voidIssueListOp);
    r.add(u"site.deleteIssueList"_s, deleteIssueListOp);
    r.add(u"site.movementDetail"_s, movementDetailOp);
}

} // namespace clgl
