/*
 * Prints material labels onto a paged device or a PDF file, in a grid of kLabelColumns by
 * kLabelRows cells per page. paintMaterialLabels places each material in the next cell and starts
 * a new page when a page is full. paintLabel draws a cut frame, a square QR code of
 * materialLabelCode(id) on the left, and the name, 规格, unit and id on the right. Sizes are given
 * in points and millimetres and converted with the device's DPI, so output matches on screen and
 * in print.
 */
#include "catalogue/MaterialLabels.h"

#include "documents/SlipCode.h"
#include "reports/ReportRenderer.h"
#include "util/PdfFile.h"
#include "util/QrCode.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

QFont labelFont(double points, double dpi, bool bold = false)
{
    QFont f(reportFontFamily());
    // Converts points to pixels at the given DPI, with a minimum of 1. For example, 10 pt at 300
    // dpi is 41.67, which rounds to 42 px.
    f.setPixelSize(qMax(1, int(std::lround(points * dpi / 72.0))));
    f.setBold(bold);
    return f;
}

void paintLabel(QPainter& p, const QRectF& cell, double dpi, const MaterialRecord& m)
{
    // Millimetres to device pixels; 2 mm at 300 dpi is about 23.6 px.
    auto mm = [dpi](double x) { return x * dpi / 25.4; };
    // A light frame to cut along.
    p.save();
    p.setPen(QPen(QColor(190, 190, 190), qMax(1.0, mm(0.1))));
    p.drawRect(cell);
    p.restore();
    const QRectF inner = cell.adjusted(mm(2), mm(2), -mm(2), -mm(2));
    // The QR code is a square as tall as the inner area, and the text column starts 1.5 mm to its
    // right.
    const double side = inner.height();
    paintQr(p, QRectF(inner.topLeft(), QSizeF(side, side)), encodeQr(materialLabelCode(m.id).toUtf8()));
    const QRectF text = inner.adjusted(side + mm(1.5), 0, 0, 0);
    const QFont bold = labelFont(10, dpi, true);
    const QFont plain = labelFont(8.5, dpi);
    const QFontMetricsF bm(bold);
    const QFontMetricsF pm(plain);
    double y = text.top();
    // The name on up to two lines, the rest one line each, shortened with "…" rather than cut.
    p.setFont(bold);
    const QRectF nameBox(text.left(), y, text.width(), bm.height() * 2);
    QString name = m.name.trimmed();
    auto fits = [&](const QString& t) {
        // Measures the wrapped height with unlimited room and compares it to two bold lines; the
        // extra pixel absorbs rounding.
        return p.boundingRect(QRectF(nameBox.topLeft(), QSizeF(nameBox.width(), 1e6)), Qt::TextWordWrap, t).height() <=
               nameBox.height() + 1;
    };
    if (!fits(name)) {
        // Drops one character at a time until the name plus "…" fits in two lines, always keeping
        // at least one character.
        while (name.size() > 1 && !fits(name + u"…"_s))
            name.chop(1);
        name += u"…"_s;
    }
    const QRectF used = p.boundingRect(nameBox, Qt::TextWordWrap, name);
    p.drawText(nameBox, Qt::TextWordWrap, name);
    // Advances by the height actually drawn, at most two lines, so a one-line name leaves no gap.
    y += qMin(used.height(), nameBox.height()) + mm(1);
    p.setFont(plain);
    for (const QString& line : {u"规格: "_s + m.spec.trimmed(), u"单位: "_s + m.unit.trimmed(), u"编号: "_s + m.id}) {
        // Lines that would pass the bottom of the cell are dropped; those that fit are elided on
        // the right to the column width.
        if (y + pm.height() > text.bottom())
            break;
        p.drawText(QRectF(text.left(), y, text.width(), pm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   pm.elidedText(line, Qt::ElideRight, text.width()));
        y += pm.height();
    }
}

} // namespace

QPageLayout materialLabelPageLayout()
{
    // A4 portrait with 6 mm side margins and 8 mm top and bottom margins, in millimetres.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(6, 8, 6, 8), QPageLayout::Millimeter);
}

int paintMaterialLabels(QPagedPaintDevice& device, const std::vector<MaterialRecord>& materials)
{
    QPainter p;
    if (!p.begin(&device))
        return 0;
    // Falls back to 96 dpi when the device reports none.
    const double dpi = device.logicalDpiY() > 0 ? device.logicalDpiY() : 96;
    const QRectF area(0, 0, device.width(), device.height());
    const double w = area.width() / kLabelColumns;
    const double h = area.height() / kLabelRows;
    constexpr int perPage = kLabelColumns * kLabelRows;
    // Counts the first page even for an empty list, which returns 1; only a failed begin returns
    // 0.
    int pages = 1;
    for (size_t i = 0; i < materials.size(); ++i) {
        // Example: with 3 columns, slot 4 falls in column 1, row 1, and index 24 starts page 2.
        const int slot = int(i % perPage);
        if (i > 0 && slot == 0) {
            device.newPage();
            ++pages;
        }
        const QRectF cell(area.left() + (slot % kLabelColumns) * w, area.top() + (slot / kLabelColumns) * h, w, h);
        paintLabel(p, cell, dpi, materials[i]);
    }
    p.end();
    return pages;
}

int writeMaterialLabelsPdf(const std::vector<MaterialRecord>& materials, const QString& file, QString* error,
                           const OwnFiles& own)
{
    // Passes the layout, the title "材料标签" and a painting callback to writePdfFile, and returns its
    // result.
    return writePdfFile(
        own, file, materialLabelPageLayout(), u"材料标签"_s,
        [&](QPagedPaintDevice& pdf) { return paintMaterialLabels(pdf, materials); }, error);
}

} // namespace clgl
