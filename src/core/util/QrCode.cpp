/*
 * Turns bytes into a module grid with libqrencode and paints that grid as vector squares. encodeQr
 * copies the low bit of each module byte into a flat row-major vector. paintQr scales the grid
 * plus a four-module margin on each side into the largest square of the rectangle.
 */
#include "util/QrCode.h"

#include <QPainter>
#include <QPainterPath>

#include <qrencode.h>

#include <memory>

namespace clgl {

QrCode encodeQr(const QByteArray& bytes)
{
    std::unique_ptr<QRcode, decltype(&QRcode_free)> q(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    QrCode out;
    // A null encoding result leaves size 0, which paintQr skips.
    if (!q)
        return out;
    out.size = q->width;
    out.dark.resize(size_t(q->width) * size_t(q->width));
    for (size_t i = 0; i < out.dark.size(); ++i)
        out.dark[i] = (q->data[i] & 1) != 0;
    return out;
}

void paintQr(QPainter& p, const QRectF& rect, const QrCode& code)
{
    if (code.isEmpty())
        return;
    constexpr int kQuiet = 4;
    const double side = std::min(rect.width(), rect.height());
    // E.g. a 25-module code in a 200-wide rect: 200 / (25 + 8) ≈ 6.06 per module, and the first
    // module starts about 24.2 in from the corner.
    const double module = side / (code.size + 2 * kQuiet);
    const QPointF origin = rect.topLeft() + QPointF(kQuiet * module, kQuiet * module);
    // One path of all dark squares: a PDF holds it as one vector shape, sharp at any scale.
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int y = 0; y < code.size; ++y) {
        for (int x = 0; x < code.size; ++x) {
            if (code.at(x, y))
                path.addRect(QRectF(origin.x() + x * module, origin.y() + y * module, module, module));
        }
    }
    p.save();
    p.setPen(Qt::NoPen);
    // The white square covers the quiet zone too, anchored at the rect's top left like the
    // modules.
    p.fillRect(QRectF(rect.topLeft(), QSizeF(side, side)), Qt::white);
    p.setBrush(Qt::black);
    p.drawPath(path);
    p.restore();
}

} // namespace clgl
