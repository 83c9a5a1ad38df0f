// Operations of the rental documents: leases, returns, the outstanding lines, reading, modifying and
// voiding rental and return documents.
#include "db/Database.h"
#include "projects/Projects.h"
#include "rental/Lease.h"
#include "rental/RentalModification.h"
#include "rental/RentalQueries.h"
#include "rental/RentalReturn.h"
#include "script/Operations.h"
#include "script/ScriptChecks.h"
#include "script/ScriptRunner.h"
#include "script/ScriptSteps.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "util/Numbers.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

QString text(const QJsonObject& o, const char* key)
{
    return argString(o, QString::fromLatin1(key), false);
}

// "lb": 1 lease-in, 0 lease-out.
int lbArg(const QJsonObject& args)
{
    const int lb = argInt(args, u"lb"_s);
    // Any other value, such as 2, stops the step with a ScriptError.
    if (lb != kLeaseIn && lb != kLeaseOut)
        throw ScriptError(u"lb: expects 1 (lease-in) or 0 (lease-out)"_s);
    return lb;
}

// A read is offered by a window: the operator must be allowed to see it.
bool mayRead(Session& s, const QJsonObject& args, const QString& commandKey)
{
    // The rights check runs only after useProject succeeds. A zero from checkqx for the window's
    // command with "xs" refuses the read.
    return useProject(s, args) && checkqx(s, commandKey, u"xs"_s) != 0;
}

// Shared refusal answer: status refused, carrying the no-right message.
const OpOutcome kRefused{false, QJsonObject{{u"status"_s, u"refused"_s}}, kNoRightMessage};

std::vector<LeaseLine> leaseLines(Session& s, const QJsonObject& args)
{
    std::vector<LeaseLine> out;
    // Each line object becomes one LeaseLine in argument order. The materials check runs only
    // after all lines are read.
    forEachLine(args, [&](const QJsonObject& o, int) {
        out.push_back({text(o, "name"), text(o, "spec"), text(o, "zlsl"), text(o, "dw"), text(o, "zldw"),
                       text(o, "zlr"), text(o, "zlrq"), text(o, "ghrq"), text(o, "jsfc"), text(o, "zts"),
                       text(o, "cldj"), text(o, "zlje"), text(o, "note"), text(o, "clid"), text(o, "zlh")});
    });
    requireLineMaterials(s, args);
    return out;
}

std::vector<RentalReturnLine> returnLines(Session& s, const QJsonObject& args)
{
    std::vector<RentalReturnLine> out;
    forEachLine(args, [&](const QJsonObject& o, int) {
        out.push_back({text(o, "name"), text(o, "spec"), text(o, "dw"), text(o, "ghsl"), text(o, "shsl"),
                       text(o, "ghdw"), text(o, "ghr"), text(o, "ondate"), text(o, "zjts"), text(o, "ghje"),
                       text(o, "clid"), text(o, "zldh"), text(o, "zlh"), text(o, "ghh")});
    });
    requireLineMaterials(s, args);
    return out;
}

std::vector<Row> documentRows(Session& s, const QString& code)
{
    // An unknown code gives no rows here rather than an error.
    switch (rentalDocumentKind(s, code)) {
    case RentalDocumentKind::Lease:
        return leaseDocumentLines(s, code);
    case RentalDocumentKind::Return:
        return returnDocumentLines(s, code);
    case RentalDocumentKind::None:
        break;
    }
    return {};
}

// Lines the windows leave out of a save without refusing it.
QString leftOut(const QJsonObject& line)
{
    // Covers two cases the windows drop silently: a lease line whose non-empty zlsl counts as 0
    // under kPriceRule, such as "0.00", and a return line that has ghsl but a blank ghje. An empty
    // text keeps the line.
    if (const QString q = argString(line, u"zlsl"_s, false); !q.isEmpty() && numberValue(q, kPriceRule) == 0.0)
        return u"zlsl: a line of quantity 0 is left out"_s;
    if (line.contains(u"ghsl"_s) && argString(line, u"ghje"_s, false).trimmed().isEmpty())
        return u"请录入实际归还金额"_s;
    return {};
}

OpOutcome outcomeOf(Session& s, const SaveOutcome& o, const QJsonObject& args)
{
    QJsonObject r;
    // Indexed by int(o.status), so SaveOutcome::Status must keep the order saved, empty, refused.
    static const char* names[] = {"saved", "empty", "refused"};
    r.insert(u"status"_s, QString::fromLatin1(names[int(o.status)]));
    r.insert(u"code"_s, o.code);
    r.insert(u"print"_s, o.print);
    if (o.failedLine >= 0)
        r.insert(u"failedLine"_s, o.failedLine);
    // Document rows are read back only for a saved document. Other outcomes carry an empty lines
    // array.
    r.insert(u"lines"_s, o.saved() ? jsonRows(documentRows(s, o.code)) : QJsonArray());
    return saveAnswer(o, r, args, leftOut);
}

