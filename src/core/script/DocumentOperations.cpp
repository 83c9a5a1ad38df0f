// Operations of saved stock documents: the document query, reading one document, modifying it, deleting
// a line and voiding it, each checked as the query and modification windows check it.
#include "script/Operations.h"
#include "script/ScriptChecks.h"
#include "script/ScriptRunner.h"
#include "script/ScriptSteps.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "stock/DocumentChange.h"
#include "stock/DocumentQuery.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// Trims and uppercases "kind" before matching it against each docTypes() prefix, so " ou " matches
// "OU"; a kind that matches no prefix throws and stops the step before any query runs.
DocType typeArg(const QJsonObject& args)
{
    const QString kind = argString(args, u"kind"_s).trimmed().toUpper();
    for (const DocTypeInfo& t : docTypes()) {
        if (kind == t.prefix)
            return t.type;
    }
    throw ScriptError(u"kind must be one of IN, OU, RE, AL, TH"_s);
}

// Maps "by" to QueryBy by its position in names: the matched index is cast straight to QueryBy, so
// "supplier" at index 1 becomes QueryBy(1), and names must stay in the same order as the
// enumerators.
QueryBy wayArg(const QJsonObject& args)
{
    static constexpr QStringView names[] = {u"date",       u"supplier", u"material",     u"number",        u"all",
                                            u"department", u"project",  u"confirmation", u"supplierNumber"};
    // Matching is case-sensitive after trimming; a missing or blank "by" means All.
    const QString by = argString(args, u"by"_s, false).trimmed();
    if (by.isEmpty())
        return QueryBy::All;
    for (int i = 0; i < int(std::size(names)); ++i) {
        if (by == names[i])
            return QueryBy(i);
    }
    throw ScriptError(u"by must be one of date, supplier, material, number, all, department, project, "
                      "confirmation, supplierNumber"_s);
}

// The shared refusal: status "refused" with the no-right message, returned when useProject fails
// or a needed right is missing.
const OpOutcome kRefused{false, QJsonObject{{u"status"_s, u"refused"_s}}, kNoRightMessage};

// The kind of a stock document number, refused unless it names a live document of the open project.
const DocTypeInfo& liveDocument(Session& s, const QString& code)
{
    // The kind comes from the number itself; an empty result means no kind's numbering fits, and
    // the step throws before any table is touched.
    const auto type = docTypeOfNumber(code.trimmed().toUpper());
    if (!type)
        throw ScriptError(u"code: "_s + code + u" is not a stock document number"_s);
    const DocTypeInfo& t = docType(*type);
    requireDocument(s, t.table.toString(), code.trimmed().toUpper());
    return t;
}

// A cell of a modified line as its column takes it: numbers for quantities and prices, text for what is
// typed or picked, a number or text for the columns shown as stored (a line read back holds both).
QString cellArg(const DocTypeInfo& t, const QJsonObject& line, const QString& key)
{
    // A key that matches no edit column keeps Fixed and is taken the way a stored column is taken,
    // as a number or as text.
    CellRole role = CellRole::Fixed;
    // The loop does not stop at the first match, so if two columns shared a key the last one's
    // role would apply.
    for (const DocColumn& c : t.editColumns) {
        if (c.key == key)
            role = c.role;
    }
    // A JSON number goes through argNumberText, a string or null through argText, and a bool,
    // array or object throws.
    if (role == CellRole::Fixed || role == CellRole::Amount || role == CellRole::Hidden) {
        const QJsonValue v = line.value(key);
        if (v.isDouble())
            return argNumberText(line, key);
        if (!(v.isString() || v.isNull()))
            throw ScriptError(key + u": expects a number or text"_s);
        return argText(line, key);
    }
    if (role == CellRole::Quantity || role == CellRole::Price)
        return argNumberText(line, key);
    // Every other role is taken as text.
    return argText(line, key);
}

// Why a line of a modification was not stored.
QString notStored(const QJsonObject& line)
{
    // Only a line with no "id" whose name and clid are both blank after trimming gets a reason;
    // every other line gets an empty string.
    if (!line.contains(u"id"_s) && line.value(u"name"_s).toString().trimmed().isEmpty() &&
        line.value(u"clid"_s).toString().trimmed().isEmpty())
        return u"a new line names its material (name or clid) and its date (ondate)"_s;
    return {};
}

