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
    static const QRegularExpression re(u":(ssgc|ssck)\\b"_s);
    return re.match(tpl.query).hasMatch();
}

namespace {

// The path a file name resolves to, following links of the file and of its folder.
QString resolvedPath(const QString& file)
{
    const QFileInfo fi(file);
    if (fi.exists() || fi.isSymLink()) {
        const QString canonical = fi.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
        // A dangling link: where it points.
        return QDir::cleanPath(QFileInfo(fi.symLinkTarget()).absoluteFilePath());
    }
    const QString dir = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return QDir::cleanPath((dir.isEmpty() ? fi.absolutePath() : dir) + u'/' + fi.fileName());
}

} // namespace

QString refuseOutputFile(const Session& s, const QString& file)
{
    if (file.trimmed().isEmpty())
        return u"没有指定输出文件"_s;
    const QString target = resolvedPath(file);
    const QString refused = u"不能写入程序自己的文件: "_s + QDir::toNativeSeparators(file);
    const QString dbFile = s.db.params().file;
    if (!dbFile.isEmpty()) {
        const QString db = resolvedPath(dbFile);
        for (const QString& suffix : {u""_s, u"-wal"_s, u"-shm"_s, u"-journal"_s}) {
            if (target == db + suffix)
                return refused;
        }
    }
    const QString home = resolvedPath(s.home);
    if (QFileInfo(target).absolutePath() == home) {
        const QString name = QFileInfo(target).fileName().toLower();
        static const QStringList own = {u"set.ini"_s, u"login.ini"_s, u"reg.ini"_s};
        if (own.contains(name) || name.endsWith(u".lmk"_s))
            return refused;
    }
    return {};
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
    if (r.error.isEmpty() && reportNeedsProject(r.tpl) && !s.projectOpen()) {
        out.error = u"报表[%1]需要打开工程, 请指定工程"_s.arg(r.bbmc);
        return out;
    }
    r.params = reportParameters(s, r.tpl, request);
    fetchReportRows(s, r);
    out.lines = int(r.rows.size());
    QString why;
    out.pages = writeReportPdf(r, file, &why);
    if (out.pages == 0) {
        out.error = why;
        return out;
    }
    out.error = r.error;
    out.ok = r.error.isEmpty();
    return out;
}

} // namespace clgl
