/*
 * Derives each colour from the palette passed in and keeps no state, so a theme change takes
 * effect as soon as a caller asks again. The window background's lightness picks the light or dark
 * form, and the label, separator and placeholder shades are one text colour thinned by
 * withOpacity. Being translucent, they blend with whatever is painted beneath them.
 */
#include "look/Appearance.h"

#include "look/HexColor.h"

#include <QWidget>

bool Appearance::isDark(const QPalette &palette)
{
    // Lightness runs from 0 to 255, so 127 counts as dark and 128 as light.
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor Appearance::tint(const QPalette &palette, qreal opacity)
{
    return withOpacity(isDark(palette) ? QColor(Qt::white) : hexColor(QStringLiteral("#152A53")), opacity);
}

QColor Appearance::withOpacity(QColor color, qreal opacity)
{
    // Scales the alpha the colour already has instead of replacing it: alpha 0.5 at opacity 0.5
    // gives 0.25, and an opaque colour simply takes the opacity.
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

QColor Appearance::primaryLabel(const QPalette &palette)
{
    return palette.color(QPalette::WindowText);
}

QColor Appearance::secondaryLabel(const QPalette &palette)
{
    return withOpacity(primaryLabel(palette), isDark(palette) ? 0.55 : 0.5);
}

QColor Appearance::tertiaryLabel(const QPalette &palette)
{
    return withOpacity(primaryLabel(palette), isDark(palette) ? 0.25 : 0.3);
}

QColor Appearance::quaternaryLabel(const QPalette &palette)
{
    return withOpacity(primaryLabel(palette), 0.1);
}

QColor Appearance::placeholderText(const QPalette &palette)
{
    return withOpacity(palette.color(QPalette::Text), isDark(palette) ? 0.42 : 0.38);
}

QColor Appearance::separator(const QPalette &palette)
{
    return withOpacity(primaryLabel(palette), isDark(palette) ? 0.16 : 0.12);
}

QColor Appearance::accent(const QPalette &palette)
{
    return palette.color(QPalette::Highlight);
}

QColor Appearance::destructive(const QPalette &palette)
{
    return isDark(palette) ? QColor(0xFF, 0x6B, 0x5E) : QColor(0xC0, 0x39, 0x2B);
}

QColor Appearance::windowBackground(const QPalette &palette)
{
    return palette.color(QPalette::Window);
}

QColor Appearance::controlBackground(const QPalette &palette)
{
    return palette.color(QPalette::Base);
}

QColor Appearance::systemBlue(const QPalette &palette)
{
    return isDark(palette) ? QColor(0x0A, 0x84, 0xFF) : QColor(0x00, 0x7A, 0xFF);
}

QColor Appearance::systemPurple(const QPalette &palette)
{
    return isDark(palette) ? QColor(0xBF, 0x5A, 0xF2) : QColor(0xAF, 0x52, 0xDE);
}

QColor Appearance::systemGreen(const QPalette &palette)
{
    return isDark(palette) ? QColor(0x30, 0xD1, 0x58) : QColor(0x34, 0xC7, 0x59);
}

QColor Appearance::systemOrange(const QPalette &palette)
{
    return isDark(palette) ? QColor(0xFF, 0x9F, 0x0A) : QColor(0xFF, 0x95, 0x00);
}

QColor Appearance::systemTeal(const QPalette &palette)
{
    return isDark(palette) ? QColor(0x40, 0xC8, 0xE0) : QColor(0x30, 0xB0, 0xC7);
}

void Appearance::setTextColor(QWidget *widget, const QColor &color)
{
    // Works on a copy of the widget's palette so its other roles keep their colours. Setting the
    // role without naming a colour group covers the active, inactive and disabled states alike.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}
