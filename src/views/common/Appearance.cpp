/*
 * Derives the interface colours from whatever palette the caller passes, so they follow the
 * desktop theme without any state kept here. The label shades and the separator are the window
 * text colour at reduced opacity, with separate strengths for dark and light where contrast needs
 * it.
 */
#include "views/common/Appearance.h"

#include "views/common/HexColor.h"

bool Appearance::isDark(const QPalette &palette)
{
    // Lightness runs from 0 to 255, so 128 splits the range in half.
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor Appearance::tint(const QPalette &palette, qreal opacity)
{
    return withOpacity(isDark(palette) ? QColor(Qt::white) : hexColor(QStringLiteral("#152A53")), opacity);
}

QColor Appearance::withOpacity(QColor color, qreal opacity)
{
    // Multiplies the alpha the colour already has, so calls stack: a label at 0.5 faded by 0.35
    // ends at 0.175.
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
