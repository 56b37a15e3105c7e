/*
 * Races futures against time limits and checks which outcome reaches the caller: the value, the
 * operation's own error or an OperationTimeoutError. The helpers supply the contenders: a value
 * delivered by a timer, a worker that stops when cancelled and one that does not. Each race goes
 * through runToEnd, which yields an Attempt with a value or an error, and errorAs then picks the
 * error out by type. Clock readings around a race show whether it ended early, at its limit or
 * only once the operation had stopped. The last test runs the same race on a statement at the test
 * server.
 */
#include "Outcome.h"

#include "service/DatabaseService.h"
#include "support/TestServers.h"
#include "viewmodel/WithTimeout.h"

#include <QElapsedTimer>
#include <QPromise>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A future that the main thread's event loop fulfils after a delay.
QFuture<int> valueAfter(int milliseconds, int value)
{
    // Shared because the timer's callback outlives this function. The callback's copy keeps the
    // promise alive until it fires; an unfinished promise destroyed on return would cancel the
    // future.
    auto promise = std::make_shared<QPromise<int>>();
    promise->start();
    QTimer::singleShot(milliseconds, [promise, value] {
        promise->addResult(value);
        promise->finish();
    });
    return promise->future();
}

// A worker that runs until it is cancelled, as the service's connect loop does.
QFuture<int> untilCancelled()
{
    return QtConcurrent::run([](QPromise<int> &promise) {
        // Polling every 2 ms lets the worker end soon after a cancel. Nothing else ends the loop,
        // so a race that failed to cancel it would leave the future unfinished.
        while (!promise.isCanceled())
            QThread::msleep(2);
    });
}

// A worker that ignores cancellation and reports a result late.
QFuture<int> ignoringCancel(int milliseconds)
{
    return QtConcurrent::run([milliseconds](QPromise<int> &promise) {
        // Sleeps the whole time without looking at isCanceled(). If a cancel came meanwhile,
        // QPromise discards the result added afterwards.
        QThread::msleep(milliseconds);
        promise.addResult(7);
    });
}

qint64 elapsedMs(const QElapsedTimer &timer)
{
    return timer.elapsed();
}

}

TEST(WithTimeout, ValueBeforeLimitArrivesAtOnceAndNothingFollows)
{
    QElapsedTimer clock;
    clock.start();
    const Attempt<int> outcome = runToEnd(withTimeout(0.4, QStringLiteral("Database list"), valueAfter(30, 42)));
    ASSERT_FALSE(outcome.error);
    EXPECT_EQ(outcome.value, 42);
    // The value is due after 30 ms and the limit is 400 ms, so staying under 300 ms shows that the
    // race did not sit out its limit.
    EXPECT_LT(elapsedMs(clock), 300);
    // The cancelled timer must not fire into the finished race.
    QTest::qWait(500);
}

TEST(WithTimeout, OperationErrorPassesUnchanged)
{
    // QtConcurrent stores an exception thrown by the worker in the future, which hands it on to
    // whoever waits for the result.
    const auto failing = QtConcurrent::run([]() -> int { throw std::runtime_error("Access denied"); });
    const Attempt<int> outcome = runToEnd(withTimeout(5.0, QStringLiteral("Connection"), failing));
    const auto error = errorAs<std::runtime_error>(outcome);
    ASSERT_TRUE(error);
    EXPECT_STREQ(error->what(), "Access denied");
    EXPECT_FALSE(errorAs<OperationTimeoutError>(outcome));
}

TEST(WithTimeout, ErrorOfAPromisePassesUnchanged)
{
    // The future has already failed when the race starts. This also covers the overload that takes
    // a named limit instead of seconds and a name.
    QPromise<void> promise;
    promise.start();
    promise.setException(std::make_exception_ptr(std::logic_error("refused")));
    promise.finish();
    const Attempt<void> outcome = runToEnd(withTimeout(connectionTimeLimit, promise.future()));
    const auto error = errorAs<std::logic_error>(outcome);
    ASSERT_TRUE(error);
    EXPECT_STREQ(error->what(), "refused");
}

TEST(WithTimeout, CancellableOperationEndsInTimeoutErrorShortlyAfterLimit)
{
    QElapsedTimer clock;
    clock.start();
    // Kept in a variable because copies of a QFuture share their state, so the worker can still be
    // examined after the race.
    QFuture<int> operation = untilCancelled();
    const Attempt<int> outcome = runToEnd(withTimeout(0.2, QStringLiteral("Connection"), operation));
    const qint64 elapsed = elapsedMs(clock);
    const auto error = errorAs<OperationTimeoutError>(outcome);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->operation, QStringLiteral("Connection"));
    EXPECT_EQ(error->seconds, 0.2);
    // The full 200 ms must pass before the timeout; the upper bound leaves 400 ms for the cancel
    // to reach the worker and for the worker to end.
    EXPECT_GE(elapsed, 200);
    EXPECT_LT(elapsed, 600);
    // Really stopped, not left running in the background.
    EXPECT_TRUE(operation.isFinished());
}

TEST(WithTimeout, OperationIgnoringCancelHoldsCallerAndItsLateResultIsDropped)
{
    QElapsedTimer clock;
    clock.start();
    QFuture<int> operation = ignoringCancel(500);
    const Attempt<int> outcome = runToEnd(withTimeout(0.1, QStringLiteral("Database list"), operation));
    // The limit passes at 100 ms, yet the caller gets the error only when the worker ends at about
    // 500 ms. The bound of 480 leaves a little room for timer inaccuracy.
    EXPECT_GE(elapsedMs(clock), 480);
    EXPECT_TRUE(errorAs<OperationTimeoutError>(outcome));
    EXPECT_EQ(operation.resultCount(), 0);
}

