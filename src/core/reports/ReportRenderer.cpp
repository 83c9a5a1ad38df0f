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

QTextOption wrapping(Qt::Alignment align)
{
    QTextOption o(align);
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return o;
}

// Height of a text wrapped into a width.
double wrappedHeight(const QFont& font, double width, const QString& text)
{
    const QFontMetricsF fm(font);
    if (text.isEmpty())
        return fm.height();
    QTextLayout layout(text, font);
    layout.setTextOption(wrapping(Qt::AlignLeft));
    layout.beginLayout();
    double h = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(qMax(1.0, width));
        h += line.height();
    }
    layout.endLayout();
    return qMax(h, fm.height());
}

void drawWrapped(QPainter& p, const QFont& font, const QRectF& rect, const QString& text, Qt::Alignment align)
{
    if (text.isEmpty())
        return;
    p.setFont(font);
    const double h = wrappedHeight(font, rect.width(), text);
    const QRectF r(rect.left(), rect.top() + qMax(0.0, (rect.height() - h) / 2), rect.width(), h);
    p.drawText(r, text, wrapping(align | Qt::AlignTop));
}

QFont fontOf(double points, double dpi, bool bold = false)
{
    QFont f(reportFontFamily());
    f.setPixelSize(qMax(1, int(std::lround(points * dpi / 72.0))));
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

bool hasValue(const QString& name, const QVariantMap& params, const QVariantMap& row)
{
    const QVariant v = lookupValue(name, params, row);
    return v.isValid() && !v.isNull() && !v.toString().trimmed().isEmpty();
}

} // namespace

