/*
 * Places a symbol in a button's square and leaves the drawing to IconFactory.
 */
#include "views/common/IconButtonLabel.h"

#include "look/Appearance.h"
#include "views/common/TrashButton.h"

#include <QPainter>

namespace IconButtonLabel {

void paint(QPainter &painter, const QRectF &square, IconFactory::Symbol symbol, const QColor &color)
{
    // A margin of 8 on each side leaves the symbol 12 x 12 of a 28 x 28 square.
    IconFactory::paint(painter, square.adjusted(8, 8, -8, -8), symbol, color, 1.3);
}

void paintTrash(QPainter &painter, const QRectF &square, bool enabled)
{
    const QColor red = TrashButton::destructiveRed();
    paint(painter, square, IconFactory::Symbol::trash, enabled ? red : Appearance::withOpacity(red, 0.35));
}

}
