/*
 * Rounds a text's fractional advance up: 41.2 pixels become 42.
 */
#include "look/TextWidth.h"

#include <QFontMetricsF>

#include <cmath>

namespace TextWidth {

int of(const QFont &font, const QString &text)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

}