OpOutcome queryOp(Session& s, const QJsonObject& args)
{
    // A refused project ends the step before any other argument is read or checked.
    if (!useProject(s, args))
        return kRefused;
    DocQuery q;
    q.type = typeArg(args);
    q.by = wayArg(args);
    q.date = dateArg(args, u"date"_s);
    // Without "id" the party is 0; for the supplier, department and target-project ways requireId
    // then checks "0" like any other id.
    q.partyId = args.contains(u"id"_s) ? argInt(args, u"id"_s) : 0;
    // The party of the query's way: a supplier, a department or a target project.
    if (q.by == QueryBy::Supplier || q.by == QueryBy::Department || q.by == QueryBy::TargetProject)
        requireId(s, u"id"_s, QString::number(q.partyId),
                  q.by == QueryBy::Supplier     ? IdKind::Supplier
                  : q.by == QueryBy::Department ? IdKind::Department
                                                : IdKind::Project);
    q.text = argString(args, u"text"_s, false);
    // An absent "zt" becomes -1, and an explicit -1 is accepted too; the range check allows only
    // -1 to 2.
    q.zt = args.contains(u"zt"_s) ? argInt(args, u"zt"_s) : -1;
    if (q.zt < -1 || q.zt > 2)
        throw ScriptError(u"zt: expects 0 (unconfirmed), 1 (confirmed) or 2 (rejected)"_s);
    // A query that did not run is refused with the query's own message rather than the no-right
    // text.
    const DocQueryResult r = queryDocuments(s, q);
    if (!r.ran)
        return {false, QJsonObject{{u"status"_s, u"refused"_s}, {u"message"_s, r.message}}};
    // "modifiable" is true for every kind except Transfer, which follows the query's
    // modifiableTransfers flag.
    return {true, QJsonObject{{u"rows"_s, jsonRows(r.rows)},
                              {u"totalQuantity"_s, r.totalQuantity},
                              {u"totalAmount"_s, r.totalAmount},
                              {u"modifiable"_s, q.type != DocType::Transfer || r.modifiableTransfers}}};
}

OpOutcome readOp(Session& s, const QJsonObject& args)
{
    // Reading needs both an open project and the "xs" right on the document query key; a missing
    // one gives the same refusal.
    if (!useProject(s, args) || checkqx(s, kDocumentQueryKey, u"xs"_s) == 0)
        return kRefused;
    // The code is passed as given, without liveDocument; a document that cannot be read is refused
    // with kNoDocumentText.
    const auto d = readDocument(s, argString(args, u"code"_s));
    if (!d)
        return {false, QJsonObject{{u"status"_s, u"refused"_s}, {u"message"_s, kNoDocumentText}}};
    return {true, QJsonObject{{u"kind"_s, docType(d->type).prefix.toString()}, {u"lines"_s, jsonRows(d->lines)}}};
}

OpOutcome outcome(Session& s, const SaveOutcome& o, const QString& code, const QJsonObject& args = {})
{
    // Only a saved outcome reads the document back; its lines are added, or an empty array if the
    // read finds nothing, and notStored lets saveAnswer explain lines that were left out.
    QJsonObject r = outcomeJson(o);
    if (o.saved()) {
        const auto d = readDocument(s, code);
        r.insert(u"lines"_s, d ? jsonRows(d->lines) : QJsonArray());
    }
    return saveAnswer(o, r, args, notStored);
}

OpOutcome modifyOp(Session& s, const QJsonObject& args)
{
    if (!useProject(s, args))
        return kRefused;
    const QString code = argString(args, u"code"_s);
    // The document is checked, and its kind found, before any line is parsed, because cellArg
    // needs that kind's edit columns.
    const DocTypeInfo& t = liveDocument(s, code);
    std::vector<EditedLine> lines;
    forEachLine(args, [&](const QJsonObject& o, int) {
        EditedLine e;
        // A positive "id" marks an existing line; a line with no "id" is a new one, and every
        // other key becomes a cell converted by cellArg.
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (it.key() == u"id") {
                e.id = argInt(o, u"id"_s);
                if (e.id <= 0)
                    throw ScriptError(u"id: expects the id of a line of the document, or no id for a new line"_s);
            } else {
                e.cells.insert(it.key(), cellArg(t, o, it.key()));
            }
        }
        lines.push_back(std::move(e));
    });
    // The materials named by the lines are checked only once every line has parsed, and before
    // anything is modified.
    requireLineMaterials(s, args);
    return outcome(s, modifyDocument(s, code, lines), code, args);
}

OpOutcome deleteLineOp(Session& s, const QJsonObject& args)
{
    if (!useProject(s, args))
        return kRefused;
    const QString code = argString(args, u"code"_s);
    // The returned kind is unused; the call is made only for its check, which throws on a number
    // that is not a live document.
    liveDocument(s, code);
    const int id = argInt(args, u"id"_s);
    if (id <= 0)
        throw ScriptError(u"id: expects the id of a line of the document"_s);
    // No args are passed, so saveAnswer receives an empty object for a deleted line.
    return outcome(s, deleteDocumentLine(s, code, id), code);
}

OpOutcome voidOp(Session& s, const QJsonObject& args)
{
    if (!useProject(s, args))
        return kRefused;
    const QString code = argString(args, u"code"_s);
    liveDocument(s, code);
    const SaveOutcome o = voidDocument(s, code);
    // Unlike modify and deleteLine, the answer carries no lines read back and no notStored reason.
    return saveAnswer(o, outcomeJson(o), {});
}

} // namespace

void registerDocumentOperations(OperationRegistry& r)
{
    // Each operation is registered under a "documents." name.
    r.add(u"documents.query"_s, queryOp);
    r.add(u"documents.read"_s, readOp);
    r.add(u"documents.modify"_s, modifyOp);
    r.add(u"documents.deleteLine"_s, deleteLineOp);
    r.add(u"documents.void"_s, voidOp);
}

} // namespace clgl
