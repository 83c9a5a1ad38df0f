#pragma once

#include "reports/Report.h"
#include "util/OutputFile.h"
#include "util/QrCode.h"

#include <QFont>
#include <QRectF>
#include <QString>

#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace clgl {

// Paints a prepared report page by page: the title and header on every page, the column headers
// repeated on every page, the lines, the totals row, the summary and the signature lines after the
// last line, and "第 n 页 共 m 页" at the foot of each page. A document slip carries its code (slipCode)
// as a QR code at the right of the title. The same painting serves the preview, the
// printer and PDF files.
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

private:
    struct Metrics;
    Metrics metricsFor(QPagedPaintDevice& device) const;
    std::vector<Page> paginate(const Metrics& m) const;
    void paintPage(QPainter& p, const Metrics& m, const Page& page, int number, int count) const;
    double paintHeader(QPainter& p, const Metrics& m, double y) const;
    double paintColumnHeaders(QPainter& p, const Metrics& m, double y) const;
    double paintFinal(QPainter& p, const Metrics& m, double y) const;
    QString cellText(int row, int column) const;
    double titleBand(const Metrics& m) const;

    static constexpr double kSlipCodeMm = 20; // the side of a slip's code, quiet zone included
    const PreparedReport& m_report;
    QrCode m_slip; // a document slip's code, drawn at the right of the title on every page
};

// The report's page layout: the template's, or A4 portrait when no template was loaded.
QPageLayout reportPageLayout(const PreparedReport& report);

// Writes the report to a PDF file under the output-file rule (never onto `own` files, a database or a
// backup); the number of pages, or 0 and the reason when the file cannot be written.
int writeReportPdf(const PreparedReport& report, const QString& file, QString* error = nullptr,
                   const OwnFiles& own = {});

// The family used for every text of a report (a font with the Chinese characters).
QString reportFontFamily();

} // namespace clgl
