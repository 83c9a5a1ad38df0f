// Operations of returns to store, transfers with their confirmation, and returns to suppliers.
#include "db/Database.h"
#include "projects/Projects.h"
#include "script/Operations.h"
#include "script/ScriptRunner.h"
#include "script/ScriptSteps.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "stock/ReturnToStore.h"
#include "stock/StockQueries.h"
#include "stock/SupplierReturn.h"
#include "stock/Transfer.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

QString text(const QJsonObject& o, const char* key)
{
    return argString(o, QString::fromLatin1(key), false);
}

OpOutcome outcomeOf(Session& s, const SaveOutcome& o, bool withLines = true)
{
    QJsonObject r;
    static const char* names[] = {"saved", "empty", "refused"};
    r.insert(u"status"_s, QString::fromLatin1(names[int(o.status)]));
    r.insert(u"code"_s, o.code);
    r.insert(u"print"_s, o.print);
    if (o.failedLine >= 0)
        r.insert(u"failedLine"_s, o.failedLine);
    if (withLines)
        r.insert(u"lines"_s, o.saved() ? jsonRows(documentLines(s, o.code)) : QJsonArray());
    else
        r.insert(u"count"_s, o.lines);
    return {o.status != SaveOutcome::Status::Refused, r};
}

OpOutcome refusedOp()
{
    return {false, QJsonObject{{u"status"_s, u"refused"_s}}};
}

OpOutcome saveReturnOp(Session& s, const QJsonObject& args)
{
    if (!useProject(s, args))
        return refusedOp();
    ReturnToStore doc;
    doc.header = {.code = text(args, "code"),
                  .ondate = dateArg(args, u"ondate"_s, s.clock.today()),
                  .flr = text(args, "flr"),
                  .flbm = text(args, "flbm"),
                  .ygid = text(args, "ygid"),
                  .bmid = text(args, "bmid")};
    for (const QJsonValue& v : lineObjects(args)) {
        const QJsonObject o = v.toObject();
        doc.lines.push_back({.name = text(o, "name"),
                             .spec = text(o, "spec"),
                             .dw = text(o, "dw"),
                             .lqsl = text(o, "lqsl"),
                             .sl = text(o, "sl"),
                             .note = text(o, "note"),
                             .clid = text(o, "clid")});
    }
    return outcomeOf(s, saveReturnToStore(s, doc));
}

OpOutcome saveTransferOp(Session& s, const QJsonObject& args)
{
    if (!useProject(s, args))
        return refusedOp();
    Transfer t;
    t.header.code = text(args, "code");
    t.header.drgc = argInt(args, u"drgc"_s, false);
    t.header.drck = argInt(args, u"drck"_s, false);
    // The names the window's lists show beside the ids, when the step gives only the ids.
    t.header.drgcmc = text(args, "drgcmc");
    if (t.header.drgcmc.isEmpty() && t.header.drgc > 0)
        t.header.drgcmc = s.db.scalar(u"SELECT xmmc FROM xmb WHERE xmid = :x"_s, {{u"x"_s, t.header.drgc}}).toString();
    t.header.drckmc = text(args, "drckmc");
    if (t.header.drckmc.isEmpty() && t.header.drck > 0)
        t.header.drckmc = s.db.scalar(u"SELECT name FROM ck WHERE id = :k"_s, {{u"k"_s, t.header.drck}}).toString();
    const QString today = s.clock.today().toString(u"yyyy-M-d"_s);
    for (const QJsonValue& v : lineObjects(args)) {
        const QJsonObject o = v.toObject();
        t.lines.push_back({.name = text(o, "name"),
                           .spec = text(o, "spec"),
                           .sl = text(o, "sl"),
                           .dw = text(o, "dw"),
                           .note = text(o, "note"),
                           .ondate = o.contains(u"ondate"_s) ? text(o, "ondate") : today,
                           .clid = text(o, "clid")});
    }
    return outcomeOf(s, saveTransfer(s, t));
}

TransferState stateArg(const QJsonObject& args)
{
    const QString t = argString(args, u"state"_s, false).trimmed();
    if (t.isEmpty() || t == u"unconfirmed"_s || t == u"0"_s)
        return TransferState::Unconfirmed;
    if (t == u"confirmed"_s || t == u"1"_s)
        return TransferState::Confirmed;
    if (t == u"rejected"_s || t == u"2"_s)
        return TransferState::Rejected;
    throw ScriptError(u"state must be unconfirmed, confirmed or rejected"_s);
}

// Reads are checked like the window that shows them: its command shown to the account type.
OpOutcome incomingTransfersOp(Session& s, const QJsonObject& args)
{
    if (!useProject(s, args))
        return refusedOp();
    const TransferState state = stateArg(args);
    if (checkqx(s, u"mifdb"_s, u"xs"_s) == 0)
        return refusedOp();
    QJsonArray out;
    for (const IncomingTransfer& t : incomingTransfers(s, state)) {
        out.append(QJsonObject{{u"code"_s, t.code},
                               {u"ondate"_s, t.ondate.toString(Qt::ISODate)},
                               {u"fromWarehouse"_s, t.fromWarehouse},
                               {u"fromProject"_s, t.fromProject},
                               {u"name"_s, t.name},
                               {u"spec"_s, t.spec},
                               {u"sl"_s, t.sl},
                               {u"dw"_s, t.dw},
                               {u"note"_s, t.note},
                               {u"clid"_s, t.clid},
                               {u"ssgc"_s, t.ssgc},
                               {u"ssck"_s, t.ssck},
                               {u"zt"_s, int(t.state)}});
    }
    return {true, out};
}

OpOutcome confirmTransferOp(Session& s, const QJsonObject& args)
{
    if (!useProject(s, args))
        return refusedOp();
    return outcomeOf(s, confirmTransfer(s, argString(args, u"code"_s)), false);
}

OpOutcome rejectTransferOp(Session& s, const QJsonObject& args)
{
    if (!useProject(s, args))
        return refusedOp();
    return outcomeOf(s, rejectTransfer(s, argString(args, u"code"_s)), false);
}

OpOutcome saveSupplierReturnOp(Session& s, const QJsonObject& args)
{
    if (!useProject(s, args))
        return refusedOp();
    SupplierReturn doc;
    doc.code = text(args, "code");
    const QString today = s.clock.today().toString(u"yyyy-M-d"_s);
    for (const QJsonValue& v : lineObjects(args)) {
        const QJsonObject o = v.toObject();
        doc.lines.push_back({.name = text(o, "name"),
                             .spec = text(o, "spec"),
                             .thsl = text(o, "thsl"),
                             .dw = text(o, "dw"),
                             .thdj = text(o, "thdj"),
                             .supp = text(o, "supp"),
                             .thsj = o.contains(u"thsj"_s) ? text(o, "thsj") : today,
                             .thyy = text(o, "thyy"),
                             .note = text(o, "note"),
                             .clid = text(o, "clid"),
                             .gys = text(o, "gys")});
    }
    return outcomeOf(s, saveSupplierReturn(s, doc));
}

} // namespace

void registerReturnOperations(OperationRegistry& r)
{
    r.add(u"stock.saveReturn"_s, saveReturnOp);
    r.add(u"stock.saveTransfer"_s, saveTransferOp);
    r.add(u"stock.incomingTransfers"_s, incomingTransfersOp);
    r.add(u"stock.confirmTransfer"_s, confirmTransferOp);
    r.add(u"stock.rejectTransfer"_s, rejectTransferOp);
    r.add(u"stock.saveSupplierReturn"_s, saveSupplierReturnOp);
}

} // namespace clgl
