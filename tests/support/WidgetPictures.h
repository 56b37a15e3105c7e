#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <QWidget>

// Pictures of widgets for a person to look at (offscreen grabs).
namespace WidgetPictures {

// Saves the widget as it looks under a dark palette, then restores its own.
inline void saveDark(QWidget *widget, const QString &path)
{
    const QPalette light = widget->palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x20));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Base, QColor(0x2A, 0x2A, 0x2E));
    dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Button, QColor(0x3A, 0x3A, 0x3E));
    dark.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
    widget->setPalette(dark);
    widget->grab().save(path);
    widget->setPalette(light);
}

}
