/*
 * Runs a report end to end into a PDF. It checks the operator's rights, the open project and the
 * output file, then loads the template and requires an open project when the query uses one.
 * Finally it binds the parameters, fetches the rows and writes the file, turning each refusal into
 * the outcome's error.
 */
#include "reports/ReportPdf.h"

#include "projects/ProjectAccess.h"
#include "reports/ReportRenderer.h"
#include "session/Rights.h"
#include "session/Session.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace clgl {

using namespace Qt::StringLiterals;

bool reportNeedsProject(const ReportTemplate& tpl)
{
    // The word boundary keeps longer names such as :ssgcx from matching.
    static const QRegularExpression re(u":(ssgc|ssck)\\b"_s);
    return re.match(tpl.query).hasMatch();
}

ReportPdfOutcome renderReportPdf(Session& s, const ReportRequest& request, const QString& file)
{
    ReportPdfOutcome out;
    if (checkqx(s, u"munview"_s, u"xs"_s) == 0) {
        out.error = kNoRightMessage;
        return out;
    }
    if (s.projectOpen()) {
        if (const QString why = refuseProjectAccess(s, s.project.ssgc, s.project.ssck); !why.isEmpty()) {
            out.error = why;
            return out;
        }
    }
    if (const QString why = refuseOutputFile(s, file); !why.isEmpty()) {
        out.error = why;
        return out;
    }
    PreparedReport r = loadReport(s, request.key);
    out.name = r.bbmc;
    if (r.status == PreparedReport::Status::NoRow) {
        out.error = u"没有找到报表: "_s + request.key;
        return out;
    }
    if (r.status == PreparedReport::Status::FileMissing) {
        out.error = u"没有找到相关报表!"_s;
        return out;
    }
    // The project check applies only when the template was read without error.
    if (r.error.isEmpty() && reportNeedsProject(r.tpl) && !s.projectOpen()) {
        out.error = u"报表[%1]需要打开工程, 请指定工程"_s.arg(r.bbmc);
        return out;
    }
    r.params = reportParameters(s, r.tpl, request);
    fetchReportRows(s, r);
    out.lines = int(r.rows.size());
    QString why;
    // Zero pages means no file was written; a query error still yields a file, and ok then stays
    // false.
    out.pages = writeReportPdf(r, file, &why, OwnFiles::of(s));
    if (out.pages == 0) {
        out.error = why;
        return out;
    }
    out.error = r.error;
    out.ok = r.error.isEmpty();
    return out;
}

} // namespace clgl
