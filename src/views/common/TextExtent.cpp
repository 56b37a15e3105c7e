/*
 * Estimates text size by counting characters per line feed, without shaping or laying out the
 * text.
 */
#include "views/common/TextExtent.h"

#include <QFontMetricsF>
#include <QWidget>

#include <cmath>

namespace TextExtent {

QSize of(QStringView text, const QFont &font, int wrapWidth)
{
    const QFontMetricsF metrics(font);
    const qreal charWidth = metrics.horizontalAdvance(u'0');
    // At least 1, or a narrow wrapWidth would make the division below one by zero.
    const qsizetype charsPerLine = qMax<qsizetype>(1, qsizetype(wrapWidth / charWidth));
    qsizetype longest = 0;
    qsizetype lines = 0;
    qsizetype start = 0;
    // The <= counts empty text as one line, and a final line feed adds another.
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        const qsizetype length = end - start;
        longest = qMax(longest, length);
        // Rounds up: 25 characters at 10 per line take 3 lines.
        lines += qMax<qsizetype>(1, (length + charsPerLine - 1) / charsPerLine);
        start = end + 1;
    }
    const qreal width = qMin<qreal>(qreal(longest) * charWidth, wrapWidth);
    const qreal height = qMin<qreal>(qreal(lines) * metrics.lineSpacing(), QWIDGETSIZE_MAX);
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

}
