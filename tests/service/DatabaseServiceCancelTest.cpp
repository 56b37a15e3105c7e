#include "ServiceTestSupport.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

using namespace ServiceTest;

namespace {

const QString longStatement = QStringLiteral("SELECT SLEEP(10) FROM seq_1_to_2");

// Waits until the server runs the statement on some connection.
void waitUntilRunning(DatabaseService &admin, const QString &sql)
{
    for (int i = 0; i < 200; ++i) {
        const auto rows = rowsOf(admin, QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE INFO = '%1'").arg(sql));
        if (rows.value(0).value(0) != QStringLiteral("0"))
            return;
        QThread::msleep(10);
    }
    ADD_FAILURE() << "statement never started";
}

}

TEST(DatabaseServiceCancel, FirstCancelEndsALongStatementWithinASecond)
{
    TempDatabase temp;
    auto service = connectedService(temp.name());
    QFuture<QueryResult> running = service->executeQuery(longStatement);
    waitUntilRunning(temp.admin(), longStatement);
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
    auto service = connectedService(temp.name());
    QFuture<QueryResult> running = service->executeQuery(longStatement);
    waitUntilRunning(temp.admin(), longStatement);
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
    auto service = connectedService(temp.name());
    QFuture<QueryResult> running = service->executeQuery(longStatement);
    waitUntilRunning(temp.admin(), longStatement);
    QElapsedTimer timer;
    timer.start();
    service.reset();
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(running.isFinished());
}
