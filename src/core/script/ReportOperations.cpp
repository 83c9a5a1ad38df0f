/*
 * Exposes the report.pdf operation to scripts. It gathers the report key, code and four optional
 * dates from the step's arguments. When a project is named, it checks access and points the report
 * at that project. It then renders the report to the named PDF file and answers with the report's
 * name, file, page count and line count. Render errors are passed to the session prompt as
 * warnings.
 */
#include "projects/ProjectAccess.h"
#include "reports/ReportPdf.h"
#include "reports/ReportProject.h"
#include "script/Operations.h"
#include "script/ScriptRunner.h"
#include "session/Session.h"

#include <QJsonObject>

namespace clgl {

using namespace Qt::StringLiterals;

namespace {

QDate argDate(const QJsonObject& args, const QString& key)
{
    // Empty text gives a null date. ISO is tried before yyyy-M-d, so a month or day without a
    // leading zero is also accepted, and anything else throws naming the key.
    const QString text = argString(args, key, false).trimmed();
    if (text.isEmpty())
        return {};
    QDate d = QDate::fromString(text, Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(text, u"yyyy-M-d"_s);
    if (!d.isValid())
        throw ScriptError(u"日期格式不正确: "_s + key);
    return d;
}

// report.pdf {"name": NAME | "id": ID, "code": CODE, "date1", "date2", "qsdate", "jzdate" (yyyy-mm-dd),
//             "project": XMID, "file": PDF}
OpOutcome reportPdf(Session& s, const QJsonObject& args)
{
    ReportRequest r;
    // "id" wins over "name". It is read as a number and cut to an int, so 12.9 becomes "12".
    r.key = args.contains(u"id"_s) ? QString::number(int(argNumber(args, u"id"_s))) : argString(args, u"name"_s);
    r.code = argString(args, u"code"_s, false);
    r.date1 = argDate(args, u"date1"_s);
    r.date2 = argDate(args, u"date2"_s);
    r.qsdate = argDate(args, u"qsdate"_s);
    r.jzdate = argDate(args, u"jzdate"_s);
    const QString file = argString(args, u"file"_s);
    if (args.contains(u"project"_s)) {
        const int xmid = argInt(args, u"project"_s);
        if (const QString why = refuseProjectAccess(s, xmid); !why.isEmpty())
            throw ScriptError(why);
        if (!setReportProject(s, xmid))
            throw ScriptError(u"没有这个工程: "_s + QString::number(xmid));
    }
    const ReportPdfOutcome o = renderReportPdf(s, r, file);
    // A render error is only warned, and success still comes from o.ok.
    if (!o.error.isEmpty())
        s.prompt.warn(o.error);
    return {o.ok, QJsonObject{{u"report"_s, o.name}, {u"file"_s, file}, {u"pages"_s, o.pages}, {u"lines"_s, o.lines}}};
}

} // namespace

void registerReportOperations(OperationRegistry& r)
{
    r.add(u"report.pdf"_s, reportPdf);
}

} // namespace clgl
