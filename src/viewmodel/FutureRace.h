#pragma once

#include <QDeadlineTimer>
#include <QFuture>
#include <QFutureWatcher>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <optional>

namespace FutureRace {

// The nanoseconds of a limit in seconds, truncated toward zero. Throws
// std::invalid_argument for a limit that is not finite, is negative or does
// not fit 64 unsigned bits of nanoseconds.
std::chrono::nanoseconds limitFromSeconds(double seconds);

// Arms a single-shot timer for what is left of the deadline; a deadline that
// never passes arms nothing. QTimer takes at most about 24 days at once, so a
// longer limit re-arms until it has passed.
void armForDeadline(QTimer *timer, const QDeadlineTimer &deadline);

// co_await WaitAwaiter(future, limit) suspends the calling coroutine until the
// future has finished or the limit has passed, whichever comes first, and
// yields whether the limit passed. Without a limit it waits for the finish.
// Everything runs on the calling thread's event loop.
template <typename T>
class WaitAwaiter {
public:
    WaitAwaiter(QFuture<T> future, std::optional<std::chrono::nanoseconds> limit)
        : m_future(std::move(future)), m_limit(limit)
    {
    }

    bool await_ready() const { return m_future.isFinished(); }

    void await_suspend(std::coroutine_handle<> caller)
    {
        // Both objects go with deleteLater: the signal that resumes the caller
        // is still being emitted when the caller's frame moves on.
        auto *watcher = new QFutureWatcher<T>;
        QTimer *timer = m_limit ? new QTimer(watcher) : nullptr;
        auto finish = [this, watcher, timer, caller](bool timedOut) {
            QObject::disconnect(watcher, nullptr, nullptr, nullptr);
            if (timer) {
                timer->stop();
                QObject::disconnect(timer, nullptr, nullptr, nullptr);
            }
            watcher->deleteLater();
            m_timedOut = timedOut;
            caller.resume();
        };
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [finish] { finish(false); });
        if (timer) {
            const QDeadlineTimer deadline(*m_limit, Qt::PreciseTimer);
            QObject::connect(timer, &QTimer::timeout, watcher, [finish, timer, deadline] {
                if (deadline.hasExpired())
                    finish(true);
                else
                    armForDeadline(timer, deadline);
            });
            armForDeadline(timer, deadline);
        }
        watcher->setFuture(m_future);
    }

    bool await_resume() const { return m_timedOut; }

private:
    QFuture<T> m_future;
    std::optional<std::chrono::nanoseconds> m_limit;
    bool m_timedOut = false;
};

}
