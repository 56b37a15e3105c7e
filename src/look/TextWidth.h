#pragma once

#include <QFont>
#include <QString>

// The whole pixels a one-line text takes in a font. Eliding compares the
// text's fractional width with the room, so a label sized by the rounded
// advance (QFontMetrics::horizontalAdvance) can be cut by its last
// characters with room to spare: labels that elide are sized by this.
namespace TextWidth {

int of(const QFont &font, const QString &text);

}
