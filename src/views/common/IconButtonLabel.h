#pragma once

#include "views/common/IconFactory.h"

#include <QColor>
#include <QRectF>

class QPainter;

// Button labels made of one symbol in a 28 x 28 square, all of which takes
// clicks. Painted, so that list delegates and buttons draw them alike.
namespace IconButtonLabel {

constexpr int squareSize = 28;

// The symbol centred in the square, in the caller's colour.
void paint(QPainter &painter, const QRectF &square, IconFactory::Symbol symbol, const QColor &color);
// The red trash can of delete buttons; faded when disabled.
void paintTrash(QPainter &painter, const QRectF &square, bool enabled = true);

}
