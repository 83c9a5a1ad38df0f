/*
 * Turns a report key into a ready-to-paint report in three steps that prepareReport runs in order.
 * loadReport finds the catalogue row and parses its template from database text or a file.
 * reportParameters builds the values the template may use. fetchReportRows binds those values into
 * the template's SELECT, reads the lines and adds column totals to the parameters. Each step
 * writes into PreparedReport, whose status and error decide whether later steps do anything.
 */
#include "reports/Report.h"

#include "documents/SlipCode.h"
#include "reports/ReportLayout.h"
#include "reports/ReportQuery.h"
#include "session/Session.h"
#include "util/Numbers.h"

#include <QDir>
#include <QFile>

namespace clgl {

using namespace Qt::StringLiterals;

namespace {

// Fed templates take at most this many placeholders; the rest stay in the text and the query is refused.
constexpr int kFedPlaceholders = 5;

// A key that reads as a whole number after trimming, like " 12 ", is taken as a report id.
bool isNumericKey(const QString& key)
{
    bool ok = false;
    key.trimmed().toInt(&ok);
    return ok;
}

} // namespace

PreparedReport loadReport(Session& s, const QString& key)
{
    PreparedReport r;
    const QString k = key.trimmed();
    // An empty key returns status NoRow, the default, without a query.
    if (k.isEmpty())
        return r;
    // A failing read reaches the caller: a report the database could not be asked for is not "no report".
    const std::optional<Row> row =
        isNumericKey(k)
            ? s.db.row(u"SELECT bbid, bbmc, bbdate, bb, bbpath FROM stbb WHERE bbid = :k"_s, {{u"k"_s, k.toInt()}})
            : s.db.row(u"SELECT bbid, bbmc, bbdate, bb, bbpath FROM stbb WHERE bbmc = :k ORDER BY bbid"_s,
                       {{u"k"_s, k}});
    if (!row)
        return r;
    r.bbid = row->value(u"bbid"_s).toInt();
    r.bbmc = row->value(u"bbmc"_s).toString();

    QByteArray text;
    const QVariant bbdate = row->value(u"bbdate"_s);
    // A set bbdate marks the stored text as the one to use. Without it, the template is read from
    // bbpath, relative to the session's home directory.
    if (!bbdate.isNull() && !bbdate.toString().isEmpty()) {
        text = row->value(u"bb"_s).toString().toUtf8();
        r.fromDatabase = true;
    } else {
        const QString path = QDir(s.home).filePath(row->value(u"bbpath"_s).toString().trimmed());
        QFile f(path);
        if (row->value(u"bbpath"_s).toString().trimmed().isEmpty() || !f.open(QIODevice::ReadOnly)) {
            s.prompt.info(u"没有找到相关报表!"_s);
            r.status = PreparedReport::Status::FileMissing;
            return r;
        }
        text = f.readAll();
    }
    // Ready even when parsing fails: the parse message goes to error, so fetchReportRows reads no
    // lines and the catalogue name becomes the title.
    r.status = PreparedReport::Status::Ready;
    QString why;
    if (auto t = parseReportTemplate(text, &why)) {
        r.tpl = std::move(*t);
        if (r.tpl.title.isEmpty())
            r.tpl.title = r.bbmc;
    } else {
        r.tpl.title = r.bbmc;
        r.error = why;
    }
    return r;
}

QVariantMap reportParameters(Session& s, const ReportTemplate& tpl, const ReportRequest& request)
{
    QVariantMap p;
    const int project = s.project.ssgc;
    // Left unset for a project without a warehouse; a failing read reaches the caller.
    if (auto names = s.db.row(u"SELECT xmb.xmmc, ck.name FROM xmsy INNER JOIN xmb ON xmb.xmid = xmsy.xmid "
                              u"INNER JOIN ck ON ck.id = xmsy.ckid WHERE xmb.xmid = :g "
                              u"ORDER BY CASE WHEN ck.id = :k THEN 0 ELSE 1 END, ck.id"_s,
                              {{u"g"_s, project}, {u"k"_s, s.project.ssck}})) {
        p.insert(u"项目名称"_s, names->value(u"xmmc"_s).toString());
        p.insert(u"仓库名称"_s, names->value(u"name"_s).toString());
    }
    p.insert(u"ssgc"_s, project);
    p.insert(u"ssck"_s, s.project.ssck);
    p.insert(u"czy"_s, s.zh);
    p.insert(u"date"_s, s.clock.today());
    p.insert(u"code"_s, request.code.trimmed());
    if (tpl.slip && !request.code.trimmed().isEmpty())
        p.insert(u"slipcode"_s, slipCode(s.db, project, request.code.trimmed()));

    // Only parameters the template declares are added, so an undeclared period value never reaches
    // the binding.
    auto declared = [&](const QString& name, const QVariant& v) {
        if (tpl.declares(name))
            p.insert(name, v);
    };
    declared(u"date1"_s, request.date1);
    declared(u"date2"_s, request.date2);
    declared(u"qsdate"_s, request.qsdate);
    declared(u"jzdate"_s, request.jzdate);
    if (tpl.declares(u"add"_s)) {
        // The first jsdd entry by id; with none, the parameter is an empty string.
        const QString site =
            s.db.scalar(u"SELECT nr FROM xmgcxx WHERE xmid = :g AND bl = 'jsdd' ORDER BY id"_s, {{u"g"_s, project}})
                .toString();
        p.insert(u"add"_s, site);
    }
    // The month of a monthly summary: the request's period, else the current month.
    const QDate today = s.clock.today();
    // Example: with no period given, a request in a 30-day month gets day 1 and day 30 of the
    // current month.
    declared(u"month1"_s, request.date1.isValid() ? request.date1 : QDate(today.year(), today.month(), 1));
    declared(u"month2"_s,
             request.date2.isValid() ? request.date2 : QDate(today.year(), today.month(), today.daysInMonth()));
    return p;
}

void fetchReportRows(Session& s, PreparedReport& r, const ReadLimits& limits)
{
    // Cleared first so a second call never keeps the lines or notice of an earlier run.
    r.rows.clear();
    r.notice.clear();
    if (!r.error.isEmpty() || r.tpl.query.trimmed().isEmpty())
        return;
    if (const QString why = refuseUnlessSelect(r.tpl.query); !why.isEmpty()) {
        r.error = why;
        return;
    }
    // Fed templates bind at most five placeholders; any placeholders left over refuse the query
    // instead of running it half-bound.
    const BoundQuery q = bindPlaceholders(r.tpl.query, r.params, s.db.dialect(), r.tpl.feed ? kFedPlaceholders : -1);
    if (!q.leftOver.isEmpty()) {
        r.error = u"报表查询的参数多于五个, 未绑定: :"_s + q.leftOver.join(u", :"_s);
        return;
    }
    ReadOutcome read = readOnlyRows(s.db, q, limits);
    r.rows = std::move(read.rows);
    sortNaturally(r.rows, r.tpl.naturalOrder);
    r.error = read.error;
    // The totals row's sums, for the summary: the lines as printed, as the totals line adds them.
    for (const ReportColumn& c : r.tpl.columns) {
        if (!c.total)
            continue;
        double sum = 0;
        for (const Row& row : r.rows)
            sum += printedNumber(c, row.value(c.field));
        // Example: a total column whose printed values are 1.5, 2.25 and 3 gives 6.75 under "合计."
        // plus the field. These sums exist only after the lines are read.
        r.params.insert(u"合计."_s + c.field, roundDecimal(sum, 2));
    }
    // The notice names the cap from limits; the lines already read are kept.
    if (read.truncated)
        r.notice = u"报表只列出了前 %1 行, 其余的行没有读取"_s.arg(limits.maxRows);
}

PreparedReport prepareReport(Session& s, const ReportRequest& request)
{
    PreparedReport r = loadReport(s, request.key);
    if (!r.ready())
        return r;
    // Parameters come before the lines because the query binds from them.
    r.params = reportParameters(s, r.tpl, request);
    fetchReportRows(s, r);
    return r;
}

} // namespace clgl
