#pragma once

#include <QColor>
#include <QString>

// Turns a "#RRGGBB" text into an opaque sRGB colour. Never fails: a text
// without leading hexadecimal digits gives black, and only the low 24 bits
// of a longer number count.
QColor hexColor(const QString &text);
