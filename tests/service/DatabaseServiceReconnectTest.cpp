#include "ServiceTestSupport.h"


#include <gtest/gtest.h>

using namespace ServiceTest;

namespace {

QString connectionId(DatabaseService &service)
{
    return rowsOf(service, QStringLiteral("SELECT CONNECTION_ID()")).value(0).value(0);
}

}

TEST(DatabaseServiceReconnect, ReadAfterKilledConnectionReconnectsOnceAndRetries)
{
    TempDatabase temp;
    TestConnection admin(TestServers::plainMariaDb());
    auto service = connectedService(temp.name());
    const QString before = connectionId(*service);
    killConnection(admin, before);

    LogCapture log;
    RowCollector collector;
    await(service->runSimpleQuery(QStringLiteral("SELECT CONNECTION_ID(), DATABASE()"), temp.name(),
                                  [&](const ResultRow &row) { collector.append(row); }));
    ASSERT_EQ(collector.rows.rowCount(), 1);
    EXPECT_NE(collector.rows.cell(0, 0), before);
    EXPECT_EQ(collector.rows.cell(0, 1), temp.name());
    EXPECT_EQ(log.count(QStringLiteral("Reconnecting after stale MySQL session while executing query")), 1);
    EXPECT_EQ(log.count(QStringLiteral("reconnect=yes")), 1) << log.messages().join('\n').toStdString();
}

TEST(DatabaseServiceReconnect, ExecuteQueryReopensAClosedConnectionFirst)
{
    TempDatabase temp;
    TestConnection admin(TestServers::plainMariaDb());
    auto service = connectedService(temp.name());
    const QString before = connectionId(*service);
    killConnection(admin, before);
    const QueryResult result = await(service->executeQuery(QStringLiteral("SELECT DATABASE()")));
    EXPECT_FALSE(result.error.has_value()) << result.error.value_or(QString()).toStdString();
    EXPECT_EQ(result.rows.row(0), QStringList{temp.name()});
    EXPECT_NE(connectionId(*service), before);
}

TEST(DatabaseServiceReconnect, WriteWhoseConnectionDiedAfterSendingIsNotSentAgain)
{
    TempDatabase temp;
    TestConnection admin(TestServers::plainMariaDb());
    auto service = connectedService(temp.name());
    // A table without transactions keeps the row written before the kill.
    rowsOf(*service, QStringLiteral("CREATE TABLE w (v INT) ENGINE=MEMORY"));
    const QString id = connectionId(*service);

    LogCapture log;
    QFuture<void> insert = service->runSimpleQuery(
        QStringLiteral("INSERT INTO w SELECT IF(seq = 1, 1, SLEEP(5)) FROM seq_1_to_2"), temp.name(),
        [](const ResultRow &) {});
    // Killed once the first row is in and the statement sleeps over the second.
    EXPECT_TRUE(waitForProcess(admin, QStringLiteral("ID = %1 AND STATE = 'User sleep'").arg(id)));
    killConnection(admin, id);
    const QString failure = failureText(insert);
    EXPECT_EQ(failure, QStringLiteral("MySQL error: Connection closed."));
    EXPECT_EQ(log.count(QStringLiteral("Reconnecting")), 0);
    EXPECT_EQ(temp.value(QStringLiteral("SELECT COUNT(*) FROM w")), QStringLiteral("1"));
}
