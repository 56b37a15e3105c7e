#include "ServiceTestSupport.h"

#include <QMutex>

#include <gtest/gtest.h>

using namespace ServiceTest;

namespace {

class DatabaseServiceWrite : public ::testing::Test
{
protected:
    void SetUp() override
    {
        service = connectedService(temp.name());
        rowsOf(*service, QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, email VARCHAR(40) UNIQUE, n INT)"));
        rowsOf(*service, QStringLiteral("INSERT INTO t VALUES (1, 'a@x', 10), (2, 'b@x', 20)"));
        service->setStatementObserver([this](const QString &sql) {
            const QMutexLocker lock(&mutex);
            sent.append(sql);
        });
    }

    WriteResult write(const QString &sql)
    {
        const DatabaseService::WriteBuilder build = [sql](const SQLQuoting &) { return sql.toUtf8(); };
        return await(service->executeWrite(build, temp.name()));
    }

    QStringList sentStatements()
    {
        const QMutexLocker lock(&mutex);
        return sent;
    }

    TempDatabase temp;
    std::unique_ptr<DatabaseService> service;
    QMutex mutex;
    QStringList sent;
};

QString connectionId(DatabaseService &service)
{
    return rowsOf(service, QStringLiteral("SELECT CONNECTION_ID()")).value(0).value(0);
}

}

TEST_F(DatabaseServiceWrite, CountsComeFromTheStatementsOwnReply)
{
    const QString table = qualifiedTableName(temp.name(), u"t");
    struct Case {
        QString sql;
        qint64 affected;
        std::optional<qint64> records;
        std::optional<qint64> duplicates;
    };
    const QList<Case> cases{
        {QStringLiteral("INSERT INTO %1 (id, n) VALUES (3, 1), (4, 1)"), 2, 2, 0},
        // One row: the server sends no info line.
        {QStringLiteral("INSERT INTO %1 (id, n) VALUES (5, 1)"), 1, std::nullopt, std::nullopt},
        // A duplicate left as it was counts nothing.
        {QStringLiteral("INSERT INTO %1 (id, n) VALUES (1, 99), (6, 1) ON DUPLICATE KEY UPDATE id = id"), 1, 2, 0},
        // A changed duplicate counts twice in the affected rows and once as a duplicate.
        {QStringLiteral("INSERT INTO %1 (id, n) VALUES (1, 99), (2, 20), (7, 1)"
                        " ON DUPLICATE KEY UPDATE id = VALUES(id), n = VALUES(n)"),
         3, 3, 1},
    };
    for (const Case &c : cases) {
        const WriteResult result = write(c.sql.arg(table));
        EXPECT_TRUE(result.succeeded()) << result.error.value_or(QString()).toStdString();
        EXPECT_EQ(result.affectedRows, c.affected) << c.sql.toStdString();
        EXPECT_EQ(result.records, c.records) << c.sql.toStdString();
        EXPECT_EQ(result.duplicates, c.duplicates) << c.sql.toStdString();
        EXPECT_EQ(result.warningCount, 0);
    }
    // Each statement went alone: no USE before it, no count after it.
    EXPECT_EQ(sentStatements().size(), cases.size());
    EXPECT_EQ(temp.value(QStringLiteral("SELECT n FROM t WHERE id = 1")), QStringLiteral("99"));
}

TEST_F(DatabaseServiceWrite, WarningsOfAForgivingSessionAreRead)
{
    rowsOf(*service, QStringLiteral("SET SESSION sql_mode = ''"));
    const WriteResult result = write(QStringLiteral("INSERT INTO %1 (id, n) VALUES (8, 'abc'), (9, 99999999999)")
                                         .arg(qualifiedTableName(temp.name(), u"t")));
    EXPECT_TRUE(result.succeeded()) << result.error.value_or(QString()).toStdString();
    EXPECT_EQ(result.affectedRows, 2);
    EXPECT_EQ(result.warningCount, 2);
    ASSERT_EQ(result.warnings.size(), 2);
    EXPECT_EQ(result.warnings[0].level, QStringLiteral("Warning"));
    EXPECT_EQ(result.warnings[0].code, 1366u);
    EXPECT_TRUE(result.warnings[0].message.startsWith(QStringLiteral("Incorrect integer value: 'abc'")))
        << result.warnings[0].message.toStdString();
    EXPECT_EQ(result.warnings[1].code, 1264u);
    EXPECT_EQ(sentStatements().last(), QStringLiteral("SHOW WARNINGS LIMIT 10"));
}

TEST_F(DatabaseServiceWrite, RefusedStatementCarriesTheServersText)
{
    const WriteResult result =
        write(QStringLiteral("INSERT INTO %1 (id) VALUES (1)").arg(qualifiedTableName(temp.name(), u"t")));
    EXPECT_EQ(result.failure, WriteResult::Failure::rejected);
    EXPECT_EQ(result.errorCode, 1062u);
    EXPECT_EQ(result.error, QStringLiteral("Duplicate entry '1' for key 'PRIMARY'"));
    EXPECT_FALSE(result.mayHaveRun());
}

