#pragma once

#include <QRectF>

class QPainter;

// Fennick, the fennec-fox mascot, drawn in code. Both drawings keep their
// aspect ratio and are centred in the rectangle they are given.
class FennickArt {
public:
    // Width over height of the whole mascot (the head alone is square).
    static constexpr qreal fullAspectRatio = 100.0 / 128.0;

    static void paintHead(QPainter &painter, const QRectF &rect);
    static void paintFull(QPainter &painter, const QRectF &rect);
};
