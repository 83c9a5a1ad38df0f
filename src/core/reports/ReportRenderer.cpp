/*
 * Paints a laid-out report onto a paged device. render opens a painter, builds one ReportLayout
 * for the device and calls paintPage for each of its pages, starting a new device page between
 * them. paintPage draws, top to bottom, the header block, the grey column-header band, the body
 * lines (rows with a rule under each, and sum lines that break the vertical rules into runs),
 * then, on the last page only, the grand total, summary and signatures, and last the stamp and the
 * page footer. The header and field helpers take the y to start at and return the y below what
 * they drew, so the order of calls sets the vertical stacking. writeReportPdf runs render through
 * writePdfFile.
 */
#include "reports/ReportRenderer.h"

#include "util/PdfFile.h"

#include <QFontDatabase>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace clgl {

using namespace Qt::StringLiterals;

namespace {

constexpr double kSmallest = 0.75; // a text is set at most this much smaller before it is shortened

// Word wrap is what lets field, subtitle and banner texts break over several lines inside the
// rectangle they are given.
QTextOption wrapping(Qt::Alignment align)
{
    QTextOption o(align);
    o.setWrapMode(QTextOption::WordWrap);
    return o;
}

// The scaled pixel size is floored and kept at least 1: a factor of 0.8 on a 13 px font gives 10
// px, and a tiny factor never gives a zero size.
QFont scaled(const QFont& font, double factor)
{
    QFont f = font;
    f.setPixelSize(qMax(1, int(std::floor(font.pixelSize() * factor))));
    return f;
}

// One line of text in a cell: as it is when it fits; else set smaller, down to kSmallest (a whole value:
// as small as needed); else, for text, shortened with an ellipsis at that size.
void drawCell(QPainter& p, const QFont& font, const QRectF& cell, double pad, const QString& text, double width,
              Qt::Alignment align, bool whole)
{
    if (text.isEmpty())
        return;
    const double room = cell.width() - 2 * pad;
    QString shown = text;
    QFont f = font;
    // Shrinking only happens when the text is too wide and there is positive room. With room 40
    // and width 50 the factor is 0.8, which a text also keeps. With width 80 the factor is 0.5: a
    // whole value is set at half size, but a text stops at 0.75 and is then elided.
    if (width > room && room > 0) {
        const double factor = room / width;
        f = scaled(font, whole ? factor : qMax(factor, kSmallest));
        const QFontMetricsF fm(f);
        // The width is measured again at the new size because flooring can make the font smaller
        // than the ratio, and the alignment below needs the real width.
        width = fm.horizontalAdvance(shown);
        if (width > room && !whole) {
            shown = fm.elidedText(text, Qt::ElideRight, room);
            width = fm.horizontalAdvance(shown);
        }
    }
    // The metrics come from the font actually used, so the baseline centres that font's line
    // height vertically in the cell.
    const QFontMetricsF fm(f);
    double x = cell.left() + pad;
    if (align & Qt::AlignRight)
        x = cell.right() - pad - width;
    else if (align & Qt::AlignHCenter)
        x = cell.left() + (cell.width() - width) / 2;
    const double baseline = cell.top() + (cell.height() - fm.height()) / 2 + fm.ascent();
    // The font is compared with the painter's current font, so a cell that fits sets the base font
    // back after an earlier cell shrank it.
    if (f != p.font())
        p.setFont(f);
    p.drawText(QPointF(x, baseline), shown);
}

// Places the field cells on a grid of `columns` equal cells. Each line is as tall as
// fieldLineHeights gives, and a cell is cut short by the whole gap on its right. The result is the
// y below the last line plus half a gap; with no cells, y comes back unchanged.
double paintFields(QPainter& p, const std::vector<FieldCell>& cells, int columns, const QFont& font, const QRectF& area,
                   double y, double lineGap)
{
    if (cells.empty())
        return y;
    const double cellW = area.width() / columns;
    const std::vector<double> lineH = fieldLineHeights(cells, columns, font, area.width(), lineGap);
    // Line tops accumulate with half a gap between them. With heights 12 and 20 and a gap of 8,
    // the tops are y and y+16, and the function returns y+40.
    std::vector<double> lineY(lineH.size(), y);
    for (size_t i = 1; i < lineH.size(); ++i)
        lineY[i] = lineY[i - 1] + lineH[i - 1] + lineGap / 2;
    p.setFont(font);
    for (const FieldCell& c : cells) {
        const QRectF r(area.left() + cellW * c.cell, lineY[size_t(c.line)], cellW * c.span - lineGap,
                       lineH[size_t(c.line)]);
        p.drawText(r, c.text, wrapping(Qt::AlignLeft | Qt::AlignTop));
    }
    return lineY.back() + lineH.back() + lineGap / 2;
}

// The title is centred across the full width. When the report has a slip value, a square code is
// drawn in the top-right corner of the title band. The subtitle and header fields are expanded
// with the parameters and the first row's values. The result, 2 mm below the last block, is where
// the table starts.
double paintHeader(QPainter& p, const ReportLayout& m)
{
    const PreparedReport& r = m.report();
    const ReportTemplate& t = r.tpl;
    const QVariantMap& first = m.firstRow();
    double y = m.area.top();
    const double titleH = m.titleHeight;
    p.setFont(m.title);
    p.drawText(QRectF(m.area.left(), y, m.area.width(), titleH), Qt::AlignCenter, t.title);
    if (!m.slip.isEmpty()) {
        const double side = m.mm(ReportLayout::kSlipCodeMm);
        paintQr(p, QRectF(m.area.right() - side, y, side, side), m.slip);
    }
    y += titleH + m.mm(2);
    if (!t.subtitle.isEmpty()) {
        const QString s = expandText(t.subtitle, r.params, first);
        const double h = wrappedHeight(m.subtitle, m.area.width(), s);
        p.setFont(m.subtitle);
        p.drawText(QRectF(m.area.left(), y, m.area.width(), h), s, wrapping(Qt::AlignHCenter));
        y += h + m.mm(1);
    }
    y = paintFields(p, layoutFields(t.header, t.headerColumns, r.params, first), t.headerColumns, m.text, m.area, y,
                    m.mm(2));
    if (!r.banner().isEmpty()) {
        const double h = wrappedHeight(m.text, m.area.width(), r.banner());
        // The red pen stays inside save/restore so the text after the banner is not drawn red.
        p.save();
        p.setPen(Qt::red);
        p.setFont(m.text);
        p.drawText(QRectF(m.area.left(), y, m.area.width(), h), r.banner(), wrapping(Qt::AlignLeft));
        p.restore();
        y += h + m.mm(1);
    }
    return y + m.mm(2);
}

double paintColumnHeaders(QPainter& p, const ReportLayout& m, double y)
{
    const ReportTemplate& t = m.report().tpl;
    if (t.columns.empty())
        return y;
    // The grey band is filled first so that the cell borders and captions are drawn on top of it.
    p.fillRect(QRectF(m.area.left(), y, m.area.width(), m.columnHeaderHeight), QColor(235, 235, 235));
    p.setFont(m.bold);
    for (size_t c = 0; c < t.columns.size(); ++c) {
        const QRectF cell(m.colX[c], y, m.colW[c], m.columnHeaderHeight);
        p.drawRect(cell);
        const QString& caption = t.columns[c].caption;
        // Captions are drawn as whole values: set as small as needed, never shortened.
        drawCell(p, m.bold, cell, m.pad, caption, m.widthOf(caption, m.bold), Qt::AlignHCenter, true);
    }
    return y + m.columnHeaderHeight;
}

// A line of sums: its label over the columns before the first total column, the sums in theirs.
void paintSums(QPainter& p, const ReportLayout& m, double y, const QString& label, const std::vector<ColumnSum>& sums)
{
    const ReportTemplate& t = m.report().tpl;
    // Finds the first total column. With columns date, name, amount (total), qty (total),
    // firstTotal is 2, and the label spans from colX[0] to colX[2]. When no column is totalled, no
    // label is drawn and every column gets an empty bordered cell.
    size_t firstTotal = 0;
    while (firstTotal < t.columns.size() && !t.columns[firstTotal].total)
        ++firstTotal;
    if (firstTotal == t.columns.size())
        firstTotal = 0;
    if (firstTotal > 0) {
        const QRectF cell(m.colX[0], y, m.colX[firstTotal] - m.colX[0], m.lineHeight);
        p.drawRect(cell);
        drawCell(p, m.bold, cell, m.pad, label, m.widthOf(label, m.bold), Qt::AlignHCenter, false);
    }
    for (size_t c = firstTotal; c < t.columns.size(); ++c) {
        const QRectF cell(m.colX[c], y, m.colW[c], m.lineHeight);
        p.drawRect(cell);
        // A column is only filled when it is a total column and the sums reach it.
        if (c < sums.size() && t.columns[c].total) {
            const QString text = m.sumText(sums[c], int(c));
            drawCell(p, m.bold, cell, m.pad, text, m.widthOf(text, m.bold), t.columns[c].align, true);
        }
    }
}

void paintFinal(QPainter& p, const ReportLayout& m, double y)
{
    const PreparedReport& r = m.report();
    const ReportTemplate& t = r.tpl;
    const QVariantMap& first = m.firstRow();
    // The grand-total row is drawn only when some column is totalled, then the summary follows 2
    // mm lower.
    if (t.hasTotals()) {
        paintSums(p, m, y, t.totalLabel, m.grandTotal());
        y += m.lineHeight;
    }
    y += m.mm(2);
    y = paintFields(p, layoutFields(t.summary, t.summaryColumns, r.params, first), t.summaryColumns, m.text, m.area, y,
                    m.mm(2));
    if (t.signatures.isEmpty())
        return;
    y += m.gap;
    // Signatures run four to a line. With six of them, the fifth (i = 4) starts the second line at
    // the left edge, fm.height() + 4 mm lower.
    const int perLine = qMin<int>(4, int(t.signatures.size()));
    const double cellW = m.area.width() / perLine;
    const QFontMetricsF fm(m.text);
    p.setFont(m.text);
    for (int i = 0; i < int(t.signatures.size()); ++i) {
        const double ly = y + (i / perLine) * (fm.height() + m.mm(4));
        const QString text = expandText(t.signatures[i], r.params, first);
        const double x = m.area.left() + (i % perLine) * cellW;
        // The text width is capped at the same width the text is elided to. The underline runs
        // from 1 mm after the text to 6 mm before the cell's end, and is drawn only when it would
        // be longer than 1 mm.
        const double textW = qMin(fm.horizontalAdvance(text), cellW - m.mm(4));
        p.drawText(QRectF(x, ly, cellW - m.mm(4), fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(text, Qt::ElideRight, cellW - m.mm(4)));
        const double baseY = ly + fm.ascent() + m.mm(0.8);
        if (x + textW + m.mm(2) < x + cellW - m.mm(6))
            p.drawLine(QPointF(x + textW + m.mm(1), baseY), QPointF(x + cellW - m.mm(6), baseY));
    }
}

void paintStamp(QPainter& p, const ReportLayout& m)
{
    const PreparedReport& r = m.report();
    const ReportStamp& s = r.tpl.stamp;
    if (s.text.isEmpty())
        return;
    const QVariant v = lookupValue(s.when, r.params, m.firstRow());
    // A stamp with a `when` name is drawn only when that value exists and is not blank; with an
    // empty `when`, the stamp is always drawn.
    if (!s.when.isEmpty() && (!v.isValid() || v.isNull() || v.toString().trimmed().isEmpty()))
        return;
    p.save();
    QColor red(200, 0, 0);
    QPen pen(red);
    pen.setWidthF(m.mm(1.2));
    p.setPen(pen);
    p.setFont(m.stamp);
    p.setOpacity(0.6);
    // The box is laid out around the origin after moving it to the area's centre and rotating, so
    // the stamp is centred at a tilt. save/restore undoes the pen, opacity and transform.
    p.translate(m.area.center());
    p.rotate(-20);
    const QFontMetricsF fm(m.stamp);
    const double w = fm.horizontalAdvance(s.text) + m.mm(12);
    const double h = fm.height() + m.mm(6);
    const QRectF box(-w / 2, -h / 2, w, h);
    p.drawRoundedRect(box, m.mm(3), m.mm(3));
    p.drawText(box, Qt::AlignCenter, s.text);
    p.restore();
}

} // namespace

ReportRenderer::ReportRenderer(const PreparedReport& report)
    : m_report(report)
{
}

QPageLayout reportPageLayout(const PreparedReport& report)
{
    return report.tpl.pageLayout();
}

ReportLayout ReportRenderer::layoutFor(const PreparedReport& report, QPaintDevice& device)
{
    // The page area is the device's full pixel size from the origin. The DPI falls back to 96 when
    // the device reports none.
    return ReportLayout(report, QRectF(0, 0, device.width(), device.height()),
                        device.logicalDpiY() > 0 ? device.logicalDpiY() : 96);
}

std::vector<ReportRenderer::Page> ReportRenderer::paginate(QPagedPaintDevice& device) const
{
    std::vector<Page> out;
    // A fresh layout is built on every call, and only its row ranges are kept.
    const ReportLayout layout = layoutFor(m_report, device);
    for (const ReportLayout::Page& p : layout.pages())
        out.push_back({p.firstRow, p.endRow, p.last});
    return out;
}

void ReportRenderer::paintPage(QPainter& p, const ReportLayout& m, int index)
{
    const ReportTemplate& t = m.report().tpl;
    // index is used unchecked, so it must be below pages().size().
    const ReportLayout::Page& page = m.pages()[size_t(index)];
    QPen pen(Qt::black);
    pen.setWidthF(m.pen);
    p.setPen(pen);
    const double tableTop = paintHeader(p, m);
    double y = paintColumnHeaders(p, m, tableTop);
    const size_t columns = t.columns.size();
    // the rules of a run of rows: one line under each row, the column rules once for the whole run
    double runTop = y;
    // Draws the vertical rules at each column's left edge and at the area's right edge for one run
    // of rows. An empty run draws nothing.
    auto closeRun = [&](double bottom) {
        if (bottom <= runTop)
            return;
        for (size_t c = 0; c < columns; ++c)
            p.drawLine(QPointF(m.colX[c], runTop), QPointF(m.colX[c], bottom));
        p.drawLine(QPointF(m.area.left() + m.area.width(), runTop), QPointF(m.area.left() + m.area.width(), bottom));
    };
    p.setFont(m.text);
    for (const ReportLayout::Line& l : page.lines) {
        if (l.kind != ReportLayout::LineKind::Row) {
            // A sum line closes the run above it because it draws its own cell borders, and the
            // next run starts below it.
            closeRun(y);
            paintSums(p, m, y, l.label, m.sums()[size_t(l.sums)]);
            y += m.lineHeight;
            runTop = y;
            p.setFont(m.text);
            continue;
        }
        for (size_t c = 0; c < columns; ++c) {
            const QRectF cell(m.colX[c], y, m.colW[c], m.lineHeight);
            drawCell(p, m.text, cell, m.pad, m.cellText(l.row, int(c)), m.cellWidth(l.row, int(c)), t.columns[c].align,
                     t.columns[c].whole);
        }
        y += m.lineHeight;
        // Each row draws only the rule under it; the rule above the first row comes from the
        // column-header borders.
        p.drawLine(QPointF(m.area.left(), y), QPointF(m.area.left() + m.area.width(), y));
    }
    closeRun(y);
    // The totals, summary and signatures belong only on the last page.
    if (page.last)
        paintFinal(p, m, y);
    paintStamp(p, m);
    p.setFont(m.small);
    const double footH = QFontMetricsF(m.small).height();
    p.drawText(QRectF(m.area.left(), m.area.bottom() - footH, m.area.width(), footH), Qt::AlignCenter,
               u"第 %1 页 共 %2 页"_s.arg(index + 1).arg(m.pages().size()));
}

int ReportRenderer::render(QPagedPaintDevice& device) const
{
    QPainter p;
    // When the painter cannot start, 0 pages is returned.
    if (!p.begin(&device))
        return 0;
    if (!m_report.ready()) {
        p.end();
        return 1; // an empty page
    }
    const ReportLayout m = layoutFor(m_report, device);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (size_t i = 0; i < m.pages().size(); ++i) {
        // The device already has its first page open, so a new page is started only before the
        // second and later ones.
        if (i > 0)
            device.newPage();
        paintPage(p, m, int(i));
    }
    p.end();
    return int(m.pages().size());
}

int writeReportPdf(const PreparedReport& report, const QString& file, QString* error, const OwnFiles& own)
{
    // Never onto a database or the program's files; a failed write leaves the file that was there.
    QString why;
    // The page count from render is passed back through writePdfFile. A count of 0 or less is
    // logged, handed back through `error` when it is given, and returned as 0.
    const int pages = writePdfFile(
        own, file, reportPageLayout(report), report.pdfTitle(),
        [&](QPagedPaintDevice& pdf) { return ReportRenderer(report).render(pdf); }, &why);
    if (pages <= 0) {
        qWarning("report PDF not written to %s: %s", qPrintable(file), qPrintable(why));
        if (error)
            *error = why;
        return 0;
    }
    return pages;
}

} // namespace clgl
