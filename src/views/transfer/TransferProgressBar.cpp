/*
 * Makes thin, textless progress bars and maps 64-bit counts onto them, or shows them as busy while
 * there is no positive total.
 */
#include "views/transfer/TransferProgressBar.h"

#include <QProgressBar>

#include <algorithm>

namespace {

constexpr int barSteps = 1000;

}

QProgressBar *TransferProgressBar::make(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setTextVisible(false);
    bar->setFixedHeight(8);
    return bar;
}

void TransferProgressBar::show(QProgressBar *bar, qint64 done, qint64 total)
{
    if (total < 1) {
        bar->setRange(0, 0);
        return;
    }
    bar->setRange(0, barSteps);
    // A fixed scale keeps large counts within the bar's int range: 3 of 8 gives 0.375, so step
    // 375, and a count beyond the total stays at 1000.
    bar->setValue(int(std::clamp(double(done) / double(total), 0.0, 1.0) * barSteps));
}
