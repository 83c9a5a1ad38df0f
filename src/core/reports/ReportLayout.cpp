/*
 * Turns a prepared report into a page layout: fonts scaled to the device resolution, every cell
 * formatted and measured once, column widths fitted to the page, body lines with group subtotal
 * lines, and pages with optional page-sum and carry lines. The ReportLayout constructor drives
 * everything, and its order matters. formatCells fills the texts, widths and grand total that
 * fitColumns reads, and buildLines must produce the body that paginate splits. The header and
 * final heights must be known before paginate computes how many lines fit. Free helpers lay out
 * and measure header and summary field grids, pick the report font family and sort rows naturally.
 */
#include "reports/ReportLayout.h"

#include "util/Numbers.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace clgl {

using namespace Qt::StringLiterals;

namespace {

// Converts a point size to whole pixels for the device: at 96 dpi, 10 points gives 10 × 96 / 72 =
// 13.33, rounded to 13; the size never drops below 1 pixel, so a tiny template size still yields a
// drawable font.
QFont fontOf(double points, double dpi, bool bold = false)
{
    QFont f(reportFontFamily());
    f.setPixelSize(qMax(1, int(std::lround(points * dpi / 72.0))));
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// A field's condition holds only when its value exists, is not null and is not blank after
// trimming, so a value made of spaces counts as absent.
bool hasValue(const QString& name, const QVariantMap& params, const QVariantMap& row)
{
    const QVariant v = lookupValue(name, params, row);
    return v.isValid() && !v.isNull() && !v.toString().trimmed().isEmpty();
}

// A key whose plain text order is the natural order: each run of digits becomes its length and its
// digits without leading zeros, ahead of any other character.
QString naturalKey(const QString& text)
{
    QString key;
    key.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size();) {
        if (!text[i].isDigit()) {
            key += text[i++];
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && text[end].isDigit())
            ++end;
        // Leading zeros are skipped but one digit is always kept, so "0" stays "0" and "007"
        // becomes "7".
        qsizetype from = i;
        while (from + 1 < end && text[from] == u'0')
            ++from;
        // The marker sorts below every printable character, and the length character (0x20 plus
        // the digit count) puts shorter numbers first: "Φ6" becomes Φ, marker, 0x21, "6" and "Φ10"
        // becomes Φ, marker, 0x22, "10", so Φ6 sorts first.
        key += QChar(u'\x01');
        key += QChar(char16_t(0x20 + (end - from)));
        key += QStringView(text).mid(from, end - from);
        i = end;
    }
    return key;
}

} // namespace

QString reportFontFamily()
{
    // Chosen once and kept in a function-local static: the first installed family of the list
    // wins, otherwise the system's general font.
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

void sortNaturally(std::vector<Row>& rows, const QStringList& fields)
{
    if (fields.isEmpty() || rows.size() < 2)
        return;
    // One composite key per row: each field's natural key followed by a NUL, so a field that is a
    // prefix of another sorts first and never runs into the next field. On equal keys the stable
    // sort over (key, index) pairs keeps the rows' original order.
    std::vector<std::pair<QString, size_t>> keys;
    keys.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        QString key;
        for (const QString& f : fields)
            key += naturalKey(rows[i].value(f).toString().trimmed()) + QChar(u'\0');
        keys.emplace_back(std::move(key), i);
    }
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Rows are moved into a new vector by their sorted indices and the old vector is replaced;
    // each index appears once, so each row is moved exactly once.
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (const auto& k : keys)
        sorted.push_back(std::move(rows[k.second]));
    rows = std::move(sorted);
}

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
        // Label and value are joined with a full-width colon; without a label the value stands
        // alone.
        out.push_back({f.label.isEmpty() ? value : f.label + u"："_s + value, line, cell, span});
        cell += span;
    }
    return out;
}

double wrappedHeight(const QFont& font, double width, const QString& text)
{
    const QFontMetricsF fm(font);
    // An empty text still takes one font line, so a blank field keeps its row in the grid.
    if (text.isEmpty())
        return fm.height();
    QTextLayout layout(text, font);
    QTextOption o(Qt::AlignLeft);
    o.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(o);
    layout.beginLayout();
    double h = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // A width of at least 1 lets the layout loop go on even for zero or negative cell widths;
        // each created line takes what fits and the next one starts with the rest.
        line.setLineWidth(qMax(1.0, width));
        h += line.height();
    }
    layout.endLayout();
    return qMax(h, fm.height());
}

