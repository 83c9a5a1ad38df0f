#pragma once

#include "db/Database.h"
#include "reports/ReportQuery.h"
#include "reports/ReportTemplate.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

#include <vector>

namespace clgl {

struct Session;

// What a window asks the report viewer for. The period values travel with the request, so a report
// never sees the period of the one printed before it.
struct ReportRequest {
    ReportRequest(QString key_ = {}, QString code_ = {}, QDate date1_ = {}, QDate date2_ = {}, QDate qsdate_ = {},
                  QDate jzdate_ = {})
        : key(std::move(key_))
        , code(std::move(code_))
        , date1(date1_)
        , date2(date2_)
        , qsdate(qsdate_)
        , jzdate(jzdate_)
    {
    }
    QString key;          // a number is a report id (stbb.bbid), any other text a report name (stbb.bbmc)
    QString code;         // the document number or other key, may be empty
    QDate date1, date2;   // the period of the ledger, the usage summary or the supply details
    QDate qsdate, jzdate; // the supply details' query period; null when it had none
};

// A report made ready to paint: its template, its parameters and its lines.
struct PreparedReport {
    enum class Status {
        Ready,      // template loaded (lines may be empty, see error)
        NoRow,      // no catalogue row for the key: an empty preview, no message
        FileMissing // the template file could not be read: "没有找到相关报表!" has been shown
    };
    Status status = Status::NoRow;
    int bbid = 0;
    QString bbmc;
    bool fromDatabase = false; // the template came from stbb.bb (else from the file stbb.bbpath)
    ReportTemplate tpl;
    QVariantMap params;
    std::vector<Row> rows;
    QString error;  // why the lines are empty: an invalid template or a refused or failed query
    QString notice; // the lines were cut at the row cap: says so on the report

    bool ready() const { return status == Status::Ready; }
    // The text shown in red above the lines: the error, else the notice.
    QString banner() const { return error.isEmpty() ? notice : error; }
    QString pdfTitle() const { return tpl.title.isEmpty() ? bbmc : tpl.title; }
};

// The catalogue row and the template of a key, without parameters or lines.
PreparedReport loadReport(Session& s, const QString& key);
// The report parameters: "项目名称", "仓库名称", "ssgc", "ssck", "czy", "date", "code", and those the
// template declares of "date1", "date2", "qsdate", "jzdate", "add", "month1", "month2".
QVariantMap reportParameters(Session& s, const ReportTemplate& tpl, const ReportRequest& request);
// The template's lines: its SELECT run read-only (readOnlyRows) on the session's connection with bound
// parameters (a fed template binds only its first five placeholders). Sets error and leaves rows empty
// on failure; sets notice when the row cap cut the lines.
void fetchReportRows(Session& s, PreparedReport& report, const ReadLimits& limits = {});
// All three steps.
PreparedReport prepareReport(Session& s, const ReportRequest& request);

} // namespace clgl
