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
    EXPECT_EQ(failure, QStringLiteral(
        "MySQL error: The connection was lost; the statement may or may not have run."));
    EXPECT_EQ(log.count(QStringLiteral("Reconnecting")), 0);
    EXPECT_EQ(temp.value(QStringLiteral("SELECT COUNT(*) FROM w")), QStringLiteral("1"));
}

TEST(DatabaseServiceReconnect, UserReadThatWritesIsNeverSentTwice)
{
    TempDatabase temp;
    // A MEMORY table keeps the function's row when its statement is killed.
    temp.exec(QStringLiteral(
        "CREATE TABLE w (v INT) ENGINE=MEMORY;"
        "CREATE FUNCTION f() RETURNS INT MODIFIES SQL DATA "
        "BEGIN INSERT INTO w VALUES (1); DO SLEEP(5); RETURN 1; END"));
    TestConnection admin(TestServers::plainMariaDb());
    auto service = connectedService(temp.name());
    const QString id = connectionId(*service);

    LogCapture log;
    QFuture<QueryResult> running = service->executeQuery(QStringLiteral("SELECT f()"));
    ASSERT_TRUE(waitForProcess(admin, QStringLiteral("ID = %1 AND STATE = 'User sleep'").arg(id)));
    killConnection(admin, id);
    const QueryResult result = await(std::move(running));
    EXPECT_EQ(result.error, QStringLiteral(
        "MySQL error: The connection was lost; the statement may or may not have run."));
    EXPECT_EQ(log.count(QStringLiteral("Reconnecting")), 0);
    EXPECT_EQ(temp.value(QStringLiteral("SELECT COUNT(*) FROM w")), QStringLiteral("1"));
    // The next statement goes over a new connection.
    EXPECT_EQ(rowsOf(*service, QStringLiteral("SELECT COUNT(*) FROM w")), QList<QStringList>{{"1"}});
}

TEST(DatabaseServiceReconnect, LostSessionStateFailsTheNextStatementOnce)
{
    const QString transactionLost =
        QStringLiteral("The connection was lost; the open transaction was rolled back by the server.");
    const QString sessionLost = QStringLiteral(
        "The connection was lost; the session's locks, temporary tables and variables were reset by "
        "the server.");
    const QList<std::pair<QStringList, QString>> cases{
        {{QStringLiteral("START TRANSACTION"), QStringLiteral("UPDATE t SET v = 2")}, transactionLost},
        {{QStringLiteral("SET autocommit = 0"), QStringLiteral("UPDATE t SET v = 2")}, transactionLost},
        {{QStringLiteral("SET autocommit = 0")}, sessionLost},
        {{QStringLiteral("LOCK TABLES t WRITE")}, sessionLost},
        {{QStringLiteral("CREATE TEMPORARY TABLE tt (a INT)")}, sessionLost},
        {{QStringLiteral("SET @kept = 1")}, sessionLost},
    };
    TempDatabase temp;
    temp.exec(QStringLiteral("CREATE TABLE t (v INT) ENGINE=InnoDB; INSERT INTO t VALUES (1)"));
    TestConnection admin(TestServers::plainMariaDb());
    for (const auto &[statements, expected] : cases) {
        SCOPED_TRACE(statements.join(QStringLiteral("; ")).toStdString());
        auto service = connectedService(temp.name());
        for (const QString &statement : statements)
            rowsOf(*service, statement);
        killConnection(admin, connectionId(*service));

        LogCapture log;
        const QueryResult commit = await(service->executeQuery(QStringLiteral("COMMIT")));
        EXPECT_EQ(commit.error, expected);
        EXPECT_EQ(log.count(QStringLiteral("reconnect=yes")), 0);
        EXPECT_EQ(temp.value(QStringLiteral("SELECT v FROM t")), QStringLiteral("1"));
        // Reported once; the statement after it reconnects.
        EXPECT_EQ(rowsOf(*service, QStringLiteral("SELECT v FROM t")), QList<QStringList>{{"1"}});
    }
}

TEST(DatabaseServiceReconnect, SessionWithoutStateReconnectsSilently)
{
    TempDatabase temp;
    temp.exec(QStringLiteral("CREATE TABLE t (v INT) ENGINE=InnoDB; INSERT INTO t VALUES (1)"));
    TestConnection admin(TestServers::plainMariaDb());
    auto service = connectedService(temp.name());
    rowsOf(*service, QStringLiteral("START TRANSACTION"));
    rowsOf(*service, QStringLiteral("COMMIT"));
    killConnection(admin, connectionId(*service));
    EXPECT_EQ(rowsOf(*service, QStringLiteral("SELECT v FROM t")), QList<QStringList>{{"1"}});
}