QString reportFontFamily()
{
    static const QString family = [] {
        const QStringList wanted = {u"WenQuanYi Micro Hei"_s, u"Noto Sans CJK SC"_s, u"Noto Sans SC"_s,
                                    u"Source Han Sans SC"_s,  u"Microsoft YaHei"_s,  u"SimSun"_s};
        const QStringList families = QFontDatabase::families();
        for (const QString& w : wanted) {
            if (families.contains(w))
                return w;
        }
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
}

struct ReportRenderer::Metrics {
    double dpi = 96;
    QRectF area;
    QFont title, subtitle, text, bold, small;
    double pad = 0;  // cell padding
    double gap = 0;  // space between blocks
    double line = 0; // pen width of the table rules
    std::vector<double> colX, colW;
    double headerHeight = 0; // title, subtitle, header fields and the space after them
    double columnHeaderHeight = 0;
    std::vector<double> rowHeights;
    double finalHeight = 0;  // totals, summary and signatures
    double footerHeight = 0; // the page number line
    double mm(double x) const { return x * dpi / 25.4; }
    double bodyBottom() const { return area.bottom() - footerHeight; }
};

ReportRenderer::ReportRenderer(const PreparedReport& report)
    : m_report(report)
{
    const QString slip = report.params.value(u"slipcode"_s).toString();
    if (!slip.isEmpty())
        m_slip = encodeQr(slip.toUtf8());
}

// The title's line; beside a slip's code, as tall as the code.
double ReportRenderer::titleBand(const Metrics& m) const
{
    const double title = QFontMetricsF(m.title).height();
    return m_slip.isEmpty() ? title : qMax(title, m.mm(kSlipCodeMm));
}

QPageLayout reportPageLayout(const PreparedReport& report)
{
    return report.tpl.pageLayout();
}

QString ReportRenderer::cellText(int row, int column) const
{
    const ReportColumn& c = m_report.tpl.columns[size_t(column)];
    if (c.field == u"#"_s)
        return QString::number(row + 1);
    return formatValue(m_report.rows[size_t(row)].value(c.field), c.format);
}

namespace {

// The header or summary fields that are shown, laid out in a grid of `columns` cells per line.
struct FieldCell {
    QString text;
    int line = 0;
    int cell = 0;
    int span = 1;
};

std::vector<FieldCell> layoutFields(const std::vector<ReportField>& fields, int columns, const QVariantMap& params,
                                    const QVariantMap& row)
{
    std::vector<FieldCell> out;
    int line = 0;
    int cell = 0;
    for (const ReportField& f : fields) {
        if (!f.when.isEmpty() && !hasValue(f.when, params, row))
            continue;
        const int span = qMin(f.span, columns);
        if (cell + span > columns) {
            ++line;
            cell = 0;
        }
        QString value = expandText(f.value, params, row);
        out.push_back({f.label.isEmpty() ? value : f.label + u"："_s + value, line, cell, span});
        cell += span;
    }
    return out;
}

double fieldsHeight(const std::vector<FieldCell>& cells, int columns, const QFont& font, double width, double lineGap)
{
    if (cells.empty())
        return 0;
    const double cellW = width / columns;
    std::vector<double> lineH(size_t(cells.back().line + 1), 0.0);
    for (const FieldCell& c : cells)
        lineH[size_t(c.line)] = qMax(lineH[size_t(c.line)], wrappedHeight(font, cellW * c.span - lineGap, c.text));
    double h = 0;
    for (double x : lineH)
        h += x + lineGap / 2;
    return h;
}

double paintFields(QPainter& p, const std::vector<FieldCell>& cells, int columns, const QFont& font, const QRectF& area,
                   double y, double lineGap)
{
    if (cells.empty())
        return y;
    const double cellW = area.width() / columns;
    std::vector<double> lineH(size_t(cells.back().line + 1), 0.0);
    for (const FieldCell& c : cells)
        lineH[size_t(c.line)] = qMax(lineH[size_t(c.line)], wrappedHeight(font, cellW * c.span - lineGap, c.text));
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

} // namespace

ReportRenderer::Metrics ReportRenderer::metricsFor(QPagedPaintDevice& device) const
{
    Metrics m;
    m.dpi = device.logicalDpiY() > 0 ? device.logicalDpiY() : 96;
    m.area = QRectF(0, 0, device.width(), device.height());
    const ReportTemplate& t = m_report.tpl;
    m.title = fontOf(t.fontSize * 1.8, m.dpi, true);
    m.subtitle = fontOf(t.fontSize * 1.1, m.dpi);
    m.text = fontOf(t.fontSize, m.dpi);
    m.bold = fontOf(t.fontSize, m.dpi, true);
    m.small = fontOf(qMax(7.0, t.fontSize * 0.85), m.dpi);
    m.pad = m.mm(1.5);
    m.gap = m.mm(3);
    m.line = qMax(1.0, m.mm(0.2));
    m.footerHeight = QFontMetricsF(m.small).height() + m.mm(2);

    double weights = 0;
    for (const ReportColumn& c : t.columns)
        weights += c.width;
    double x = m.area.left();
    for (const ReportColumn& c : t.columns) {
        const double w = weights > 0 ? m.area.width() * c.width / weights : 0;
        m.colX.push_back(x);
        m.colW.push_back(w);
        x += w;
    }

    const QVariantMap first = m_report.rows.empty() ? QVariantMap() : m_report.rows.front();
    m.headerHeight = titleBand(m) + m.mm(2);
    if (!t.subtitle.isEmpty())
        m.headerHeight +=
            wrappedHeight(m.subtitle, m.area.width(), expandText(t.subtitle, m_report.params, first)) + m.mm(1);
    m.headerHeight += fieldsHeight(layoutFields(t.header, t.headerColumns, m_report.params, first), t.headerColumns,
                                   m.text, m.area.width(), m.mm(2));
    if (!m_report.banner().isEmpty())
        m.headerHeight += wrappedHeight(m.text, m.area.width(), m_report.banner()) + m.mm(1);
    m.headerHeight += m.mm(2);

    m.columnHeaderHeight = 0;
    for (size_t i = 0; i < t.columns.size(); ++i)
        m.columnHeaderHeight =
            qMax(m.columnHeaderHeight, wrappedHeight(m.bold, m.colW[i] - 2 * m.pad, t.columns[i].caption));
    m.columnHeaderHeight += 2 * m.pad;

    for (int r = 0; r < int(m_report.rows.size()); ++r) {
        double h = 0;
        for (int c = 0; c < int(t.columns.size()); ++c)
            h = qMax(h, wrappedHeight(m.text, m.colW[size_t(c)] - 2 * m.pad, cellText(r, c)));
        m.rowHeights.push_back(h + 2 * m.pad);
    }

    m.finalHeight = 0;
    if (t.hasTotals())
        m.finalHeight += QFontMetricsF(m.bold).height() + 2 * m.pad;
    const QVariantMap& params = m_report.params;
    m.finalHeight += m.mm(2) + fieldsHeight(layoutFields(t.summary, t.summaryColumns, params, first), t.summaryColumns,
                                            m.text, m.area.width(), m.mm(2));
    if (!t.signatures.isEmpty()) {
        const int perLine = qMin<int>(4, int(t.signatures.size()));
        const int lines = int((t.signatures.size() + perLine - 1) / perLine);
        m.finalHeight += m.gap + lines * (QFontMetricsF(m.text).height() + m.mm(4));
    }
    return m;
}

std::vector<ReportRenderer::Page> ReportRenderer::paginate(QPagedPaintDevice& device) const
{
    return paginate(metricsFor(device));
}

std::vector<ReportRenderer::Page> ReportRenderer::paginate(const Metrics& m) const
{
    std::vector<Page> pages;
    const double top = m.area.top() + m.headerHeight + (m_report.tpl.columns.empty() ? 0 : m.columnHeaderHeight);
    Page page;
    double y = top;
    const int n = int(m_report.rows.size());
    for (int r = 0; r < n; ++r) {
        const double h = m.rowHeights[size_t(r)];
        if (y + h > m.bodyBottom() && r > page.first) {
            page.end = r;
            pages.push_back(page);
            page = Page{r, r, false};
            y = top;
        }
        y += h;
    }
    page.end = n;
    if (y + m.finalHeight > m.bodyBottom() && page.end > page.first) {
        // the totals and signatures go to a page of their own, under the repeated headers
        pages.push_back(page);
        page = Page{n, n, false};
    }
    page.last = true;
    pages.push_back(page);
    return pages;
}

double ReportRenderer::paintHeader(QPainter& p, const Metrics& m, double y) const
{
    const ReportTemplate& t = m_report.tpl;
    const QVariantMap first = m_report.rows.empty() ? QVariantMap() : m_report.rows.front();
    const double titleH = titleBand(m);
    p.setFont(m.title);
    p.drawText(QRectF(m.area.left(), y, m.area.width(), titleH), Qt::AlignCenter, t.title);
    if (!m_slip.isEmpty())
        paintQr(p, QRectF(m.area.right() - m.mm(kSlipCodeMm), y, m.mm(kSlipCodeMm), m.mm(kSlipCodeMm)), m_slip);
    y += titleH + m.mm(2);
    if (!t.subtitle.isEmpty()) {
        const QString s = expandText(t.subtitle, m_report.params, first);
        const double h = wrappedHeight(m.subtitle, m.area.width(), s);
        p.setFont(m.subtitle);
        p.drawText(QRectF(m.area.left(), y, m.area.width(), h), s, wrapping(Qt::AlignHCenter));
        y += h + m.mm(1);
    }
    y = paintFields(p, layoutFields(t.header, t.headerColumns, m_report.params, first), t.headerColumns, m.text, m.area,
                    y, m.mm(2));
    if (!m_report.banner().isEmpty()) {
        const double h = wrappedHeight(m.text, m.area.width(), m_report.banner());
        p.save();
        p.setPen(Qt::red);
        p.setFont(m.text);
        p.drawText(QRectF(m.area.left(), y, m.area.width(), h), m_report.banner(), wrapping(Qt::AlignLeft));
        p.restore();
        y += h + m.mm(1);
    }
    return y + m.mm(2);
}

double ReportRenderer::paintColumnHeaders(QPainter& p, const Metrics& m, double y) const
{
    const ReportTemplate& t = m_report.tpl;
    if (t.columns.empty())
        return y;
    const QRectF band(m.area.left(), y, m.area.width(), m.columnHeaderHeight);
    p.fillRect(band, QColor(235, 235, 235));
    for (size_t c = 0; c < t.columns.size(); ++c) {
        const QRectF cell(m.colX[c], y, m.colW[c], m.columnHeaderHeight);
        p.drawRect(cell);
        drawWrapped(p, m.bold, cell.adjusted(m.pad, m.pad, -m.pad, -m.pad), t.columns[c].caption, Qt::AlignHCenter);
    }
    return y + m.columnHeaderHeight;
}

double ReportRenderer::paintFinal(QPainter& p, const Metrics& m, double y) const
{
    const ReportTemplate& t = m_report.tpl;
    const QVariantMap first = m_report.rows.empty() ? QVariantMap() : m_report.rows.front();
    if (t.hasTotals()) {
        const double h = QFontMetricsF(m.bold).height() + 2 * m.pad;
        size_t firstTotal = 0;
        while (firstTotal < t.columns.size() && !t.columns[firstTotal].total)
            ++firstTotal;
        if (firstTotal > 0) {
            const QRectF label(m.colX[0], y, m.colX[firstTotal] - m.colX[0], h);
            p.drawRect(label);
            drawWrapped(p, m.bold, label.adjusted(m.pad, m.pad, -m.pad, -m.pad), t.totalLabel, Qt::AlignHCenter);
        }
        for (size_t c = firstTotal; c < t.columns.size(); ++c) {
            const QRectF cell(m.colX[c], y, m.colW[c], h);
            p.drawRect(cell);
            if (!t.columns[c].total)
                continue;
            double sum = 0;
            for (const Row& r : m_report.rows)
                sum += r.value(t.columns[c].field).toDouble();
            const QString text = formatValue(sum, t.columns[c].format.isEmpty() ? u"0.##"_s : t.columns[c].format);
            drawWrapped(p, m.bold, cell.adjusted(m.pad, m.pad, -m.pad, -m.pad), text, t.columns[c].align);
        }
        y += h;
    }
    y += m.mm(2);
    y = paintFields(p, layoutFields(t.summary, t.summaryColumns, m_report.params, first), t.summaryColumns, m.text,
                    m.area, y, m.mm(2));
    if (!t.signatures.isEmpty()) {
        y += m.gap;
        const int perLine = qMin<int>(4, int(t.signatures.size()));
        const double cellW = m.area.width() / perLine;
        const QFontMetricsF fm(m.text);
        p.setFont(m.text);
        for (int i = 0; i < int(t.signatures.size()); ++i) {
            const int line = i / perLine;
            const int cell = i % perLine;
            const double ly = y + line * (fm.height() + m.mm(4));
            const QString text = expandText(t.signatures[i], m_report.params, first);
            const double x = m.area.left() + cell * cellW;
            const double textW = qMin(fm.horizontalAdvance(text), cellW - m.mm(4));
            p.drawText(QRectF(x, ly, cellW - m.mm(4), fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       fm.elidedText(text, Qt::ElideRight, cellW - m.mm(4)));
            const double baseY = ly + fm.ascent() + m.mm(0.8);
            if (x + textW + m.mm(2) < x + cellW - m.mm(6))
                p.drawLine(QPointF(x + textW + m.mm(1), baseY), QPointF(x + cellW - m.mm(6), baseY));
        }
    }
    return y;
}

void ReportRenderer::paintPage(QPainter& p, const Metrics& m, const Page& page, int number, int count) const
{
    QPen pen(Qt::black);
    pen.setWidthF(m.line);
    p.setPen(pen);
    double y = paintHeader(p, m, m.area.top());
    y = paintColumnHeaders(p, m, y);
    const ReportTemplate& t = m_report.tpl;
    for (int r = page.first; r < page.end; ++r) {
        const double h = m.rowHeights[size_t(r)];
        for (int c = 0; c < int(t.columns.size()); ++c) {
            const QRectF cell(m.colX[size_t(c)], y, m.colW[size_t(c)], h);
            p.drawRect(cell);
            drawWrapped(p, m.text, cell.adjusted(m.pad, m.pad, -m.pad, -m.pad), cellText(r, c),
                        t.columns[size_t(c)].align);
        }
        y += h;
    }
    if (page.last)
        paintFinal(p, m, y);
    p.setFont(m.small);
    p.drawText(QRectF(m.area.left(), m.area.bottom() - QFontMetricsF(m.small).height(), m.area.width(),
                      QFontMetricsF(m.small).height()),
               Qt::AlignCenter, u"第 %1 页 共 %2 页"_s.arg(number).arg(count));
}

int ReportRenderer::render(QPagedPaintDevice& device) const
{
    QPainter p;
    if (!p.begin(&device))
        return 0;
    if (!m_report.ready()) {
        p.end();
        return 1; // an empty page
    }
    const Metrics m = metricsFor(device);
    const std::vector<Page> pages = paginate(m);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        paintPage(p, m, pages[i], int(i + 1), int(pages.size()));
    }
    p.end();
    return int(pages.size());
}

int writeReportPdf(const PreparedReport& report, const QString& file, QString* error, const OwnFiles& own)
{
    // Never onto a database or the program's files; a failed write leaves the file that was there.
    QString why;
    const int pages = writePdfFile(
        own, file, reportPageLayout(report), report.pdfTitle(),
        [&](QPagedPaintDevice& pdf) { return ReportRenderer(report).render(pdf); }, &why);
    const bool written = pages > 0;
    if (!written) {
        qWarning("report PDF not written to %s: %s", qPrintable(file), qPrintable(why));
        if (error)
            *error = why;
        return 0;
    }
    return pages;
}

} // namespace clgl
