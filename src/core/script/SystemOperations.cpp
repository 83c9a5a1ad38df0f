// Operations of the shell: numbering and the schema.
#include "db/Schema.h"
#include "script/Operations.h"
#include "script/ScriptRunner.h"
#include "session/Numbering.h"
#include "session/Session.h"

#include <QJsonArray>

namespace clgl {

namespace {
OpOutcome numberingNext(Session& s, const QJsonObject& args)
{
    const QString table = argString(args, QStringLiteral("table"));
    if (!findTable(table))
        throw ScriptError(QStringLiteral("unknown table: ") + table);
    // A caller may name the project, warehouse and prefix; otherwise the open project's are used.
    Session& x = s;
    const QString oldG = x.ssgc, oldP = x.djsb;
    const int oldK = x.ssck;
    if (args.contains(QStringLiteral("ssgc")))
        x.ssgc = argString(args, QStringLiteral("ssgc"));
    if (args.contains(QStringLiteral("ssck")))
        x.ssck = int(argNumber(args, QStringLiteral("ssck")));
    if (args.contains(QStringLiteral("djsb")))
        x.djsb = argString(args, QStringLiteral("djsb"));
    const DocNumber n = newdjh(
        x, table,
        argString(args, QStringLiteral("seqColumn"), false).isEmpty() ? QStringLiteral("xh")
                                                                      : argString(args, QStringLiteral("seqColumn")),
        argString(args, QStringLiteral("dateColumn"), false).isEmpty() ? QStringLiteral("djdate")
                                                                       : argString(args, QStringLiteral("dateColumn")));
    x.ssgc = oldG;
    x.ssck = oldK;
    x.djsb = oldP;
    OpOutcome o;
    o.ok = n.ok();
    QJsonObject r;
    r.insert(QStringLiteral("seqNo"), n.seqNo);
    r.insert(QStringLiteral("docNo"), n.docNo);
    o.result = r;
    return o;
}

OpOutcome schemaTablesOp(Session&, const QJsonObject&)
{
    QJsonObject r;
    for (const TableDef& t : schemaTables()) {
        QJsonArray cols;
        for (const ColumnDef& c : t.columns)
            cols.append(c.name);
        r.insert(t.name, cols);
    }
    return {true, r};
}
} // namespace

void registerSystemOperations(OperationRegistry& r)
{
    r.add(QStringLiteral("numbering.next"), numberingNext);
    r.add(QStringLiteral("schema.tables"), schemaTablesOp);
}

} // namespace clgl