std::vector<double> fieldLineHeights(const std::vector<FieldCell>& cells, int columns, const QFont& font, double width,
                                     double lineGap)
{
    if (cells.empty())
        return {};
    const double cellW = width / columns;
    // The line count comes from the last cell, since layoutFields emits cells in line order; each
    // line is as tall as its tallest wrapped cell, measured over the cell's span less the gap
    // between cells.
    std::vector<double> lineH(size_t(cells.back().line + 1), 0.0);
    for (const FieldCell& c : cells)
        lineH[size_t(c.line)] = qMax(lineH[size_t(c.line)], wrappedHeight(font, cellW * c.span - lineGap, c.text));
    return lineH;
}

namespace {

// Every grid line plus half the gap below it: two lines of 20 with a gap of 8 take 20 + 4 + 20 + 4
// = 48.
double fieldsHeight(const std::vector<FieldCell>& cells, int columns, const QFont& font, double width, double lineGap)
{
    double h = 0;
    for (double x : fieldLineHeights(cells, columns, font, width, lineGap))
        h += x + lineGap / 2;
    return h;
}

} // namespace

// A non-positive resolution falls back to 96 dpi, which every later mm() conversion relies on; the
// report is kept by reference, so it must outlive the layout.
ReportLayout::ReportLayout(const PreparedReport& report, const QRectF& pageArea, double deviceDpi)
    : dpi(deviceDpi > 0 ? deviceDpi : 96)
    , area(pageArea)
    , m_report(report)
{
    const ReportTemplate& t = report.tpl;
    title = fontOf(t.fontSize * 1.8, dpi, true);
    subtitle = fontOf(t.fontSize * 1.1, dpi);
    text = fontOf(t.fontSize, dpi);
    bold = fontOf(t.fontSize, dpi, true);
    small = fontOf(qMax(7.0, t.fontSize * 0.85), dpi);
    stamp = fontOf(t.fontSize * 6, dpi, true);
    pad = mm(1.5);
    gap = mm(3);
    pen = qMax(1.0, mm(0.2));
    footerHeight = QFontMetricsF(small).height() + mm(2);
    lineHeight = QFontMetricsF(text).height() + 2 * pad;
    const QFontMetricsF fm(text);
    // The advance of each printable ASCII character in the text font is measured once here, for
    // widthOf's per-character sum.
    for (int c = 32; c < 127; ++c)
        m_ascii[c] = fm.horizontalAdvance(QChar(c));
    m_columns = t.columns.size();

    // formatCells must come first: fitColumns reads the measured cell widths and the grand totals
    // it fills.
    formatCells();
    fitColumns();

    const QString slipCode = report.params.value(u"slipcode"_s).toString();
    // A slip code in the parameters becomes a QR code beside the title, and the title line then
    // grows to at least the code's side.
    if (!slipCode.isEmpty())
        slip = encodeQr(slipCode.toUtf8());
    titleHeight = QFontMetricsF(title).height();
    if (!slip.isEmpty())
        titleHeight = qMax(titleHeight, mm(kSlipCodeMm));

    // The header stacks the title, the optional subtitle, the header field grid, the optional
    // banner and fixed margins. All are wrapped to the full area width and expanded against the
    // first row, so header values come from that row.
    const QVariantMap& first = firstRow();
    headerHeight = titleHeight + mm(2);
    if (!t.subtitle.isEmpty())
        headerHeight += wrappedHeight(subtitle, area.width(), expandText(t.subtitle, report.params, first)) + mm(1);
    headerHeight += fieldsHeight(layoutFields(t.header, t.headerColumns, report.params, first), t.headerColumns, text,
                                 area.width(), mm(2));
    if (!report.banner().isEmpty())
        headerHeight += wrappedHeight(text, area.width(), report.banner()) + mm(1);
    headerHeight += mm(2);
    columnHeaderHeight = m_columns == 0 ? 0 : QFontMetricsF(bold).height() + 2 * pad;

    // The final block holds the totals line when any column totals, the summary field grid and the
    // signature lines.
    finalHeight = t.hasTotals() ? lineHeight : 0;
    finalHeight += mm(2) + fieldsHeight(layoutFields(t.summary, t.summaryColumns, report.params, first),
                                        t.summaryColumns, text, area.width(), mm(2));
    if (!t.signatures.isEmpty()) {
        // At most four signatures share a line: six signatures make lines of four and two, as (6 +
        // 4 − 1) / 4 = 2.
        const int perLine = qMin<int>(4, int(t.signatures.size()));
        const int lines = int((t.signatures.size() + perLine - 1) / perLine);
        finalHeight += gap + lines * (QFontMetricsF(text).height() + mm(4));
    }
    // Both rely on the heights above: paginate measures the body room between bodyTop and
    // bodyBottom.
    buildLines();
    paginate();
}

