#pragma once

#include "model/OperationTimeoutError.h"
#include "viewmodel/FutureRace.h"

#include <QException>
#include <QFuture>
#include <QString>

#include <QCoroTask>

#include <stdexcept>

// A named limit on one asynchronous operation.
struct TimeLimit {
    double seconds;
    const char *operation;
};

// The limits in use: the connect and its database list, reading the
// connection id for a cancel, and the connection editor's test.
inline constexpr TimeLimit connectionTimeLimit{12.0, "Connection"};
inline constexpr TimeLimit databaseListTimeLimit{8.0, "Database list"};
inline constexpr TimeLimit connectionIDTimeLimit{5.0, "Determine connection ID"};
inline constexpr TimeLimit testConnectionTimeLimit{12.0, "Test connection"};

// Thrown by withTimeout when an operation was cancelled by someone else and
// left neither a result nor an error.
class OperationCancelledError : public std::runtime_error {
public:
    explicit OperationCancelledError(const QString &operation)
        : std::runtime_error((operation + QStringLiteral(" was cancelled.")).toStdString())
    {
    }
};

namespace TimeoutDetail {

// Rethrows the operation's own error; QtConcurrent wraps errors that are not
// QExceptions, so those are unwrapped to keep their type for the caller.
template <typename T>
void rethrowFailure(QFuture<T> &future)
{
    try {
        future.waitForFinished();
    } catch (const QUnhandledException &wrapped) {
        if (wrapped.exception())
            std::rethrow_exception(wrapped.exception());
        throw;
    }
}

template <typename T>
T takeResult(QFuture<T> &future, const QString &operation)
{
    rethrowFailure(future);
    if constexpr (std::is_void_v<T>) {
        if (future.isCanceled())
            throw OperationCancelledError(operation);
    } else {
        if (future.resultCount() == 0)
            throw OperationCancelledError(operation);
        return future.takeResult();
    }
}

}

// Races the operation against a timer on the calling (main) thread and
// delivers whichever ends first. When the limit passes first, the operation is
// cancelled through its future and awaited, so it has really stopped before
// the OperationTimeoutError reaches the caller; a result it reports after the
// cancel is discarded by the future. An operation that ignores cancellation
// therefore holds the caller until it ends on its own.
template <typename T>
QCoro::Task<T> withTimeout(double seconds, QString operation, QFuture<T> future)
{
    const std::chrono::nanoseconds limit = FutureRace::limitFromSeconds(seconds);
    const bool timedOut = co_await FutureRace::WaitAwaiter<T>(future, limit);
    if (timedOut) {
        future.cancel();
        co_await FutureRace::WaitAwaiter<T>(future, std::nullopt);
        throw OperationTimeoutError(operation, seconds);
    }
    co_return TimeoutDetail::takeResult(future, operation);
}

template <typename T>
QCoro::Task<T> withTimeout(TimeLimit limit, QFuture<T> future)
{
    return withTimeout(limit.seconds, QString::fromUtf8(limit.operation), std::move(future));
}
