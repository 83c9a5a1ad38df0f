// Operations of the stock documents: saving receipts and issues, reading stock rows and document lines.
#include "db/Database.h"
#include "projects/ProjectAccess.h"
#include "script/Operations.h"
#include "script/ScriptChecks.h"
#include "script/ScriptRunner.h"
#include "script/ScriptSteps.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "stock/Issue.h"
#include "stock/Receipt.h"
#include "stock/StockQueries.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// An optional string member, with empty text when it is absent.
QString text(const QJsonObject& o, QStringView key)
{
    return argString(o, key.toString(), false);
}

// Unlike the site-record reply, this one always carries "print", and a refusal reports only the
// failed line's index, not the submitted grid. Saved lines are read back through documentLines by
// the document number.
OpOutcome outcomeOf(Session& s, const SaveOutcome& o, const QJsonObject& args)
{
    QJsonObject r;
    static constexpr QStringView names[] = {u"saved", u"empty", u"refused"};
    r.insert(u"status"_s, names[int(o.status)].toString());

    r.insert(u"code"_s, o.code);
    r.insert(u"print"_s, o.print);
    if (o.failedLine >= 0)
        r.insert(u"failedLine"_s, o.failedLine);
    r.insert(u"lines"_s, o.saved() ? jsonRows(documentLines(s, o.code)) : QJsonArray());
    return saveAnswer(o, r, args);
}

// Header members pass as text and gysid is resolved as a supplier id. The lines go through the
// receipt's fields and the line bound before the materials are checked.
OpOutcome saveReceiptOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    Receipt r;
    r.header.code = text(args, u"code");
    r.header.ondate = dateArg(args, u"ondate"_s, s.clock.today());
    r.header.ysdh = text(args, u"ysdh");
    r.header.supp = text(args, u"supp");
    r.header.gysid = idArg(s, args, u"gysid"_s, IdKind::Supplier);
    r.header.yfje = text(args, u"yfje");
    r.header.fp = text(args, u"fp");
    r.header.zp = text(args, u"zp");
    r.lines = linesArg(args, receiptFields());
    requireLineMaterials(s, args);
    return outcomeOf(s, saveReceipt(s, r), args);
}

OpOutcome saveIssueOp(Session& s, const QJsonObject& args)
{
    // Same order as receipts: project, header, lines, then the material check, all before
    // saveIssue runs.
    requireProject(s, args);
    Issue is;
    is.header.code = text(args, u"code");
    is.header.ondate = dateArg(args, u"ondate"_s, s.clock.today());
    is.header.llr = text(args, u"llr");
    is.header.llbm = text(args, u"llbm");
    is.header.ygid = idArg(s, args, u"ygid"_s, IdKind::Staff);
    is.header.bmid = idArg(s, args, u"bmid"_s, IdKind::Department);
    is.header.dlh = text(args, u"dlh");
    is.header.sgbw = text(args, u"sgbw");
    is.lines = linesArg(args, issueFields());
    requireLineMaterials(s, args);
    return outcomeOf(s, saveIssue(s, is), args);
}

// Reads check what the window that shows them checks: its command key's visibility right, and that the
// operator may open the project read.
OpOutcome stockRowsOp(Session& s, const QJsonObject& args)
{
    // The right comes before the project, so an operator without it is refused without any project
    // being opened or checked.
    if (checkqx(s, u"mifckc"_s, u"xs"_s) == 0)
        return {false, kNoRightMessage};
    requireProject(s, args);
    return {true, jsonRows(stockRows(s))};
}

OpOutcome documentLinesOp(Session& s, const QJsonObject& args)
{
    // The number alone picks the table. documentTable gives empty text for a number that matches
    // no stock document kind, and that is refused as a ScriptError.
    const QString code = argString(args, u"code"_s);
    const QString table = documentTable(code);
    if (table.isEmpty())
        throw ScriptError(u"not a stock document number: "_s + code);
    if (checkqx(s, u"mifcd"_s, u"xs"_s) == 0)
        return {false, kNoRightMessage};
    // documentTable names one of the fixed document tables.
    const auto where = s.db.row(u"SELECT ssgc, ssck FROM %1 WHERE code = :c"_s.arg(table), {{u"c"_s, code.trimmed()}});
    // A number with no stored row is an ordinary failure that names the number.
    if (!where)
        return {false, u"没有这张单据: "_s + code};
    // The document's own project and warehouse, not the session's open project, decide access, so
    // any project the operator may open can be read.
    if (const QString why = refuseProjectAccess(s, where->value(u"ssgc"_s).toInt(), where->value(u"ssck"_s).toInt());
        !why.isEmpty())
        return {false, why};
    return {true, jsonRows(documentLines(s, code))};
}

} // namespace

// Binds the names that scripts use to these handlers.
void registerStockOperations(OperationRegistry& r)
{
    r.add(u"stock.saveReceipt"_s, saveReceiptOp);
    r.add(u"stock.saveIssue"_s, saveIssueOp);
    r.add(u"stock.rows"_s, stockRowsOp);
    r.add(u"stock.documentLines"_s, documentLinesOp);
}

} // namespace clgl
