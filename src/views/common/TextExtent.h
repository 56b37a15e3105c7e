#pragma once

#include <QSize>
#include <QStringView>

class QFont;

// The room a plain text takes in a font, estimated without laying it out
// (a cell may hold megabytes): its longest line, no wider than wrapWidth,
// and its lines, each long one wrapped at wrapWidth. Widths count
// characters at the font's average width, exact for a monospaced font.
namespace TextExtent {

QSize of(QStringView text, const QFont &font, int wrapWidth);

}
