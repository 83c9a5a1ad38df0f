// Operations of the stock documents: saving receipts and issues, reading stock rows and document lines.
#include "db/Database.h"
#include "projects/ProjectAccess.h"
#include "script/Operations.h"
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

QString text(const QJsonObject& o, QStringView key)
{
    return argString(o, key.toString(), false);
}

// The project a step names ("ssgc", optionally "ssck") becomes the session's open project, with its
// warehouse, document prefix and catalogue template as the project opening sets them.
void useProject(Session& s, const QJsonObject& args)
{
    if (args.contains(u"ssgc"_s)) {
        const int xmid = argInt(args, u"ssgc"_s);
        const int named = args.contains(u"ssck"_s) ? argInt(args, u"ssck"_s) : 0;
        if (const QString why = refuseProjectAccess(s, xmid, named); !why.isEmpty())
            throw ScriptError(why);
        const auto project = s.db.row(u"SELECT xmmc FROM xmb WHERE xmid = :x"_s, {{u"x"_s, xmid}});
        if (!project)
            throw ScriptError(u"unknown project: "_s + argString(args, u"ssgc"_s));
        const int ckid =
            named != 0 ? named : s.db.scalar(u"SELECT ckid FROM xmsy WHERE xmid = :x"_s, {{u"x"_s, xmid}}).toInt();
        auto detail = [&](const QString& bl) {
            return s.db
                .scalar(u"SELECT nr FROM xmgcxx WHERE xmid = :x AND bl = :bl ORDER BY id"_s,
                        {{u"x"_s, xmid}, {u"bl"_s, bl}})
                .toString()
                .trimmed();
        };
        s.project.ssgc = xmid;
        s.project.ssck = ckid;
        s.project.djsb = detail(u"djsb"_s);
        s.project.mbid = detail(u"mbid"_s).toInt();
        s.project.name = project->value(u"xmmc"_s).toString();
        s.project.warehouseName = s.db.scalar(u"SELECT name FROM ck WHERE id = :k"_s, {{u"k"_s, ckid}}).toString();
    }
    if (!s.projectOpen())
        throw ScriptError(u"no project is open: name one with \"ssgc\""_s);
}

// A date argument, "yyyy-MM-dd" or "yyyy-M-d"; the fallback when it is absent or empty. Anything else is
// refused here, so no document is saved under a date nobody gave.
QDate dateArg(const QJsonObject& args, const QString& key, const QDate& fallback)
{
    const QString t = argString(args, key, false).trimmed();
    if (t.isEmpty())
        return fallback;
    QDate d = QDate::fromString(t, Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(t, u"yyyy-M-d"_s);
    if (!d.isValid())
        throw ScriptError(u"argument must be a date (yyyy-MM-dd): "_s + key);
    return d;
}

// The document lines of a step: an array of objects whose members are the line fields' keys.
template <typename Line> std::vector<Line> linesArg(const QJsonObject& args, LineFields<Line> fields)
{
    const QJsonValue v = args.value(u"lines"_s);
    if (!v.isArray())
        throw ScriptError(u"missing argument: lines (an array of line objects)"_s);
    std::vector<Line> out;
    for (const QJsonValue& item : v.toArray()) {
        if (!item.isObject())
            throw ScriptError(u"every line must be an object"_s);
        const QJsonObject o = item.toObject();
        Line l;
        for (const LineField<Line>& f : fields) {
            if (f.member)
                l.*f.member = argString(o, f.key.toString(), false);
        }
        out.push_back(std::move(l));
    }
    return out;
}

OpOutcome outcomeOf(Session& s, const SaveOutcome& o)
{
    // Nothing written is never a success.
    if (o.status == SaveOutcome::Status::Empty)
        throw ScriptError(u"no line with a material name: nothing was saved"_s);
    QJsonObject r;
    static constexpr QStringView names[] = {u"saved", u"empty", u"refused"};
    r.insert(u"status"_s, names[int(o.status)].toString());

    r.insert(u"code"_s, o.code);
    r.insert(u"print"_s, o.print);
    if (o.failedLine >= 0)
        r.insert(u"failedLine"_s, o.failedLine);
    r.insert(u"lines"_s, o.saved() ? jsonRows(documentLines(s, o.code)) : QJsonArray());
    return {o.saved(), r};
}

OpOutcome saveReceiptOp(Session& s, const QJsonObject& args)
{
    useProject(s, args);
    Receipt r;
    r.header.code = text(args, u"code");
    r.header.ondate = dateArg(args, u"ondate"_s, s.clock.today());
    r.header.ysdh = text(args, u"ysdh");
    r.header.supp = text(args, u"supp");
    r.header.gysid = text(args, u"gysid");
    r.header.yfje = text(args, u"yfje");
    r.header.fp = text(args, u"fp");
    r.header.zp = text(args, u"zp");
    r.lines = linesArg(args, receiptFields());
    return outcomeOf(s, saveReceipt(s, r));
}

OpOutcome saveIssueOp(Session& s, const QJsonObject& args)
{
    useProject(s, args);
    Issue is;
    is.header.code = text(args, u"code");
    is.header.ondate = dateArg(args, u"ondate"_s, s.clock.today());
    is.header.llr = text(args, u"llr");
    is.header.llbm = text(args, u"llbm");
    is.header.ygid = text(args, u"ygid");
    is.header.bmid = text(args, u"bmid");
    is.header.dlh = text(args, u"dlh");
    is.header.sgbw = text(args, u"sgbw");
    is.lines = linesArg(args, issueFields());
    return outcomeOf(s, saveIssue(s, is));
}

// Reads check what the window that shows them checks: its command key's visibility right, and that the
// operator may open the project read.
OpOutcome stockRowsOp(Session& s, const QJsonObject& args)
{
    if (checkqx(s, u"mifckc"_s, u"xs"_s) == 0)
        return {false, kNoRightMessage};
    useProject(s, args);
    return {true, jsonRows(stockRows(s))};
}

OpOutcome documentLinesOp(Session& s, const QJsonObject& args)
{
    const QString code = argString(args, u"code"_s);
    const QString table = documentTable(code);
    if (table.isEmpty())
        throw ScriptError(u"not a stock document number: "_s + code);
    if (checkqx(s, u"mifcd"_s, u"xs"_s) == 0)
        return {false, kNoRightMessage};
    // documentTable names one of the fixed document tables.
    const auto where = s.db.row(u"SELECT ssgc, ssck FROM %1 WHERE code = :c"_s.arg(table), {{u"c"_s, code.trimmed()}});
    if (!where)
        return {false, u"没有这张单据: "_s + code};
    if (const QString why = refuseProjectAccess(s, where->value(u"ssgc"_s).toInt(), where->value(u"ssck"_s).toInt());
        !why.isEmpty())
        return {false, why};
    return {true, jsonRows(documentLines(s, code))};
}

} // namespace

void registerStockOperations(OperationRegistry& r)
{
    r.add(u"stock.saveReceipt"_s, saveReceiptOp);
    r.add(u"stock.saveIssue"_s, saveIssueOp);
    r.add(u"stock.rows"_s, stockRowsOp);
    r.add(u"stock.documentLines"_s, documentLinesOp);
}

} // namespace clgl
