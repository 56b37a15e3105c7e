#include "ServiceTestSupport.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

using namespace ServiceTest;

namespace {

const QString longStatement = QStringLiteral("SELECT SLEEP(10) FROM seq_1_to_2");

}

TEST(DatabaseServiceCancel, FirstCancelEndsALongStatementWithinASecond)
{
    TempDatabase temp;
    TestConnection admin(TestServers::plainMariaDb());
    auto service = connectedService(temp.name());
    QFuture<QueryResult> running = service->executeQuery(longStatement);
    waitUntilRunning(admin, longStatement);
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(await(service->cancelRunningQuery()));
    const QueryResult result = await(std::move(running));
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(result.error.has_value());
    // The connection stays usable.
    EXPECT_EQ(rowsOf(*service, QStringLiteral("SELECT 7")), QList<QStringList>{{"7"}});
}

TEST(DatabaseServiceCancel, CancelWithNothingRunningKillsNothing)
{
    auto service = connectedService();
    EXPECT_FALSE(await(service->cancelRunningQuery()));
    rowsOf(*service, QStringLiteral("SELECT 1"));
    EXPECT_FALSE(await(service->cancelRunningQuery()));
    EXPECT_EQ(rowsOf(*service, QStringLiteral("SELECT SLEEP(0.2), 5")), (QList<QStringList>{{"0", "5"}}));
}

TEST(DatabaseServiceCancel, CancelAfterDisconnectReturnsFalse)
{
    DatabaseService service;
    EXPECT_FALSE(await(service.cancelRunningQuery()));
}

TEST(DatabaseServiceCancel, DisconnectDuringAStatementAbortsIt)
{
    TempDatabase temp;
    TestConnection admin(TestServers::plainMariaDb());
    auto service = connectedService(temp.name());
    QFuture<QueryResult> running = service->executeQuery(longStatement);
    waitUntilRunning(admin, longStatement);
    QElapsedTimer timer;
    timer.start();
    await(service->disconnect());
    const QueryResult result = await(std::move(running));
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(result.error.has_value());
    EXPECT_EQ(await(service->executeQuery(QStringLiteral("SELECT 1"))).error,
              QStringLiteral("Not connected to a database."));
}

TEST(DatabaseServiceCancel, DestroyingDuringAStatementReturnsPromptly)
{
    TempDatabase temp;
    TestConnection admin(TestServers::plainMariaDb());
    auto service = connectedService(temp.name());
    QFuture<QueryResult> running = service->executeQuery(longStatement);
    waitUntilRunning(admin, longStatement);
    QElapsedTimer timer;
    timer.start();
    service.reset();
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(running.isFinished());
}