const QVariantMap& ReportLayout::firstRow() const
{
    // A static empty map lets the function return a reference even when the report has no rows.
    static const QVariantMap none;
    return m_report.rows.empty() ? none : m_report.rows.front();
}

double ReportLayout::widthOf(const QString& s, const QFont& font) const
{
    // Only the text font has cached advances; any other font is measured as a whole string.
    if (font != text)
        return QFontMetricsF(font).horizontalAdvance(s);
    // Character by character, as the ASCII widths are added: a material name is measured from the
    // advances of its characters, each measured once per report.
    double w = 0;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u >= 32 && u < 127) {
            w += m_ascii[u];
            continue;
        }
        // A control character or a surrogate half makes the whole string be measured at once.
        // Other characters are measured once and cached in the mutable map, which grows across
        // calls even though the method is const.
        if (c.isSurrogate() || u < 32)
            return QFontMetricsF(text).horizontalAdvance(s);
        auto it = m_charWidths.constFind(u);
        if (it == m_charWidths.cend())
            it = m_charWidths.insert(u, QFontMetricsF(text).horizontalAdvance(c));
        w += *it;
    }
    return w;
}

double printedNumber(const ReportColumn& c, const QVariant& v)
{
    // A number column with a non-negative optional setting rounds to its own decimals; every other
    // column rounds to two places, so 3.14159 prints and sums as 3.14.
    const int places = c.cell.kind == ColumnFormat::Kind::Number && c.cell.optional >= 0 ? c.cell.decimals() : 2;
    return roundDecimal(v.toDouble(), places);
}

double ReportLayout::printedValue(int row, int column) const
{
    const ReportColumn& c = m_report.tpl.columns[size_t(column)];
    return printedNumber(c, m_report.rows[size_t(row)].value(c.field));
}

void ReportLayout::add(std::vector<ColumnSum>& sums, int row) const
{
    const ReportTemplate& t = m_report.tpl;
    // The vector is sized on demand, so an empty vector can be passed in and starts every column
    // at zero.
    sums.resize(m_columns);
    for (size_t c = 0; c < m_columns; ++c) {
        if (!t.columns[c].total)
            continue;
        ColumnSum& s = sums[c];
        if (!t.columns[c].unit.isEmpty()) {
            const QString unit = m_report.rows[size_t(row)].value(t.columns[c].unit).toString().trimmed();
            // The first line sets the unit, and any later line with a different trimmed unit marks
            // the sum mixed, so sumText prints nothing for it. The value keeps adding regardless.
            if (!s.any)
                s.unit = unit;
            else if (unit != s.unit)
                s.mixedUnits = true;
        }
        s.any = true;
        // Each line adds its rounded value, so the printed lines add up to the printed total.
        s.value += printedValue(row, int(c));
    }
}

QString ReportLayout::sumText(const ColumnSum& sum, int column) const
{
    const ReportColumn& c = m_report.tpl.columns[size_t(column)];
    if (!c.total || sum.mixedUnits)
        return {};
    // A total over a non-number column prints with up to two decimals and no trailing zeros; the
    // format is compiled once.
    static const ColumnFormat plain = ColumnFormat::compile(u"0.##"_s);
    return (c.cell.kind == ColumnFormat::Kind::Number ? c.cell : plain).number(sum.value);
}

