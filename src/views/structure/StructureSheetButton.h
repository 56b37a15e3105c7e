#pragma once

#include <QString>

class QPushButton;
class QWidget;

// The buttons of the Structure mode and its sheets: the title shown as it
// stands ("&" is no mnemonic), padded by 2 on every side; a prominent one
// is filled with the accent colour.
QString structureSheetButtonText(const QString &title);
QPushButton *structureSheetButtonLabel(const QString &title, QWidget *parent, bool prominent = false);
