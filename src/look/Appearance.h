#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

// The named colours the views paint with, derived from the widget's palette so
// that light and dark desktop themes both look right. Dark means a dark window
// background.
class Appearance {
public:
    static bool isDark(const QPalette &palette);

    // The surface tint of strips and cards: white in the dark appearance,
    // "#152A53" in the light one, at the given opacity.
    static QColor tint(const QPalette &palette, qreal opacity);
    static QColor withOpacity(QColor color, qreal opacity);

    static QColor primaryLabel(const QPalette &palette);
    static QColor secondaryLabel(const QPalette &palette);
    static QColor tertiaryLabel(const QPalette &palette);
    static QColor quaternaryLabel(const QPalette &palette);
    // Placeholder text: plainly dimmer than a value, still readable.
    static QColor placeholderText(const QPalette &palette);
    static QColor separator(const QPalette &palette);
    static QColor accent(const QPalette &palette);
    // What destroys data: a warm red, lighter on dark backgrounds.
    static QColor destructive(const QPalette &palette);
    static QColor windowBackground(const QPalette &palette);
    // The system hues, each in a light and a dark form.
    static QColor systemBlue(const QPalette &palette);
    static QColor systemPurple(const QPalette &palette);
    static QColor systemGreen(const QPalette &palette);
    static QColor systemOrange(const QPalette &palette);
    static QColor systemTeal(const QPalette &palette);
    static QColor controlBackground(const QPalette &palette);

    // Gives widget's text (its window-text role) color.
    static void setTextColor(QWidget *widget, const QColor &color);
};