void ReportLayout::formatCells()
{
    const ReportTemplate& t = m_report.tpl;
    const size_t n = m_report.rows.size();
    // Texts and widths are flat row-major arrays: the cell of row r and column c sits at r ×
    // columns + c.
    m_texts.resize(n * m_columns);
    m_widths.resize(n * m_columns);
    m_grand.assign(m_columns, {});
    for (size_t r = 0; r < n; ++r) {
        const Row& row = m_report.rows[r];
        for (size_t c = 0; c < m_columns; ++c) {
            const ReportColumn& col = t.columns[c];
            QString& cell = m_texts[r * m_columns + c];
            // The "#" field numbers rows from 1; perGroup columns stay empty on rows and measure
            // 0.
            if (col.field == u"#"_s)
                cell = QString::number(r + 1);
            else if (!col.perGroup)
                cell = col.cell.text(row.value(col.field));
            m_widths[r * m_columns + c] = cell.isEmpty() ? 0 : widthOf(cell, text);
        }
        // The grand total accumulates here, row by row, from the printed values.
        add(m_grand, int(r));
    }
}

void ReportLayout::fitColumns()
{
    const ReportTemplate& t = m_report.tpl;
    const size_t n = m_report.rows.size();
    std::vector<double> natural(m_columns), minimum(m_columns);
    // The width of four Chinese characters is as far as a shortenable column may shrink.
    const double chars4 = widthOf(u"材料名称"_s, text);
    for (size_t c = 0; c < m_columns; ++c) {
        double widest = 0;
        for (size_t r = 0; r < n; ++r)
            widest = qMax(widest, m_widths[r * m_columns + c]);
        if (t.columns[c].total)
            widest = qMax(widest, widthOf(sumText(m_grand[c], int(c)), bold));
        const double caption = widthOf(t.columns[c].caption, bold);
        // The natural width fits the widest value, the column's total in bold and the caption,
        // plus padding on both sides and one unit.
        natural[c] = qMax(widest, caption) + 2 * pad + 1;
        // a caption may be set a quarter smaller, a value never wraps; text may be shortened
        const double captionMin = caption * 0.75 + 2 * pad;
        // A whole column keeps its widest value on one line. Other columns may shrink to four
        // characters' width, or to their natural width when that is smaller, but never below the
        // caption set a quarter smaller.
        minimum[c] = t.columns[c].whole ? qMax(widest + 2 * pad + 1, captionMin)
                                        : qMax(captionMin, qMin(natural[c], chars4 + 2 * pad));
    }
    double weights = 0, sumNatural = 0, sumMin = 0;
    for (size_t c = 0; c < m_columns; ++c) {
        weights += t.columns[c].width;
        sumNatural += natural[c];
        sumMin += minimum[c];
    }
    const double w = area.width();
    colW.assign(m_columns, 0);
    // With a 500-unit area: natural widths summing to 400 share the 100 left by template weights.
    // Natural 600 with minimums 300 gives each column its minimum plus 200/300 of its shrinkable
    // part. Minimums summing to 625 are all scaled by 500/625 = 0.8.
    for (size_t c = 0; c < m_columns; ++c) {
        if (sumNatural <= w) // every value fits: the room left shared by the template's proportions
            colW[c] = natural[c] + (w - sumNatural) * t.columns[c].width / weights;
        else if (sumMin <= w) // the shortenable columns give up part of what they would need
            colW[c] = minimum[c] + (w - sumMin) * (natural[c] - minimum[c]) / (sumNatural - sumMin);
        else // too many columns for the page: every value is set smaller
            colW[c] = minimum[c] * w / sumMin;
    }
    // Columns start at the area's left edge and sit side by side.
    colX.assign(m_columns, area.left());
    for (size_t c = 1; c < m_columns; ++c)
        colX[c] = colX[c - 1] + colW[c - 1];
}

