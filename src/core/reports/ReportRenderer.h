#pragma once

#include "reports/Report.h"
#include "reports/ReportLayout.h"
#include "util/OutputFile.h"

#include <QFont>
#include <QRectF>
#include <QString>

#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace clgl {

// Paints a prepared report page by page: the title and header on every page, the column headers
// repeated on every page, the lines with their subtotal lines (and on a multi-page form with totals
// "承前页", "本页小计" and "过次页"), the totals row, the summary and the signature lines after the last
// line, a stamp when the template has one and it applies, and "第 n 页 共 m 页" at the foot of each page.
// A cell is one line: a value too wide for its column is set smaller, a long text shortened with an
// ellipsis; a number, date or code is never broken. The same painting serves the preview, the printer
// and PDF files.
class ReportRenderer {
public:
    explicit ReportRenderer(const PreparedReport& report);

    // Paints on the device with its current page layout; returns the number of pages.
    int render(QPagedPaintDevice& device) const;

    // Lines on each page, as [first, end) ranges of the report's rows (for tests and the preview).
    struct Page {
        int first = 0;
        int end = 0;
        bool last = false;
    };
    std::vector<Page> paginate(QPagedPaintDevice& device) const;

    // The report laid out for a device's pages; then any page may be painted alone (the preview paints
    // only the pages it shows).
    static ReportLayout layoutFor(const PreparedReport& report, QPaintDevice& device);
    static void paintPage(QPainter& p, const ReportLayout& layout, int index);

private:
    const PreparedReport& m_report;
};

// The report's page layout: the template's, or A4 portrait when no template was loaded.
QPageLayout reportPageLayout(const PreparedReport& report);

// Writes the report to a PDF file under the output-file rule (never onto `own` files, a database or a
// backup); the number of pages, or 0 and the reason when the file cannot be written.
int writeReportPdf(const PreparedReport& report, const QString& file, QString* error = nullptr,
                   const OwnFiles& own = {});

} // namespace clgl
