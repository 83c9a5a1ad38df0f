/*
 * Defines the showReportPreview function declared in the report preview header.
 */
#include "ui/reports/ReportPreview.h"

namespace clgl {

void showReportPreview(QWidget*, Session&, const QString&, const QString&)
{
}

} // namespace clgl