void ReportLayout::buildLines()
{
    const ReportTemplate& t = m_report.tpl;
    const int n = int(m_report.rows.size());
    const size_t levels = t.groups.size();
    // One open sum per group level, and the row where each open group started, whose values fill
    // the group's label.
    std::vector<std::vector<ColumnSum>> open(levels);
    std::vector<int> firstOf(levels, 0);
    auto close = [&](size_t from) {
        // Closes from the innermost level out to `from`, so nested subtotals come out before the
        // enclosing one; each group line points at its saved sum by index.
        for (size_t l = levels; l-- > from;) {
            m_sums.push_back(open[l]);
            m_body.push_back({LineKind::Group, -1, int(m_sums.size() - 1),
                              // the group's own fields first: {code} is its document, not the report's
                              expandText(t.groups[l].label, {}, m_report.rows[size_t(firstOf[l])])});
            open[l].clear();
        }
    };
    m_body.reserve(size_t(n));
    for (int r = 0; r < n; ++r) {
        if (r > 0 && levels > 0) {
            size_t breakAt = levels;
            // Groups break at the first level whose field differs from the previous row, and that
            // level and all deeper ones close. With groups by warehouse then material, a new
            // material in the same warehouse closes only the material group, while a new warehouse
            // closes both.
            for (size_t l = 0; l < levels && breakAt == levels; ++l) {
                const QString& f = t.groups[l].by;
                if (m_report.rows[size_t(r)].value(f) != m_report.rows[size_t(r - 1)].value(f))
                    breakAt = l;
            }
            if (breakAt < levels)
                close(breakAt);
        }
        // The row is added after any close, so the first row of a new group counts in it; an empty
        // sum marks a group starting at this row.
        for (size_t l = 0; l < levels; ++l) {
            if (open[l].empty())
                firstOf[l] = r;
            add(open[l], r);
        }
        m_body.push_back({LineKind::Row, r, -1, {}});
    }
    // At the end every open group closes, innermost first; with no rows there are no group lines.
    if (n > 0)
        close(0);
}

void ReportLayout::paginate()
{
    const ReportTemplate& t = m_report.tpl;
    const double room = bodyBottom() - bodyTop();
    // Lines per page round down, with a small tolerance so an exact multiple is not lost to
    // floating error, and there is at least one line per page.
    const int capacity = qMax(1, int(std::floor(room / lineHeight + 1e-6)));
    const int total = int(m_body.size());
    const int n = int(m_report.rows.size());
    // A report whose lines and final block fit on one page gets no page sums, even when the
    // template asks for them.
    const bool onePage = total * lineHeight + finalHeight <= room;
    const bool pageSums = !onePage && t.pageTotals && t.hasTotals();
    const int finalLines = int(std::ceil(finalHeight / lineHeight - 1e-6));

    std::vector<ColumnSum> carried;
    int at = 0;
    while (true) {
        Page page;
        const bool follows = !m_pages.empty();
        if (pageSums && follows) {
            m_sums.push_back(carried);
            page.lines.push_back({LineKind::CarryIn, -1, int(m_sums.size() - 1), u"承前页"_s});
        }
        const int head = int(page.lines.size());
        const int left = total - at;
        // the lines that fit beside the page sums, and whether the rest and the final block fit too
        const int cap = qMax(1, capacity - head - (pageSums ? 2 : 0));
        const bool lastFits =
            (onePage && !follows) || head + left + (pageSums ? 1 : 0) + finalLines <= capacity || left == 0;
        const int take = lastFits ? left : qMin(left, cap);
        std::vector<ColumnSum> pageSum(m_columns);
        for (int i = at; i < at + take; ++i) {
            page.lines.push_back(m_body[size_t(i)]);
            if (m_body[size_t(i)].kind == LineKind::Row) {
                add(pageSum, m_body[size_t(i)].row);
                // `carried` is the running total over all pages so far, shown by the carry-out
                // line and repeated by the next page's carry-in.
                add(carried, m_body[size_t(i)].row);
            }
        }
        at += take;
        page.last = lastFits;
        if (pageSums && take > 0) {
            m_sums.push_back(pageSum);
            page.lines.push_back({LineKind::PageSum, -1, int(m_sums.size() - 1), u"本页小计"_s});
        }
        if (pageSums && !page.last) {
            m_sums.push_back(carried);
            page.lines.push_back({LineKind::CarryOut, -1, int(m_sums.size() - 1), u"过次页"_s});
        }
        m_pages.push_back(std::move(page));
        if (m_pages.back().last)
            break;
    }
    // the row range of each page
    int next = 0;
    for (Page& p : m_pages) {
        p.firstRow = next;
        for (const Line& l : p.lines) {
            if (l.kind == LineKind::Row)
                next = l.row + 1;
        }
        p.endRow = next;
    }
    if (!m_pages.empty())
        m_pages.back().endRow = n;
}

} // namespace clgl
