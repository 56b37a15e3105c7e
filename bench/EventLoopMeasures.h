#pragma once

// Small measures shared by the benchmarks of widgets on the main thread.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

// Runs what is queued until the event loop is idle.
inline void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents();
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs both sides, theirs first every other round so drift on a shared
// machine evens out; our time over theirs.
inline double alternatingRatio(int round, const std::function<double()> &ours, const std::function<double()> &theirs)
{
    if (round % 2 == 0) {
        const double first = ours();
        return first / theirs();
    }
    const double first = theirs();
    return ours() / first;
}

// The largest gap between two ticks of a 1 ms main-thread timer while it
// runs: the longest the main thread was held.
class LongestStall {
public:
    LongestStall()
    {
        ticker_.setInterval(1);
        ticker_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longest_ = std::max(longest_, (now - last_) / 1e6);
            last_ = now;
        });
        clock_.start();
        ticker_.start();
    }

    double milliseconds() const { return longest_; }
    double elapsedMilliseconds() const { return clock_.nsecsElapsed() / 1e6; }

private:
    QTimer ticker_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    double longest_ = 0;
};