TEST_F(DatabaseServiceWrite, SequenceStopsAtItsFirstFailure)
{
    // All four are queued before the first reply; the one after the failure
    // is never sent, and a write outside the sequence goes on.
    const QString table = qualifiedTableName(temp.name(), u"t");
    const auto sequence = std::make_shared<DatabaseService::WriteSequence>();
    const auto queue = [&](const QString &sql, std::shared_ptr<DatabaseService::WriteSequence> of) {
        const DatabaseService::WriteBuilder build = [sql](const SQLQuoting &) { return sql.toUtf8(); };
        return service->executeWrite(build, temp.name(), std::move(of));
    };
    QFuture<WriteResult> first = queue(QStringLiteral("INSERT INTO %1 (id) VALUES (50)").arg(table), sequence);
    QFuture<WriteResult> failing = queue(QStringLiteral("INSERT INTO %1 (id) VALUES (51), (1)").arg(table), sequence);
    QFuture<WriteResult> after = queue(QStringLiteral("INSERT INTO %1 (id) VALUES (52)").arg(table), sequence);
    QFuture<WriteResult> outside = queue(QStringLiteral("INSERT INTO %1 (id) VALUES (53)").arg(table), nullptr);
    EXPECT_TRUE(await(first).succeeded());
    EXPECT_EQ(await(failing).failure, WriteResult::Failure::rejected);
    const WriteResult skipped = await(after);
    EXPECT_EQ(skipped.failure, WriteResult::Failure::notSent);
    EXPECT_FALSE(skipped.mayHaveRun());
    EXPECT_TRUE(await(outside).succeeded());
    EXPECT_TRUE(sequence->failed);
    EXPECT_TRUE(sentStatements().filter(QStringLiteral("VALUES (52)")).isEmpty());
    EXPECT_EQ(temp.value(QStringLiteral("SELECT GROUP_CONCAT(id ORDER BY id) FROM t WHERE id >= 50")),
              QStringLiteral("50,53"));
}

TEST_F(DatabaseServiceWrite, LeavesTheCurrentDatabaseAlone)
{
    TempDatabase other;
    other.exec(QStringLiteral("CREATE TABLE o (v INT)"));
    const DatabaseService::WriteBuilder build = [&](const SQLQuoting &) {
        return QStringLiteral("INSERT INTO %1 VALUES (1)").arg(qualifiedTableName(other.name(), u"o")).toUtf8();
    };
    const WriteResult result = await(service->executeWrite(build, other.name()));
    EXPECT_TRUE(result.succeeded()) << result.error.value_or(QString()).toStdString();
    EXPECT_EQ(rowsOf(*service, QStringLiteral("SELECT DATABASE()")).value(0).value(0), temp.name());
    EXPECT_EQ(other.value(QStringLiteral("SELECT COUNT(*) FROM o")), QStringLiteral("1"));
}

TEST_F(DatabaseServiceWrite, ClosedConnectionIsFoundBeforeSendingAndTheStatementGoesOnce)
{
    TestConnection admin(TestServers::plainMariaDb());
    killConnection(admin, connectionId(*service));
    const WriteResult result =
        write(QStringLiteral("INSERT INTO %1 (id) VALUES (30)").arg(qualifiedTableName(temp.name(), u"t")));
    EXPECT_TRUE(result.succeeded()) << result.error.value_or(QString()).toStdString();
    EXPECT_EQ(result.affectedRows, 1);
    EXPECT_EQ(temp.value(QStringLiteral("SELECT COUNT(*) FROM t WHERE id = 30")), QStringLiteral("1"));
}

TEST_F(DatabaseServiceWrite, ConnectionLostAfterSendingIsReportedAndNotSentAgain)
{
    TestConnection admin(TestServers::plainMariaDb());
    ASSERT_TRUE(admin.selectDatabase(temp.name()));
    const QString id = connectionId(*service);
    ASSERT_TRUE(admin.exec(QStringLiteral("LOCK TABLES t WRITE"))) << admin.error().toStdString();
    const DatabaseService::WriteBuilder build = [&](const SQLQuoting &) {
        return QStringLiteral("INSERT INTO %1 (id) VALUES (40), (41)").arg(qualifiedTableName(temp.name(), u"t")).toUtf8();
    };
    QFuture<WriteResult> pending = service->executeWrite(build, temp.name());
    EXPECT_TRUE(waitForProcess(admin, QStringLiteral("ID = %1 AND STATE LIKE 'Waiting for table%'").arg(id)));
    killConnection(admin, id);
    const WriteResult result = await(pending);
    ASSERT_TRUE(admin.exec(QStringLiteral("UNLOCK TABLES")));
    EXPECT_EQ(result.failure, WriteResult::Failure::connectionLost);
    EXPECT_TRUE(result.mayHaveRun());
    EXPECT_EQ(sentStatements().filter(QStringLiteral("VALUES (40)")).size(), 1);
    EXPECT_EQ(temp.value(QStringLiteral("SELECT COUNT(*) FROM t WHERE id >= 40")), QStringLiteral("0"));
}
