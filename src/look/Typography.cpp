/*
 * Maps each text style to a pixel size and sets it, with the weight, on a copy of the
 * application's font, so the family follows that font; fixed-pitch text starts from the platform's
 * font instead.
 */
#include "look/Typography.h"

#include <QApplication>
#include <QFontDatabase>

QFont Typography::font(Style style, QFont::Weight weight)
{
    switch (style) {
    case Style::title3:
        return systemFont(15, weight);
    case Style::headline:
        // Normal is also the default argument, so even an explicit Normal gives DemiBold here.
        return systemFont(13, weight == QFont::Normal ? QFont::DemiBold : weight);
    case Style::body:
        return systemFont(13, weight);
    case Style::callout:
        return systemFont(12, weight);
    case Style::subheadline:
        return systemFont(11, weight);
    case Style::caption:
    case Style::caption2:
        // The second caption differs from the first only on small screens
        // elsewhere; at desktop sizes both are 10.
        return systemFont(10, weight);
    }
    // Reached only by a value outside the enumerators.
    return systemFont(13, weight);
}

QFont Typography::systemFont(int pixelSize, QFont::Weight weight)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont Typography::monospacedFont(int pixelSize, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}
