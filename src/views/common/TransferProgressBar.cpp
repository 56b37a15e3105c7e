/*
 * Creates a slim progress bar and maps byte or item counts, or a fraction, onto its fixed integer
 * scale.
 */
#include "views/common/TransferProgressBar.h"

#include <QProgressBar>

#include <algorithm>

namespace {

// The bar's steps: fine enough that it moves with every batch.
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
        // Qt shows a range of 0 to 0 as a busy bar.
        bar->setRange(0, 0);
        return;
    }
    showFraction(bar, double(done) / double(total));
}

void TransferProgressBar::showFraction(QProgressBar *bar, double fraction)
{
    // Set on each call to leave the busy state; 0.25 then becomes step 250.
    bar->setRange(0, barSteps);
    bar->setValue(int(std::clamp(fraction, 0.0, 1.0) * barSteps));
}
