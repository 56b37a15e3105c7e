/*
 * Ends statements while the server is still running them, by cancel, disconnect, destruction,
 * reconnect or a canceled future, and checks both sides: what the caller's future reports and what
 * the server's process list still shows. The tests that cut a real statement short first wait,
 * over a separate admin connection, until the server lists it; ending it earlier could find
 * nothing to stop. The last test puts a relay in front of the server instead, to play one that
 * stops answering.
 */
#include "ServiceTestSupport.h"

#include "support/TroubleRelay.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QSignalSpy>
#include <QThread>

#include <functional>

#include <gtest/gtest.h>

using namespace ServiceTest;

namespace {

// SLEEP runs once for each row, so left alone this takes about twenty seconds, and a finish within
// one second can only mean it was stopped. The sequence table needs no creating, but its
// unqualified name needs a current database.
const QString longStatement = QStringLiteral("SELECT SLEEP(10) FROM seq_1_to_2");

// A service in the middle of a ten-second statement (two rows of five).
class DatabaseServiceCancel : public ::testing::Test
{
protected:
    // Returns with the statement still pending. The clock starts only once the server lists the
    // statement, so the time to connect and send it does not count against a test's limit.
    QFuture<QueryResult> startLongStatement()
    {
        service = connectedService(temp.name());
        QFuture<QueryResult> running = service->executeQuery(longStatement);
        TestConnection admin(TestServers::plainMariaDb());
        waitUntilRunning(admin, longStatement);
        timer.start();
        return running;
    }

    // Members are destroyed in reverse order, so the service goes before the database it is
    // connected to.
    TempDatabase temp;
    std::unique_ptr<DatabaseService> service;
    QElapsedTimer timer;  // from the moment the statement runs
};

}

TEST_F(DatabaseServiceCancel, FirstCancelEndsALongStatementWithinASecond)
{
    QFuture<QueryResult> running = startLongStatement();
    EXPECT_TRUE(await(service->cancelRunningQuery()));
    const QueryResult result = await(std::move(running));
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(result.error.has_value());
    // The connection stays usable.
    EXPECT_EQ(rowsOf(*service, QStringLiteral("SELECT 7")), QList<QStringList>{{"7"}});
}

TEST_F(DatabaseServiceCancel, CancelWithNothingRunningKillsNothing)
{
    service = connectedService();
    EXPECT_FALSE(await(service->cancelRunningQuery()));
    rowsOf(*service, QStringLiteral("SELECT 1"));
    EXPECT_FALSE(await(service->cancelRunningQuery()));
    // SLEEP gives 0 when it runs its full length and 1 when it is interrupted, so the "0" shows
    // that neither idle cancel left a kill behind to hit a later statement.
    EXPECT_EQ(rowsOf(*service, QStringLiteral("SELECT SLEEP(0.2), 5")), (QList<QStringList>{{"0", "5"}}));
}

TEST_F(DatabaseServiceCancel, CancelWithoutConnectionReturnsFalse)
{
    DatabaseService idle;
    EXPECT_FALSE(await(idle.cancelRunningQuery()));
}

TEST_F(DatabaseServiceCancel, DisconnectDuringAStatementAbortsIt)
{
    QFuture<QueryResult> running = startLongStatement();
    await(service->disconnect());
    const QueryResult result = await(std::move(running));
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(result.error.has_value());
    // A deliberate disconnect is final: the next statement fails instead of reopening the
    // connection, as happens after a lost one.
    EXPECT_EQ(await(service->executeQuery(QStringLiteral("SELECT 1"))).error,
              QStringLiteral("Not connected to a database."));
}

TEST_F(DatabaseServiceCancel, DestroyingDuringAStatementReturnsPromptly)
{
    QFuture<QueryResult> running = startLongStatement();
    service.reset();
    EXPECT_LT(timer.elapsed(), 1000);
    // Checked without waiting, so the destructor itself must have finished the future before it
    // returned.
    EXPECT_TRUE(running.isFinished());
}

namespace {

// Waits, longer than the statement would take, until no connection runs it.
bool waitUntilGone(TestConnection &admin, const QString &sql)
{
    QElapsedTimer waited;
    waited.start();
    // Compares the whole statement text, so this polling query, whose own text is longer, does not
    // count itself.
    const QString condition = QStringLiteral("INFO = '%1'").arg(SQLQuoting().escaped(sql));
    while (waited.elapsed() < 15000) {
        if (admin.value(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ")
                        + condition)
            == QStringLiteral("0"))
            return true;
        QThread::msleep(20);
    }
    return false;
}

}

