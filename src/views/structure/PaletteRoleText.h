#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

// Keeps a widget's text colour on a named colour of its window's palette,
// looked up again whenever the palette changes (light and dark themes).
namespace PaletteRoleText {

using ColorRole = QColor (*)(const QPalette &);

void follow(QWidget *widget, ColorRole role);

}
