// Operations of returns to store, transfers with their confirmation, and returns to suppliers.
#include "db/Database.h"
#include "projects/Projects.h"
#include "script/Operations.h"
#include "script/ScriptChecks.h"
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

// A save's answer, or a transfer decision's (`args` null: no lines, the count decided).
OpOutcome outcomeOf(Session& s, const SaveOutcome& o, const QJsonObject* args)
{
    // A save passes its arguments and is answered with the document's lines through saveAnswer. A
    // transfer decision passes nullptr and is answered with the count of lines it decided.
    const bool withLines = args != nullptr;
    QJsonObject r;
    // Indexed by int(o.status), so the status order must stay saved, empty, refused.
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
    if (withLines)
        return saveAnswer(o, r, *args);
    // A decision that decided no line did nothing.
    OpOutcome out{o.saved() && o.lines > 0, r};
    out.message = o.message;
    if (o.saved() && o.lines == 0)
        out.message = u"no line of the transfer was decided"_s;
    return out;
}

OpOutcome refusedOp()
{
    return {false, QJsonObject{{u"status"_s, u"refused"_s}}, kNoRightMessage};
}

OpOutcome saveReturnOp(Session& s, const QJsonObject& args)
{
    if (!useProject(s, args))
        return refusedOp();
    ReturnToStore doc;
    // ondate falls back to the session clock's today. Staff and department ids are resolved
    // through idArg.
    doc.header = {.code = text(args, "code"),
                  .ondate = dateArg(args, u"ondate"_s, s.clock.today()),
                  .flr = text(args, "flr"),
                  .flbm = text(args, "flbm"),
                  .ygid = idArg(s, args, u"ygid"_s, IdKind::Staff),
                  .bmid = idArg(s, args, u"bmid"_s, IdKind::Department)};
    forEachLine(args, [&](const QJsonObject& o, int) {
        doc.lines.push_back({.name = text(o, "name"),
                             .spec = text(o, "spec"),
                             .dw = text(o, "dw"),
                             .lqsl = text(o, "lqsl"),
                             .sl = text(o, "sl"),
                             .note = text(o, "note"),
                             .clid = text(o, "clid")});
    });
    requireLineMaterials(s, args);
    return outcomeOf(s, saveReturnToStore(s, doc), &args);
}

OpOutcome saveTransferOp(Session& s, const QJsonObject& args)
{
    if (!useProject(s, args))
        return refusedOp();
    Transfer t;
    t.header.code = text(args, "code");
    // Ids resolve through idArg and convert to int. A missing or non-numeric id becomes 0 and so
    // skips the name lookups below.
    t.header.drgc = idArg(s, args, u"drgc"_s, IdKind::Project).toInt();
    t.header.drck = idArg(s, args, u"drck"_s, IdKind::Warehouse).toInt();
    // The names the window's lists show beside the ids, when the step gives only the ids.
    t.header.drgcmc = text(args, "drgcmc");
    if (t.header.drgcmc.isEmpty() && t.header.drgc > 0)
        t.header.drgcmc = s.db.scalar(u"SELECT xmmc FROM xmb WHERE xmid = :x"_s, {{u"x"_s, t.header.drgc}}).toString();
    t.header.drckmc = text(args, "drckmc");
    if (t.header.drckmc.isEmpty() && t.header.drck > 0)
        t.header.drckmc = s.db.scalar(u"SELECT name FROM ck WHERE id = :k"_s, {{u"k"_s, t.header.drck}}).toString();
    // Today, in yyyy-M-d form, becomes the date of every line that gives no ondate.
    const QString today = s.clock.today().toString(u"yyyy-M-d"_s);
    forEachLine(args, [&](const QJsonObject& o, int) {
        t.lines.push_back({.name = text(o, "name"),
                           .spec = text(o, "spec"),
                           .sl = text(o, "sl"),
                           .dw = text(o, "dw"),
                           .note = text(o, "note"),
                           .ondate = o.contains(u"ondate"_s) ? text(o, "ondate") : today,
                           .clid = text(o, "clid")});
    });
    requireLineMaterials(s, args);
    return outcomeOf(s, saveTransfer(s, t), &args);
}

TransferState stateArg(const QJsonObject& args)
{
    // The names, or the stored states 0, 1 and 2.
    static const QStringList names = {u"unconfirmed"_s, u"confirmed"_s, u"rejected"_s};
    const QJsonValue v = args.value(u"state"_s);
    // Numbers must be exactly 0, 1 or 2. Any other, such as 1.5 or 3, throws.
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (d != 0 && d != 1 && d != 2)
            throw ScriptError(u"state: expects one of unconfirmed, confirmed, rejected (or 0, 1, 2)"_s);
        return TransferState(int(d));
    }
    // Text may be a name or "0", "1", "2", and defaults to unconfirmed. A name maps to its index,
    // so "rejected" gives 2, while digits go through toInt.
    const QString t = argChoice(args, u"state"_s, names + QStringList{u"0"_s, u"1"_s, u"2"_s}, names[0]);
    const qsizetype i = names.indexOf(t);
    return TransferState(i >= 0 ? int(i) : t.toInt());
}

// Reads are checked like the window that shows them: its command shown to the account type.
OpOutcome incomingTransfersOp(Session& s, const QJsonObject& args)
{
    if (!useProject(s, args))
        return refusedOp();
    // The state is parsed before the rights check, so a bad state argument throws even for an
    // account without the right.
    const TransferState state = stateArg(args);
    if (checkqx(s, u"mifdb"_s, u"xs"_s) == 0)
        return refusedOp();
    QJsonArray out;
    for (const IncomingTransfer& t : incomingTransfers(s, state)) {
        // Each incoming line becomes one object, with its date in ISO form and its state as zt.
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
    // The code goes to confirmTransfer as given, without trimming, and the answer reports the
    // count decided.
    return outcomeOf(s, confirmTransfer(s, argString(args, u"code"_s)), nullptr);
}

OpOutcome rejectTransferOp(Session& s, const QJsonObject& args)
{
    if (!useProject(s, args))
        return refusedOp();
    return outcomeOf(s, rejectTransfer(s, argString(args, u"code"_s)), nullptr);
}

OpOutcome saveSupplierReturnOp(Session& s, const QJsonObject& args)
{
    if (!useProject(s, args))
        return refusedOp();
    SupplierReturn doc;
    doc.code = text(args, "code");
    const QString today = s.clock.today().toString(u"yyyy-M-d"_s);
    // For each line, thsj falls back to today and the supplier is resolved from the line object
    // itself, so each line may name its own gys.
    forEachLine(args, [&](const QJsonObject& o, int) {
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
                             .gys = idArg(s, o, u"gys"_s, IdKind::Supplier)});
    });
    requireLineMaterials(s, args);
    return outcomeOf(s, saveSupplierReturn(s, doc), &args);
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
