// Operations of the rental documents: leases, returns, the outstanding lines, reading, modifying and
// voiding rental and return documents.
#include "db/Database.h"
#include "projects/Projects.h"
#include "rental/Lease.h"
#include "rental/RentalModification.h"
#include "rental/RentalQueries.h"
#include "rental/RentalReturn.h"
#include "script/Operations.h"
#include "script/ScriptRunner.h"
#include "script/ScriptSteps.h"
#include "session/Rights.h"
#include "session/Session.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

QString text(const QJsonObject& o, const char* key)
{
    return argString(o, QString::fromLatin1(key), false);
}

// A read is offered by a window: the operator must be allowed to see it.
bool mayRead(Session& s, const QJsonObject& args, const QString& commandKey)
{
    return useProject(s, args) && checkqx(s, commandKey, u"xs"_s) != 0;
}

const OpOutcome kRefused{false, QJsonObject{{u"status"_s, u"refused"_s}}};

std::vector<LeaseLine> leaseLines(const QJsonObject& args)
{
    std::vector<LeaseLine> out;
    for (const QJsonValue& v : lineObjects(args)) {
        const QJsonObject o = v.toObject();
        out.push_back({text(o, "name"), text(o, "spec"), text(o, "zlsl"), text(o, "dw"), text(o, "zldw"),
                       text(o, "zlr"), text(o, "zlrq"), text(o, "ghrq"), text(o, "jsfc"), text(o, "zts"),
                       text(o, "cldj"), text(o, "zlje"), text(o, "note"), text(o, "clid"), text(o, "zlh")});
    }
    return out;
}

std::vector<RentalReturnLine> returnLines(const QJsonObject& args)
{
    std::vector<RentalReturnLine> out;
    for (const QJsonValue& v : lineObjects(args)) {
        const QJsonObject o = v.toObject();
        out.push_back({text(o, "name"), text(o, "spec"), text(o, "dw"), text(o, "ghsl"), text(o, "shsl"),
                       text(o, "ghdw"), text(o, "ghr"), text(o, "ondate"), text(o, "zjts"), text(o, "ghje"),
                       text(o, "clid"), text(o, "zldh"), text(o, "zlh"), text(o, "ghh")});
    }
    return out;
}

std::vector<Row> documentRows(Session& s, const QString& code)
{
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

OpOutcome outcomeOf(Session& s, const SaveOutcome& o)
{
    QJsonObject r;
    static const char* names[] = {"saved", "empty", "refused"};
    r.insert(u"status"_s, QString::fromLatin1(names[int(o.status)]));
    r.insert(u"code"_s, o.code);
    r.insert(u"print"_s, o.print);
    if (o.failedLine >= 0)
        r.insert(u"failedLine"_s, o.failedLine);
    r.insert(u"lines"_s, o.saved() ? jsonRows(documentRows(s, o.code)) : QJsonArray());
    return {o.status != SaveOutcome::Status::Refused, r};
}

// "lb": 1 lease-in, 0 lease-out; or "type": "材料租入" / "材料租出".
int leaseKind(const QJsonObject& args)
{
    const QString type = text(args, "type");
    if (type == u"材料租入"_s)
        return kLeaseIn;
    if (type == u"材料租出"_s)
        return kLeaseOut;
    return args.contains(u"lb"_s) ? argInt(args, u"lb"_s) : -1;
}

OpOutcome saveLeaseOp(Session& s, const QJsonObject& args)
{
    if (!useProject(s, args))
        return kRefused;
    Lease l;
    l.lb = leaseKind(args);
    l.code = text(args, "code");
    l.lines = leaseLines(args);
    return outcomeOf(s, saveLease(s, l));
}

OpOutcome saveReturnOp(Session& s, const QJsonObject& args)
{
    if (!useProject(s, args))
        return kRefused;
    RentalReturn r;
    r.code = text(args, "code");
    r.lines = returnLines(args);
    return outcomeOf(s, saveReturn(s, r));
}

// "option": "all" (default), "date" (with "ghrq"), "code", "person" or "material" (with "clid").
OpOutcome outstandingOp(Session& s, const QJsonObject& args)
{
    if (!mayRead(s, args, u"mifghd"_s))
        return kRefused;
    OutstandingQuery q;
    q.lb = args.contains(u"lb"_s) ? argInt(args, u"lb"_s) : kLeaseIn;
    const QString option = text(args, "option");
    if (option.isEmpty() || option == u"all"_s) {
        q.option = OutstandingQuery::Option::All;
    } else if (option == u"date"_s) {
        q.option = OutstandingQuery::Option::ByReturnDate;
        q.ghrq = QDate::fromString(argString(args, u"ghrq"_s), Qt::ISODate);
        if (!q.ghrq.isValid())
            throw ScriptError(u"not a date (yyyy-mm-dd): ghrq"_s);
    } else if (option == u"code"_s) {
        q.option = OutstandingQuery::Option::ByCode;
        q.code = argString(args, u"code"_s);
    } else if (option == u"person"_s) {
        q.option = OutstandingQuery::Option::ByPerson;
        q.person = argString(args, u"zlr"_s);
    } else if (option == u"material"_s) {
        q.option = OutstandingQuery::Option::ByMaterial;
        q.clid = argString(args, u"clid"_s);
    } else {
        throw ScriptError(u"unknown option: "_s + option);
    }
    return {true, jsonRows(outstandingLines(s, q))};
}

OpOutcome documentOp(Session& s, const QJsonObject& args)
{
    if (!mayRead(s, args, u"mifczl"_s))
        return kRefused;
    const QString code = argString(args, u"code"_s).trimmed();
    const RentalDocumentKind kind = rentalDocumentKind(s, code);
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
    switch (rentalDocumentKind(s, code)) {
    case RentalDocumentKind::Lease:
        return outcomeOf(s, modifyLease(s, code, leaseLines(args)));
    case RentalDocumentKind::Return:
        return outcomeOf(s, modifyReturn(s, code, returnLines(args)));
    case RentalDocumentKind::None:
        break;
    }
    throw ScriptError(u"not a rental or return document of the project: "_s + code);
}

OpOutcome voidOp(Session& s, const QJsonObject& args)
{
    if (!useProject(s, args))
        return kRefused;
    return outcomeOf(s, voidRentalDocument(s, argString(args, u"code"_s).trimmed()));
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
