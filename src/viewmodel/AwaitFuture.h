#pragma once

#include <QDeadlineTimer>
#include <QException>
#include <QFuture>
#include <QFutureWatcher>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <coroutine>
#include <optional>

// Awaiting the futures of the database service from main-thread coroutines.
// Unlike a plain co_await of a QFuture, these never read a cancelled future's
// missing result, and they hand on the operation's own error type.

// The error of an operation whose future was cancelled (its owner went away)
// before it left a result or an error.
struct OperationCancelledError {
    QString errorDescription() const { return QStringLiteral("The operation was cancelled."); }
};

namespace FutureAwait {

// The nanoseconds of a limit in seconds, truncated toward zero. Throws
// std::invalid_argument for a limit that is not finite, is negative or does
// not fit 64 unsigned bits of nanoseconds.
std::chrono::nanoseconds limitFromSeconds(double seconds);

// Arms a single-shot timer for what is left of the deadline; a deadline that
// never passes arms nothing. QTimer takes at most about 24 days at once, so a
// longer limit re-arms until it has passed.
void armForDeadline(QTimer *timer, const QDeadlineTimer &deadline);

// co_await FinishOrLimit(future, limit) suspends the calling coroutine until
// the future has finished or the limit has passed, whichever comes first, and
// yields whether the limit passed. Without a limit it waits for the finish.
// Everything runs on the calling thread's event loop.
template <typename T>
class FinishOrLimit {
public:
    FinishOrLimit(QFuture<T> future, std::optional<std::chrono::nanoseconds> limit)
        : m_future(std::move(future)), m_limit(limit)
    {
    }

    bool await_ready() const { return m_future.isFinished(); }

    void await_suspend(std::coroutine_handle<> caller)
    {
        // The watcher (and the timer it owns) goes with deleteLater: the
        // signal that resumes the caller is still being emitted then.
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

// The result of a finished future, or its error. QtConcurrent wraps errors
// that are not QExceptions; those are unwrapped to keep their type.
template <typename T>
T takeResult(QFuture<T> &future)
{
    try {
        future.waitForFinished();
    } catch (const QUnhandledException &wrapped) {
        if (wrapped.exception())
            std::rethrow_exception(wrapped.exception());
        throw;
    }
    if constexpr (std::is_void_v<T>) {
        if (future.isCanceled())
            throw OperationCancelledError();
    } else {
        if (future.resultCount() == 0)
            throw OperationCancelledError();
        return future.takeResult();
    }
}

}

// The future's result once it has finished; throws its error.
template <typename T>
QCoro::Task<T> awaitFuture(QFuture<T> future)
{
    co_await FutureAwait::FinishOrLimit<T>(future, std::nullopt);
    co_return FutureAwait::takeResult(future);
}

// Waits for the future to finish and drops its outcome, for operations whose
// failure is never reported (the service's disconnect).
template <typename T>
QCoro::Task<> awaitIgnoringOutcome(QFuture<T> future)
{
    co_await FutureAwait::FinishOrLimit<T>(future, std::nullopt);
}
