/*
 * Drives a DatabaseService into and out of its connected state: a connect with and without a
 * default database, connects that fail, and connects that are stopped while they still wait. The
 * service answers through futures, so a test either awaits the result or turns the outcome into
 * text, where an empty string means success. The tests built on the fixture share one path:
 * `startConnect` leaves a connect pending on a silent port and starts the timer, then the test
 * stops the connect in its own way and checks that this took under a second.
 */
#include "ServiceTestSupport.h"
#include "support/SilentListener.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

using namespace ServiceTest;

TEST(DatabaseServiceConnect, ConnectsRunsAndDisconnects)
{
    DatabaseService service;
    await(service.connect(plainConfig(), QString()));
    EXPECT_EQ(service.currentDatabase(), std::nullopt);
    EXPECT_EQ(rowsOf(service, QStringLiteral("  select 1")), QList<QStringList>{{"1"}});
    await(service.disconnect());
    // A statement on a closed service does not fail its future: the await returns normally and the
    // refusal is read from `result.error`.
    const QueryResult result = await(service.executeQuery(QStringLiteral("SELECT 1")));
    EXPECT_EQ(result.error, QStringLiteral("Not connected to a database."));
}

TEST(DatabaseServiceConnect, DisconnectTwiceOnIdleServiceDoesNothing)
{
    DatabaseService service;
    EXPECT_EQ(failureText(service.disconnect()), QString());
    EXPECT_EQ(failureText(service.disconnect()), QString());
}

TEST(DatabaseServiceConnect, SelectsDefaultDatabaseWithBacktickInName)
{
    TempDatabase temp;
    // The backtick is the character that delimits identifiers, so CREATE and DROP need
    // `quoteIdentifier`, while `connect` and `currentDatabase` deal in the raw name.
    const QString name = temp.name() + QStringLiteral("`x");
    temp.exec(QStringLiteral("CREATE DATABASE %1").arg(quoteIdentifier(name)));
    {
        DatabaseService service;
        await(service.connect(plainConfig(), name));
        EXPECT_EQ(service.currentDatabase(), name);
        EXPECT_EQ(rowsOf(service, QStringLiteral("SELECT DATABASE()")), QList<QStringList>{{name}});
    }
    temp.exec(QStringLiteral("DROP DATABASE %1").arg(quoteIdentifier(name)));
}

TEST(DatabaseServiceConnect, FailingDefaultDatabaseFailsTheConnect)
{
    DatabaseService service;
    const QString failure =
        failureText(service.connect(plainConfig(), QStringLiteral("no_such_database_here")));
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Connection failed: Unknown database")))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains(QStringLiteral("no_such_database_here")));
    // A default database that cannot be selected undoes the whole connect: the service then
    // answers as one that was never connected.
    EXPECT_EQ(await(service.executeQuery(QStringLiteral("SELECT 1"))).error,
              QStringLiteral("Not connected to a database."));
}

TEST(DatabaseServiceConnect, FailurePathsGiveClearErrors)
{
    struct Case {
        const char *name;
        QString host;
        qint64 port;
        // Only the start is compared, because the rest varies: the resolver's own words after the
        // host, or the port that `closedPort` picked.
        QString expectedStart;
    };
    const QList<Case> cases{
        {"port zero", QStringLiteral("127.0.0.1"), 0,
         QStringLiteral("Connection failed: The port 0 is outside the range 1 to 65535.")},
        {"port too large", QStringLiteral("127.0.0.1"), 65536,
         QStringLiteral("Connection failed: The port 65536 is outside the range 1 to 65535.")},
        {"unknown host", QStringLiteral("no-such-host.invalid"), 3306,
         QStringLiteral("Connection failed: Could not resolve host 'no-such-host.invalid': ")},
        {"closed port", QStringLiteral("127.0.0.1"), SilentListener::closedPort(),
         QStringLiteral("Connection failed: Connection refused (is the server running on 127.0.0.1:")},
    };
    for (const Case &c : cases) {
        DatabaseService service;
        DatabaseService::ConnectionConfig config = plainConfig();
        config.host = c.host;
        config.port = c.port;
        const QString failure = failureText(service.connect(config, QString()));
        EXPECT_TRUE(failure.startsWith(c.expectedStart)) << c.name << ": " << failure.toStdString();
    }
}

TEST(DatabaseServiceConnect, WrongPasswordIsRefusedByTheServer)
{
    DatabaseService service;
    DatabaseService::ConnectionConfig config = plainConfig();
    config.password = QStringLiteral("not the password");
    const QString failure = failureText(service.connect(config, QString()));
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Connection failed: Access denied")))
        << failure.toStdString();
}

// A service whose connect waits on a listener that never answers.
class DatabaseServiceSilentConnect : public ::testing::Test
{
protected:
    QFuture<void> startConnect()
    {
        DatabaseService::ConnectionConfig config = plainConfig();
        config.port = listener.port();
        QFuture<void> connecting = service->connect(config, QString());
        // Gives the connect time to reach its wait; the check below then proves it is still
        // pending, since a connect that had already ended would leave nothing to stop.
        QThread::msleep(200);
        EXPECT_FALSE(connecting.isFinished());
        timer.start();
        return connecting;
    }

    // Members are destroyed in reverse order, so the listener outlives the service that is
    // connected to it.
    SilentListener listener;
    std::unique_ptr<DatabaseService> service = std::make_unique<DatabaseService>();
    QElapsedTimer timer;  // from the moment the connect is stopped
};

TEST_F(DatabaseServiceSilentConnect, CancelStopsIt)
{
    QFuture<void> connecting = startConnect();
    connecting.cancel();
    // The service's next operation runs once the connect has given up.
    const QueryResult after = await(service->executeQuery(QStringLiteral("SELECT 1")));
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_EQ(after.error, QStringLiteral("Not connected to a database."));
}

TEST_F(DatabaseServiceSilentConnect, DisconnectStopsIt)
{
    QFuture<void> connecting = startConnect();
    await(service->disconnect());
    EXPECT_LT(timer.elapsed(), 1000);
    // The stopped connect ends as an ordinary failure with the usual prefix, so whoever holds its
    // future still gets an answer.
    EXPECT_TRUE(failureText(connecting).startsWith(QStringLiteral("Connection failed: ")));
}

TEST_F(DatabaseServiceSilentConnect, DestroyingReturnsPromptly)
{
    // Dropping the returned QFuture neither cancels nor waits for the connect, so it is the reset
    // below that has to end it.
    startConnect();
    service.reset();
    EXPECT_LT(timer.elapsed(), 1000);
}
