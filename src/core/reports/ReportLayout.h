#pragma once

#include "reports/Report.h"
#include "util/QrCode.h"

#include <QFont>
#include <QHash>
#include <QRectF>
#include <QString>

#include <vector>

namespace clgl {

// A sum of one total column over some lines: the value of every line as printed (rounded to the column's
// decimals), so the printed lines add up to the printed sum. A quantity column with a unit field sums
// only while every line has the same unit.
struct ColumnSum {
    double value = 0;
    QString unit;
    bool mixedUnits = false;
    bool any = false;
};

// A number cell's value as printed: rounded to the column's decimals (two where it has no fixed count).
double printedNumber(const ReportColumn& column, const QVariant& value);

// What a report looks like on one kind of page: every cell formatted and measured once, the column
// widths fitted to the values, the lines with their subtotal lines, and the pages. Built once per
// device; the pages are then painted one by one, in any order.
class ReportLayout {
public:
    // device: the page's size in device units and its resolution.
    ReportLayout(const PreparedReport& report, const QRectF& area, double dpi);

    enum class LineKind { Row, Group, CarryIn, PageSum, CarryOut };
    struct Line {
        LineKind kind = LineKind::Row;
        int row = -1;  // the report row of a Row line
        int sums = -1; // index into sums() of the other lines
        QString label; // text of the other lines
    };
    struct Page {
        std::vector<Line> lines;
        int firstRow = 0; // [firstRow, endRow) of the report's rows
        int endRow = 0;
        bool last = false;
    };

    const PreparedReport& report() const { return m_report; }
    const std::vector<Page>& pages() const { return m_pages; }
    const std::vector<std::vector<ColumnSum>>& sums() const { return m_sums; }
    const std::vector<ColumnSum>& grandTotal() const { return m_grand; }

    // Fonts, sizes and positions the painter uses.
    double dpi = 96;
    QRectF area;
    QFont title, subtitle, text, bold, small, stamp;
    double pad = 0, gap = 0, pen = 0;
    double lineHeight = 0; // every table line has this height
    double headerHeight = 0, columnHeaderHeight = 0, finalHeight = 0, footerHeight = 0;
    std::vector<double> colX, colW;
    QrCode slip;                              // a document slip's code, drawn at the right of the title on every page
    double titleHeight = 0;                   // the title's line; beside a slip's code, as tall as the code
    static constexpr double kSlipCodeMm = 20; // the side of a slip's code, quiet zone included
    double mm(double x) const { return x * dpi / 25.4; }
    double bodyTop() const { return area.top() + headerHeight + columnHeaderHeight; }
    double bodyBottom() const { return area.bottom() - footerHeight; }

    // The formatted text of a cell and its width in the text font (perGroup columns are empty on rows).
    const QString& cellText(int row, int column) const { return m_texts[size_t(row) * m_columns + size_t(column)]; }
    double cellWidth(int row, int column) const { return m_widths[size_t(row) * m_columns + size_t(column)]; }
    // A sum as printed: empty where the column has no total or its lines mix units.
    QString sumText(const ColumnSum& sum, int column) const;
    // Width of a text in a font; in the text font from the advances of its characters, each measured once.
    double widthOf(const QString& text, const QFont& font) const;
    // The first line's values, for the header and summary texts.
    const QVariantMap& firstRow() const;

private:
    void formatCells();
    void fitColumns();
    void buildLines();
    void paginate();
    double printedValue(int row, int column) const;
    void add(std::vector<ColumnSum>& sums, int row) const;

    const PreparedReport& m_report;
    size_t m_columns = 0;
    std::vector<QString> m_texts;
    std::vector<double> m_widths;
    std::vector<Line> m_body; // rows and group lines in order
    std::vector<std::vector<ColumnSum>> m_sums;
    std::vector<ColumnSum> m_grand;
    std::vector<Page> m_pages;
    mutable QHash<char16_t, double> m_charWidths;
    double m_ascii[128] = {};
};

// The header or summary fields that are shown, in a grid of `columns` cells per line.
struct FieldCell {
    QString text;
    int line = 0;
    int cell = 0;
    int span = 1;
};
std::vector<FieldCell> layoutFields(const std::vector<ReportField>& fields, int columns, const QVariantMap& params,
                                    const QVariantMap& row);
// Height of a text wrapped into a width; lines break between words and Chinese characters, never inside
// a number, date or code.
double wrappedHeight(const QFont& font, double width, const QString& text);
// Heights of the lines of a field grid.
std::vector<double> fieldLineHeights(const std::vector<FieldCell>& cells, int columns, const QFont& font, double width,
                                     double lineGap);

// The family used for every text of a report (a font with the Chinese characters).
QString reportFontFamily();

// The rows sorted by the fields, digits compared as numbers ("Φ6" before "Φ10", "5-10mm" before
// "20-40mm"); the sort is stable.
void sortNaturally(std::vector<Row>& rows, const QStringList& fields);

} // namespace clgl
