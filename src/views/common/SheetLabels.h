#pragma once

#include <QString>

class QLabel;
class QWidget;

// The small plain-text labels of the sheets: captions and notes in the
// secondary colour.
namespace SheetLabels {

// Caption font, secondary colour; weight as given.
QLabel *caption(const QString &text, QWidget *parent, bool medium = false);
// Callout font, secondary colour.
QLabel *note(const QString &text, QWidget *parent);

}
