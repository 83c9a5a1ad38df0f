#pragma once

#include <QByteArray>
#include <QRectF>

#include <vector>

class QPainter;

namespace clgl {

// A QR code's modules, row by row; empty when the text does not fit a code.
struct QrCode {
    int size = 0;           // modules on a side, without the quiet zone
    std::vector<bool> dark; // size × size
    bool isEmpty() const { return size == 0; }
    bool at(int x, int y) const { return dark[size_t(y) * size_t(size) + size_t(x)]; }
};

// The code of the bytes at error correction level M (a slip keeps reading with a corner torn off).
QrCode encodeQr(const QByteArray& bytes);

// Paints the code as squares filling the largest square of rect, with a quiet zone of four modules.
void paintQr(QPainter& p, const QRectF& rect, const QrCode& code);

} // namespace clgl
