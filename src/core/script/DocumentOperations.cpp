// Operations of saved stock documents: the document query, reading one document, modifying it, deleting
// a line and voiding it, each checked as the query and modification windows check it.
#include "script/Operations.h"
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

DocType typeArg(const QJsonObject& args)
{
    const QString kind = argString(args, u"kind"_s).trimmed().toUpper();
    for (const DocTypeInfo& t : docTypes()) {
        if (kind == t.prefix)
            return t.type;
    }
    throw ScriptError(u"kind must be one of IN, OU, RE, AL, TH"_s);
}

QueryBy wayArg(const QJsonObject& args)
{
    static constexpr QStringView names[] = {u"date",       u"supplier", u"material",     u"number",        u"all",
                                            u"department", u"project",  u"confirmation", u"supplierNumber"};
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

const OpOutcome kRefused{false, QJsonObject{{u"status"_s, u"refused"_s}}};

OpOutcome queryOp(Session& s, const QJsonObject& args)
{
    if (!useProject(s, args))
        return kRefused;
    DocQuery q;
    q.type = typeArg(args);
    q.by = wayArg(args);
    q.date = dateArg(args, u"date"_s);
    q.partyId = args.contains(u"id"_s) ? argInt(args, u"id"_s) : 0;
    q.text = argString(args, u"text"_s, false);
    q.zt = args.contains(u"zt"_s) ? argInt(args, u"zt"_s) : -1;
    const DocQueryResult r = queryDocuments(s, q);
    if (!r.ran)
        return {false, QJsonObject{{u"status"_s, u"refused"_s}, {u"message"_s, r.message}}};
    return {true, QJsonObject{{u"rows"_s, jsonRows(r.rows)},
                              {u"totalQuantity"_s, r.totalQuantity},
                              {u"totalAmount"_s, r.totalAmount},
                              {u"modifiable"_s, q.type != DocType::Transfer || r.modifiableTransfers}}};
}

OpOutcome readOp(Session& s, const QJsonObject& args)
{
    if (!useProject(s, args) || checkqx(s, kDocumentQueryKey, u"xs"_s) == 0)
        return kRefused;
    const auto d = readDocument(s, argString(args, u"code"_s));
    if (!d)
        return {false, QJsonObject{{u"status"_s, u"refused"_s}, {u"message"_s, kNoDocumentText}}};
    return {true, QJsonObject{{u"kind"_s, docType(d->type).prefix.toString()}, {u"lines"_s, jsonRows(d->lines)}}};
}

OpOutcome outcome(Session& s, const SaveOutcome& o, const QString& code)
{
    QJsonObject r = outcomeJson(o);
    if (o.saved()) {
        const auto d = readDocument(s, code);
        r.insert(u"lines"_s, d ? jsonRows(d->lines) : QJsonArray());
    }
    return {o.saved(), r};
}

OpOutcome modifyOp(Session& s, const QJsonObject& args)
{
    if (!useProject(s, args))
        return kRefused;
    const QString code = argString(args, u"code"_s);
    std::vector<EditedLine> lines;
    for (const QJsonValue& item : lineObjects(args)) {
        if (!item.isObject())
            throw ScriptError(u"each line must be an object"_s);
        const QJsonObject o = item.toObject();
        EditedLine e;
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (it.key() == u"id")
                e.id = argInt(o, u"id"_s);
            else
                e.cells.insert(it.key(), argString(o, it.key(), false));
        }
        lines.push_back(std::move(e));
    }
    return outcome(s, modifyDocument(s, code, lines), code);
}

OpOutcome deleteLineOp(Session& s, const QJsonObject& args)
{
    if (!useProject(s, args))
        return kRefused;
    const QString code = argString(args, u"code"_s);
    return outcome(s, deleteDocumentLine(s, code, argInt(args, u"id"_s)), code);
}

OpOutcome voidOp(Session& s, const QJsonObject& args)
{
    if (!useProject(s, args))
        return kRefused;
    const QString code = argString(args, u"code"_s);
    const SaveOutcome o = voidDocument(s, code);
    return {o.saved(), outcomeJson(o)};
}

} // namespace

void registerDocumentOperations(OperationRegistry& r)
{
    r.add(u"documents.query"_s, queryOp);
    r.add(u"documents.read"_s, readOp);
    r.add(u"documents.modify"_s, modifyOp);
    r.add(u"documents.deleteLine"_s, deleteLineOp);
    r.add(u"documents.void"_s, voidOp);
}

} // namespace clgl
