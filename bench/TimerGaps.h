#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

// The longest gap between two ticks of a 5 ms main-thread timer from start()
// to stop(), in microseconds: the longest the main thread was held while the
// work between them ran.
class TimerGaps {
public:
    TimerGaps()
    {
        m_ticks.setTimerType(Qt::PreciseTimer);
        m_ticks.setInterval(5);
        QObject::connect(&m_ticks, &QTimer::timeout, &m_ticks, [this] { tick(); });
    }

    void start()
    {
        m_sinceTick.start();
        m_ticks.start();
    }

    void stop()
    {
        m_ticks.stop();
        tick();
    }

    qint64 longestMicroseconds() const { return m_longest; }

private:
    void tick()
    {
        m_longest = std::max(m_longest, m_sinceTick.nsecsElapsed() / 1000);
        m_sinceTick.restart();
    }

    QTimer m_ticks;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};
