// Operations of the stock documents: saving receipts and issues, reading stock rows and document lines.
#include "db/Database.h"
#include "script/Operations.h"
#include "script/ScriptRunner.h"
#include "session/Session.h"
#include "stock/Issue.h"
#include "stock/Receipt.h"
#include "stock/StockQueries.h"

#include <QJsonArray>

namespace clgl {

namespace {

QString text(const QJsonObject& o, const char* key)
{
    return argString(o, QString::fromLatin1(key), false);
}

// The project a step names ("ssgc", optionally "ssck") becomes the session's open project, with its
// warehouse, document prefix and catalogue template as the project opening sets them.
void useProject(Session& s, const QJsonObject& args)
{
    if (args.contains(QStringLiteral("ssgc"))) {
        const int xmid = argString(args, QStringLiteral("ssgc")).toInt();
        const auto project =
            s.db.row(QStringLiteral("SELECT xmmc FROM xmb WHERE xmid = :x"), {{QStringLiteral("x"), xmid}});
        if (!project)
            throw ScriptError(QStringLiteral("unknown project: ") + argString(args, QStringLiteral("ssgc")));
        int ckid = 0;
        if (args.contains(QStringLiteral("ssck")))
            ckid = int(argNumber(args, QStringLiteral("ssck")));
        else
            ckid = s.db.scalar(QStringLiteral("SELECT ckid FROM xmsy WHERE xmid = :x"), {{QStringLiteral("x"), xmid}})
                       .toInt();
        auto detail = [&](const QString& bl) {
            return s.db
                .scalar(QStringLiteral("SELECT nr FROM xmgcxx WHERE xmid = :x AND bl = :bl ORDER BY id"),
                        {{QStringLiteral("x"), xmid}, {QStringLiteral("bl"), bl}})
                .toString()
                .trimmed();
        };
        s.ssgc = QString::number(xmid);
        s.ssck = ckid;
        s.djsb = detail(QStringLiteral("djsb"));
        s.mbid = detail(QStringLiteral("mbid"));
        s.projectName = project->value(QStringLiteral("xmmc")).toString();
        s.warehouseName =
            s.db.scalar(QStringLiteral("SELECT name FROM ck WHERE id = :k"), {{QStringLiteral("k"), ckid}}).toString();
    }
    if (!s.projectOpen())
        throw ScriptError(QStringLiteral("no project is open: name one with \"ssgc\""));
}

QDate dateArg(const QJsonObject& args, const QString& key, const QDate& fallback)
{
    const QString t = argString(args, key, false).trimmed();
    if (t.isEmpty())
        return fallback;
    QDate d = QDate::fromString(t, Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("yyyy-M-d"));
    return d; // an invalid date reaches the service, which refuses it
}

QJsonValue jsonOf(const QVariant& v)
{
    if (v.isNull())
        return QJsonValue::Null;
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    return QJsonValue::fromVariant(v);
}

QJsonArray jsonRows(const std::vector<Row>& rows)
{
    QJsonArray out;
    for (const Row& r : rows) {
        QJsonObject o;
        for (auto it = r.cbegin(); it != r.cend(); ++it)
            o.insert(it.key(), jsonOf(it.value()));
        out.append(o);
    }
    return out;
}

QJsonArray linesArg(const QJsonObject& args)
{
    const QJsonValue v = args.value(QStringLiteral("lines"));
    if (!v.isArray())
        throw ScriptError(QStringLiteral("missing argument: lines (an array of line objects)"));
    return v.toArray();
}

OpOutcome outcomeOf(Session& s, const SaveOutcome& o)
{
    QJsonObject r;
    static const char* names[] = {"saved", "empty", "refused"};
    r.insert(QStringLiteral("status"), QString::fromLatin1(names[int(o.status)]));
    r.insert(QStringLiteral("code"), o.code);
    r.insert(QStringLiteral("print"), o.print);
    if (o.failedLine >= 0)
        r.insert(QStringLiteral("failedLine"), o.failedLine);
    r.insert(QStringLiteral("lines"), o.saved() ? jsonRows(documentLines(s, o.code)) : QJsonArray());
    return {o.status != SaveOutcome::Status::Refused, r};
}

OpOutcome saveReceiptOp(Session& s, const QJsonObject& args)
{
    useProject(s, args);
    Receipt r;
    r.header.code = text(args, "code");
    r.header.ondate = dateArg(args, QStringLiteral("ondate"), s.clock.today());
    r.header.ysdh = text(args, "ysdh");
    r.header.supp = text(args, "supp");
    r.header.gysid = text(args, "gysid");
    r.header.yfje = text(args, "yfje");
    r.header.fp = text(args, "fp");
    r.header.zp = text(args, "zp");
    for (const QJsonValue& v : linesArg(args)) {
        const QJsonObject o = v.toObject();
        r.lines.push_back({text(o, "name"), text(o, "spec"), text(o, "sl"), text(o, "dw"), text(o, "hsdw"),
                           text(o, "hsxs"), text(o, "hssl"), text(o, "sum1"), text(o, "note"), text(o, "clid"),
                           text(o, "pid")});
    }
    return outcomeOf(s, saveReceipt(s, r));
}

OpOutcome saveIssueOp(Session& s, const QJsonObject& args)
{
    useProject(s, args);
    Issue is;
    is.header.code = text(args, "code");
    is.header.ondate = dateArg(args, QStringLiteral("ondate"), s.clock.today());
    is.header.llr = text(args, "llr");
    is.header.llbm = text(args, "llbm");
    is.header.ygid = text(args, "ygid");
    is.header.bmid = text(args, "bmid");
    is.header.dlh = text(args, "dlh");
    is.header.sgbw = text(args, "sgbw");
    for (const QJsonValue& v : linesArg(args)) {
        const QJsonObject o = v.toObject();
        is.lines.push_back({text(o, "name"), text(o, "spec"), text(o, "sl"), text(o, "dw"), text(o, "hsdw"),
                            text(o, "hsxs"), text(o, "hssl"), text(o, "note"), text(o, "clid"), text(o, "cldj")});
    }
    return outcomeOf(s, saveIssue(s, is));
}

OpOutcome stockRowsOp(Session& s, const QJsonObject& args)
{
    useProject(s, args);
    return {true, jsonRows(stockRows(s))};
}

OpOutcome documentLinesOp(Session& s, const QJsonObject& args)
{
    const QString code = argString(args, QStringLiteral("code"));
    if (documentTable(code).isEmpty())
        throw ScriptError(QStringLiteral("not a stock document number: ") + code);
    return {true, jsonRows(documentLines(s, code))};
}

} // namespace

void registerStockOperations(OperationRegistry& r)
{
    r.add(QStringLiteral("stock.saveReceipt"), saveReceiptOp);
    r.add(QStringLiteral("stock.saveIssue"), saveIssueOp);
    r.add(QStringLiteral("stock.rows"), stockRowsOp);
    r.add(QStringLiteral("stock.documentLines"), documentLinesOp);
}

} // namespace clgl
