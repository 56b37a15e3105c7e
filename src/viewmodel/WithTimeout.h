#pragma once

#include "model/OperationTimeoutError.h"
#include "viewmodel/AwaitFuture.h"

#include <QFuture>
#include <QString>

#include <QCoroTask>

// A named limit on one asynchronous operation.
struct TimeLimit {
    double seconds;
    const char *operation;
};

// The limits in use: the connect and its database list, reading the
// connection id for a cancel, and the connection editor's test. Not
// constants only so that a test which waits one out can shorten it; the app
// never changes them. Read on the main thread.
inline TimeLimit connectionTimeLimit{12.0, "Connection"};
inline TimeLimit databaseListTimeLimit{8.0, "Database list"};
inline TimeLimit connectionIDTimeLimit{5.0, "Determine connection ID"};
inline TimeLimit testConnectionTimeLimit{12.0, "Test connection"};

// Races the operation against a timer on the calling (main) thread and
// delivers whichever ends first: the operation's result or error, or an
// OperationTimeoutError. When the limit passes first, the operation is
// cancelled through its future and awaited, so it has really stopped before
// the error reaches the caller; a result it reports after the cancel is
// discarded by the future. An operation that ignores cancellation therefore
// holds the caller until it ends on its own. A limit out of range throws
// std::invalid_argument.
template <typename T>
QCoro::Task<T> withTimeout(double seconds, QString operation, QFuture<T> future)
{
    const std::chrono::nanoseconds limit = FutureAwait::limitFromSeconds(seconds);
    const bool timedOut = co_await FutureAwait::FinishOrLimit<T>(future, limit);
    if (timedOut) {
        future.cancel();
        co_await FutureAwait::FinishOrLimit<T>(future, std::nullopt);
        throw OperationTimeoutError{operation, seconds};
    }
    co_return FutureAwait::takeResult(future);
}

template <typename T>
QCoro::Task<T> withTimeout(TimeLimit limit, QFuture<T> future)
{
    return withTimeout(limit.seconds, QString::fromUtf8(limit.operation), std::move(future));
}
