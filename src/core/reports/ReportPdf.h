#pragma once

#include "reports/Report.h"
#include "util/OutputFile.h" // refuseOutputFile: the rule every output file follows

#include <QString>

namespace clgl {

struct Session;

struct ReportPdfOutcome {
    bool ok = false;
    QString name; // the report's catalogue name
    int pages = 0;
    int lines = 0;
    QString error; // why ok is false
};

// The template reads the open project (its query names :ssgc or :ssck).
bool reportNeedsProject(const ReportTemplate& tpl);

// Prepares the report of the request and writes it to a PDF file (the command line and the scripting
// entry). Refused, with the reason, when the operator may not see the report menu ("munview") or may not
// open the session's project, when the file is one of the program's own (refuseOutputFile), when there
// is no such report, its template cannot be read, it needs
// a project and none is open, or its query was refused or failed (the file then shows the reason).
ReportPdfOutcome renderReportPdf(Session& s, const ReportRequest& request, const QString& file);

} // namespace clgl