TEST(DatabaseServiceAbort, EndingTheConnectionStopsARunningWriteOnTheServer)
{
    // Three rows, a second each: long enough to commit after the abort
    // unless the server is told to stop.
    const QString write = QStringLiteral("INSERT INTO w SELECT seq FROM seq_1_to_3 WHERE SLEEP(1) = 0");
    // Each entry takes the pointer by reference, so that "tab closed" can destroy the service
    // itself.
    const QList<std::pair<const char *, std::function<void(std::unique_ptr<DatabaseService> &)>>> ends{
        {"disconnect", [](auto &service) { await(service->disconnect()); }},
        {"tab closed", [](auto &service) { service.reset(); }},
        {"new connect", [](auto &service) { await(service->connect(plainConfig(), QString())); }},
    };
    for (const auto &[name, end] : ends) {
        SCOPED_TRACE(name);
        TempDatabase temp;
        // InnoDB rolls a stopped INSERT back as a whole; an engine without transactions would keep
        // the rows already written.
        temp.exec(QStringLiteral("CREATE TABLE w (v INT) ENGINE=InnoDB"));
        TestConnection admin(TestServers::plainMariaDb());
        auto service = connectedService(temp.name());
        QFuture<QueryResult> running = service->executeQuery(write);
        waitUntilRunning(admin, write);
        end(service);
        const QueryResult result = await(std::move(running));
        // The statement's fate is not known when the socket goes.
        EXPECT_EQ(result.error, QStringLiteral(
            "MySQL error: The connection was lost; the statement may or may not have run."));
        // Must come before the count: while the INSERT still runs, its uncommitted rows are
        // invisible and the count would be 0 anyway. Had it run to its end, it would be gone too,
        // but with 3 rows.
        EXPECT_TRUE(waitUntilGone(admin, write));
        EXPECT_EQ(temp.value(QStringLiteral("SELECT COUNT(*) FROM w")), QStringLiteral("0"));
    }
}

TEST(DatabaseServiceAbort, CanceledFutureStopsAStatementWaitingForItsReply)
{
    TempDatabase temp;
    TestConnection admin(TestServers::plainMariaDb());
    auto service = connectedService(temp.name());
    const QString sleeper = QStringLiteral("SELECT SLEEP(30)");
    QFuture<void> running = service->runSimpleQuery(sleeper, temp.name(), [](const ResultRow &) {});
    waitUntilRunning(admin, sleeper);
    QElapsedTimer timer;
    timer.start();
    running.cancel();
    running.waitForFinished();
    // One clock, two limits: a second for the caller's future to finish, then five in all for the
    // server to drop a statement that would sleep for thirty.
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(waitUntilGone(admin, sleeper));
    EXPECT_LT(timer.elapsed(), 5000);
    // The next statement goes over a new connection.
    EXPECT_EQ(rowsOf(*service, QStringLiteral("SELECT DATABASE()")), QList<QStringList>{{temp.name()}});
}

TEST(DatabaseServiceAbort, CancelReachesAStatementSentOverAReopenedConnection)
{
    TempDatabase temp;
    TestConnection admin(TestServers::plainMariaDb());
    auto service = connectedService(temp.name());
    // Kills the service's own connection from outside, so the next statement has to go over a new
    // one with another id; a cancel still aimed at the old id would miss it.
    killConnection(admin, rowsOf(*service, QStringLiteral("SELECT CONNECTION_ID()")).value(0).value(0));
    QFuture<QueryResult> running = service->executeQuery(longStatement);
    waitUntilRunning(admin, longStatement);
    EXPECT_TRUE(await(service->cancelRunningQuery()));
    EXPECT_TRUE(await(std::move(running)).error.has_value());
    EXPECT_TRUE(waitUntilGone(admin, longStatement));
}

TEST(DatabaseServiceAbort, CancelOnASilentServerClosesTheStatementsConnection)
{
    // A relay plays the server that goes silent once the statement is sent:
    // no reply, and new connections (the cancel's) are never answered.
    const TestServer server = TestServers::plainMariaDb();
    TroubleRelay relay(server.host, server.port);
    DatabaseService::ConnectionConfig config = plainConfig();
    config.host = QStringLiteral("127.0.0.1");
    config.port = relay.port();
    DatabaseService service;
    ASSERT_EQ(failureText(service.connect(config, QString())).toStdString(), "");
    // Set only after the connect, which has to pass through the relay undisturbed; the text must
    // match part of the statement sent next.
    relay.troubleOn("SLEEP(2)", TroubleRelay::Trouble::silence);
    QFuture<QueryResult> running = service.executeQuery(QStringLiteral("SELECT SLEEP(2)"));
    QFutureWatcher<QueryResult> watcher;
    // The spy is attached before the watcher gets its future, so the signal cannot be missed.
    QSignalSpy finished(&watcher, &QFutureWatcherBase::finished);
    watcher.setFuture(running);
    // A cancel that came before the statement went out would find nothing
    // to stop.
    QTRY_VERIFY(relay.isSilent());

    EXPECT_TRUE(await(service.cancelRunningQuery()));
    // The signal may already have come while the cancel was awaited, and wait() only sees a new
    // one, hence the count first.
    EXPECT_TRUE(finished.count() > 0 || finished.wait(5000));
    EXPECT_EQ(running.result().error,
              QStringLiteral("The server did not take the cancel in time, so the connection was closed; the "
                             "statement may or may not have run."));
}
