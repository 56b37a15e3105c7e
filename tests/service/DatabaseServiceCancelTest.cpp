#include "ServiceTestSupport.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace ServiceTest;

namespace {

const QString longStatement = QStringLiteral("SELECT SLEEP(10) FROM seq_1_to_2");

// A service in the middle of a ten-second statement (two rows of five).
class DatabaseServiceCancel : public ::testing::Test
{
protected:
    QFuture<QueryResult> startLongStatement()
    {
        service = connectedService(temp.name());
        QFuture<QueryResult> running = service->executeQuery(longStatement);
        TestConnection admin(TestServers::plainMariaDb());
        waitUntilRunning(admin, longStatement);
        timer.start();
        return running;
    }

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
    EXPECT_EQ(await(service->executeQuery(QStringLiteral("SELECT 1"))).error,
              QStringLiteral("Not connected to a database."));
}

TEST_F(DatabaseServiceCancel, DestroyingDuringAStatementReturnsPromptly)
{
    QFuture<QueryResult> running = startLongStatement();
    service.reset();
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(running.isFinished());
}
