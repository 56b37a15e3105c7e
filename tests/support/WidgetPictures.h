#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <QWidget>

// Pictures of widgets for a person to look at (offscreen grabs).
namespace WidgetPictures {

// A dark desktop palette over the given one.
inline QPalette darkPalette(QPalette dark)
{
    dark.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x20));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Base, QColor(0x2A, 0x2A, 0x2E));
    dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Button, QColor(0x3A, 0x3A, 0x3E));
    dark.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
    return dark;
}

// Saves the widget as it looks under a dark palette, then restores its own.
inline void saveDark(QWidget *widget, const QString &path)
{
    const QPalette light = widget->palette();
    widget->setPalette(darkPalette(light));
    widget->grab().save(path);
    widget->setPalette(light);
}

}
