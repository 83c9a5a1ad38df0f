// Operations of the shell: numbering and the schema.
#include "audit/AuditTrail.h"
#include "db/Schema.h"
#include "projects/ProjectAccess.h"
#include "script/Operations.h"
#include "script/ScriptChecks.h"
#include "script/ScriptRunner.h"
#include "session/Numbering.h"
#include "session/Rights.h"
#include "session/Session.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// Hands out the next sequence and document number for a known table, optionally as if another
// project, warehouse or prefix were open. The open project is put back after newdjh returns.
OpOutcome numberingNext(Session& s, const QJsonObject& args)
{
    const QString table = argString(args, u"table"_s);
    // Only tables known to the schema are accepted.
    if (!findTable(table))
        throw ScriptError(u"unknown table: "_s + table);
    // A caller may name the project, warehouse and prefix; otherwise the open project's are used.
    Session& x = s;
    const OpenProject old = x.project;
    if (args.contains(u"ssgc"_s) || args.contains(u"ssck"_s)) {
        // A missing ssgc keeps the open project's id. A missing ssck means 0, which goes to the
        // access check and leaves the open warehouse in place.
        const int xmid = args.contains(u"ssgc"_s) ? argInt(args, u"ssgc"_s) : s.project.ssgc;
        const int ckid = args.contains(u"ssck"_s) ? argInt(args, u"ssck"_s) : 0;
        // Access to the named pair is checked before the session is changed, so a refusal leaves
        // the project as it was.
        if (const QString why = refuseProjectAccess(s, xmid, ckid); !why.isEmpty())
            throw ScriptError(why);
        x.project.ssgc = xmid;
        if (ckid != 0)
            x.project.ssck = ckid;
    }
    if (args.contains(u"djsb"_s))
        x.project.djsb = argString(args, u"djsb"_s);
    // Absent or empty column names fall back to xh for the sequence and djdate for the date.
    const DocNumber n =
        newdjh(x, table, argString(args, u"seqColumn"_s, false).isEmpty() ? u"xh"_s : argString(args, u"seqColumn"_s),
               argString(args, u"dateColumn"_s, false).isEmpty() ? u"djdate"_s : argString(args, u"dateColumn"_s));
    x.project = old;
    OpOutcome o;
    // ok follows n.ok(), and both numbers are reported even when it is false.
    o.ok = n.ok();
    QJsonObject r;
    r.insert(u"seqNo"_s, n.seqNo);
    r.insert(u"docNo"_s, n.docNo);
    o.result = r;
    return o;
}

// audit.list {"from", "to", "zh", "xmid", "kind", "limit"}: the trail of changes, newest first, for the
// system administrator and the account types given "操作日志".
OpOutcome auditListOp(Session& s, const QJsonObject& args)
{
    AuditQuery q;
    q.from = dateArg(args, u"from"_s);
    q.to = dateArg(args, u"to"_s);
    q.zh = argText(args, u"zh"_s);
    // xmid is resolved as a project id; empty text means no project filter.
    if (const QString xmid = idArg(s, args, u"xmid"_s, IdKind::Project); !xmid.isEmpty())
        q.xmid = xmid.toInt();
    q.kind = argChoice(args, u"kind"_s, auditKinds());
    // limit is set only when given; otherwise AuditQuery's own default stands.
    if (args.contains(u"limit"_s))
        q.limit = argInt(args, u"limit"_s);
    const std::optional<std::vector<AuditRecord>> rows = auditList(s, q);
    // An empty optional from auditList is reported as the no-right refusal.
    if (!rows) {
        OpOutcome refused;
        refused.ok = false;
        refused.message = kNoRightMessage;
        return refused;
    }
    QJsonArray out;
    for (const AuditRecord& r : *rows)
        out.append(QJsonObject{{u"seq"_s, r.seq},
                               {u"at"_s, r.at},
                               {u"zh"_s, r.zh},
                               {u"xmid"_s, r.xmid},
                               {u"ckid"_s, r.ckid},
                               {u"kind"_s, r.kind},
                               {u"code"_s, r.code},
                               {u"detail"_s, r.detail}});
    return {true, out};
}

// Lists each schema table with its column names in order, keyed by table name. It needs no project
// and checks no right.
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

// Binds the names that scripts use to these handlers.
void registerSystemOperations(OperationRegistry& r)
{
    r.add(u"numbering.next"_s, numberingNext);
    r.add(u"schema.tables"_s, schemaTablesOp);
    r.add(u"audit.list"_s, auditListOp);
}

} // namespace clgl