// "lb": 1 lease-in, 0 lease-out; or "type": "材料租入" / "材料租出".
int leaseKind(const QJsonObject& args)
{
    // "type" wins over "lb". When neither is given, the kind is -1.
    const QString type = argChoice(args, u"type"_s, {u"材料租入"_s, u"材料租出"_s});
    if (!type.isEmpty())
        return type == u"材料租入"_s ? kLeaseIn : kLeaseOut;
    return args.contains(u"lb"_s) ? lbArg(args) : -1;
}

OpOutcome saveLeaseOp(Session& s, const QJsonObject& args)
{
    if (!useProject(s, args))
        return kRefused;
    Lease l;
    l.lb = leaseKind(args);
    l.code = text(args, "code");
    l.lines = leaseLines(s, args);
    return outcomeOf(s, saveLease(s, l), args);
}

OpOutcome saveReturnOp(Session& s, const QJsonObject& args)
{
    if (!useProject(s, args))
        return kRefused;
    RentalReturn r;
    r.code = text(args, "code");
    r.lines = returnLines(s, args);
    return outcomeOf(s, saveReturn(s, r), args);
}

// "option": "all" (default), "date" (with "ghrq"), "code", "person" or "material" (with "clid").
OpOutcome outstandingOp(Session& s, const QJsonObject& args)
{
    if (!mayRead(s, args, u"mifghd"_s))
        return kRefused;
    OutstandingQuery q;
    // Without "lb", the query covers lease-in.
    q.lb = args.contains(u"lb"_s) ? lbArg(args) : kLeaseIn;
    const QString option =
        argChoice(args, u"option"_s, {u"all"_s, u"date"_s, u"code"_s, u"person"_s, u"material"_s}, u"all"_s);
    if (option == u"all"_s) {
        q.option = OutstandingQuery::Option::All;
    } else if (option == u"date"_s) {
        q.option = OutstandingQuery::Option::ByReturnDate;
        argString(args, u"ghrq"_s);
        q.ghrq = dateArg(args, u"ghrq"_s);
    } else if (option == u"code"_s) {
        q.option = OutstandingQuery::Option::ByCode;
        q.code = argString(args, u"code"_s);
    } else if (option == u"person"_s) {
        q.option = OutstandingQuery::Option::ByPerson;
        q.person = argString(args, u"zlr"_s);
    } else if (option == u"material"_s) {
        q.option = OutstandingQuery::Option::ByMaterial;
        // The material is resolved through idArg. An empty result stops the step even when "clid"
        // was given.
        q.clid = idArg(s, args, u"clid"_s, IdKind::Material);
        if (q.clid.isEmpty())
            throw ScriptError(u"missing argument: clid"_s);
    }
    return {true, jsonRows(outstandingLines(s, q))};
}

OpOutcome documentOp(Session& s, const QJsonObject& args)
{
    if (!mayRead(s, args, u"mifczl"_s))
        return kRefused;
    // The code is trimmed before lookup, so " A1 " and "A1" find the same document.
    const QString code = argString(args, u"code"_s).trimmed();
    const RentalDocumentKind kind = rentalDocumentKind(s, code);
    // Unlike the save path, an unknown code here is an error, not an empty answer.
    if (kind == RentalDocumentKind::None)
        throw ScriptError(u"not a rental or return document of the project: "_s + code);
    return {true, QJsonObject{{u"kind"_s, rentalDocumentKindText(kind)},
                              {u"code"_s, code},
                              {u"lines"_s, jsonRows(documentRows(s, code))}}};
}

OpOutcome modifyOp(Session& s, const QJsonObject& args)
{
    if (!useProject(s, args))
        return kRefused;
    const QString code = argString(args, u"code"_s).trimmed();
    // The stored kind of the document chooses both the line reader and the modify call, so lines
    // are read with that kind's keys.
    switch (rentalDocumentKind(s, code)) {
    case RentalDocumentKind::Lease:
        return outcomeOf(s, modifyLease(s, code, leaseLines(s, args)), args);
    case RentalDocumentKind::Return:
        return outcomeOf(s, modifyReturn(s, code, returnLines(s, args)), args);
    case RentalDocumentKind::None:
        break;
    }
    throw ScriptError(u"not a rental or return document of the project: "_s + code);
}

OpOutcome voidOp(Session& s, const QJsonObject& args)
{
    if (!useProject(s, args))
        return kRefused;
    const QString code = argString(args, u"code"_s).trimmed();
    const SaveOutcome o = voidRentalDocument(s, code);
    // An Empty outcome means the code named no live document, and it is raised as an error rather
    // than answered.
    if (o.status == SaveOutcome::Status::Empty)
        throw ScriptError(u"code: "_s + code + u" names no live rental or return document of the open project"_s);
    // The answer is built with empty arguments, since voiding takes no lines.
    return outcomeOf(s, o, {});
}

} // namespace

void registerRentalOperations(OperationRegistry& r)
{
    r.add(u"rental.saveLease"_s, saveLeaseOp);
    r.add(u"rental.outstanding"_s, outstandingOp);
    r.add(u"rental.saveReturn"_s, saveReturnOp);
    r.add(u"rental.document"_s, documentOp);
    r.add(u"rental.modify"_s, modifyOp);
    r.add(u"rental.void"_s, voidOp);
}

} // namespace clgl
