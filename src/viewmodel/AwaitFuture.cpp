#include "viewmodel/AwaitFuture.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace FutureAwait {

std::chrono::nanoseconds limitFromSeconds(double seconds)
{
    using std::chrono::nanoseconds;
    const double count = std::trunc(seconds * 1e9);
    if (!std::isfinite(count) || count < 0 || count >= 0x1p64)
        throw std::invalid_argument("time limit out of range");
    // Past 2^63 ns (292 years) the signed duration saturates: the deadline
    // then never passes, which is what such a limit means in practice.
    if (count >= 0x1p63)
        return nanoseconds::max();
    return nanoseconds(static_cast<nanoseconds::rep>(count));
}

void armForDeadline(QTimer *timer, const QDeadlineTimer &deadline)
{
    using namespace std::chrono;
    constexpr milliseconds longestArm(std::numeric_limits<int>::max());
    // Rounded up, so the timer never fires before the deadline has passed.
    const milliseconds left = ceil<milliseconds>(nanoseconds(deadline.remainingTimeNSecs()));
    if (deadline.isForever())
        return;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    timer->start(std::min(left, longestArm));
}

}
