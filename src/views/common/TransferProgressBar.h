#pragma once

#include <QtGlobal>

class QProgressBar;
class QWidget;

// The thin bar of the transfer windows' progress displays.
namespace TransferProgressBar {

QProgressBar *make(QWidget *parent);
// Indeterminate while the total is below 1, else done / total capped at 1.
void show(QProgressBar *bar, qint64 done, qint64 total);
// Determinate at fraction, kept within 0 and 1.
void showFraction(QProgressBar *bar, double fraction);

}