TEST(WithTimeout, TwoRacesInARowAreIndependent)
{
    const Attempt<int> first = runToEnd(withTimeout(0.1, QStringLiteral("Database list"), untilCancelled()));
    EXPECT_TRUE(errorAs<OperationTimeoutError>(first));
    // The value comes at 150 ms, inside the 300 ms limit but after the first race's 100 ms, so
    // state left over from the first race could show here.
    const Attempt<int> second = runToEnd(withTimeout(0.3, QStringLiteral("Database list"), valueAfter(150, 9)));
    EXPECT_EQ(second.value, 9);
    EXPECT_FALSE(second.error);
}

TEST(WithTimeout, NamedLimitsCarryTheirNamesAndSeconds)
{
    EXPECT_EQ(connectionTimeLimit.seconds, 12.0);
    EXPECT_STREQ(connectionTimeLimit.operation, "Connection");
    EXPECT_EQ(databaseListTimeLimit.seconds, 8.0);
    EXPECT_STREQ(databaseListTimeLimit.operation, "Database list");
    EXPECT_EQ(connectionIDTimeLimit.seconds, 5.0);
    EXPECT_STREQ(connectionIDTimeLimit.operation, "Determine connection ID");
    EXPECT_EQ(testConnectionTimeLimit.seconds, 12.0);
    EXPECT_STREQ(testConnectionTimeLimit.operation, "Test connection");
}

TEST(WithTimeout, LimitsOutsideTheRangeAreRejected)
{
    // The last value is one second more than 2^64 nanoseconds, about 18,446,744,074.7 seconds. A
    // limit of 1e10 seconds lies below that bound and is converted in the next test.
    for (const double bad : {-0.5, std::nan(""), double(INFINITY), 0x1p64 / 1e9 + 1}) {
        const Attempt<int> outcome = runToEnd(withTimeout(bad, QStringLiteral("Connection"), valueAfter(1, 1)));
        EXPECT_TRUE(errorAs<std::invalid_argument>(outcome)) << bad;
    }
}

TEST(WithTimeout, LimitConversionTruncatesTowardZero)
{
    using std::chrono::nanoseconds;
    // 1e-10 seconds is a tenth of a nanosecond and becomes 0. 1e10 seconds is 1e19 nanoseconds,
    // more than a signed 64-bit count can hold (about 9.22e18), so it is clamped to the maximum
    // instead of overflowing.
    EXPECT_EQ(FutureAwait::limitFromSeconds(0), nanoseconds(0));
    EXPECT_EQ(FutureAwait::limitFromSeconds(8.5), nanoseconds(8'500'000'000));
    EXPECT_EQ(FutureAwait::limitFromSeconds(1e-10), nanoseconds(0));
    EXPECT_EQ(FutureAwait::limitFromSeconds(1e10), nanoseconds::max());
}

TEST(WithTimeout, ZeroLimitStillDeliversAFinishedResult)
{
    QPromise<int> promise;
    promise.start();
    promise.addResult(5);
    promise.finish();
    // The result is there before the race begins, so even a limit that expires at once must not
    // win over it.
    const Attempt<int> outcome = runToEnd(withTimeout(0.0, QStringLiteral("Connection"), promise.future()));
    EXPECT_EQ(outcome.value, 5);
}

TEST(AwaitFuture, FutureWhoseOwnerWentAwayGivesCancelledError)
{
    QFuture<int> orphaned;
    {
        QPromise<int> promise;
        promise.start();
        orphaned = promise.future();
    }  // a promise destroyed unfinished cancels and finishes its future
    // Such a future holds neither a value nor an exception, so awaiting it has to produce an error
    // of its own rather than read a missing result.
    const Attempt<int> outcome = runToEnd(awaitFuture(orphaned));
    EXPECT_TRUE(errorAs<OperationCancelledError>(outcome));
}

TEST(AwaitFuture, DeliversAValueThatArrivesLater)
{
    EXPECT_EQ(runToEnd(awaitFuture(valueAfter(20, 3))).value, 3);
}

TEST(WithTimeout, LimitStopsAServiceStatementThatGetsNoReply)
{
    DatabaseService service;
    const TestServer server = TestServers::plainMariaDb();
    DatabaseService::ConnectionConfig config;
    config.host = server.host;
    config.port = server.port;
    config.user = server.user;
    config.password = server.password;
    QFuture<void> connected = service.connect(config, QString());
    // The login must be complete before the clock starts, so that only the statement is timed and
    // limited.
    connected.waitForFinished();
    // Like a server that took the login and then went silent.
    QElapsedTimer clock;
    clock.start();
    const Attempt<void> outcome = runToEnd(withTimeout(
        0.3, QStringLiteral("Database list"),
        service.runSimpleQuery(QStringLiteral("SELECT SLEEP(30)"), std::nullopt, [](const ResultRow &) {})));
    // The statement would sleep for 30 seconds, so returning within 3 shows that the caller did
    // not wait for the server's reply.
    EXPECT_LT(elapsedMs(clock), 3000);
    const std::optional<OperationTimeoutError> timeout = errorAs<OperationTimeoutError>(outcome);
    ASSERT_TRUE(timeout);
    EXPECT_EQ(timeout->operation, QStringLiteral("Database list"));
    // The tab goes on over a new connection.
    QFuture<QueryResult> next = service.executeQuery(QStringLiteral("SELECT 5"));
    next.waitForFinished();
    EXPECT_EQ(next.result().rows.row(0), QStringList{QStringLiteral("5")});
}
