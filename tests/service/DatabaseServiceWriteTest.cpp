/*
 * Checks how the service sends writes and what it reports about them: counts, warnings, the
 * server's errors, and whether a failed write may still have run. The fixture gives each test a
 * small table and an observer that records the statements the service sends, so tests can prove
 * that a write went once, alone or not at all. Text writes go through executeWrite and bulk writes
 * through executeBulkWrite, and the bulk tests repeat the text cases to show that both behave
 * alike. Outcomes are read back through the temporary database helper or a separate admin
 * connection.
 */
#include "ServiceTestSupport.h"

#include <QMutex>

#include <gtest/gtest.h>

using namespace ServiceTest;

namespace {

class DatabaseServiceWrite : public ::testing::Test
{
protected:
    // The table starts with ids 1 and 2, which later tests use to provoke duplicates. The observer
    // is set last, so these setup statements are not in the record.
    void SetUp() override
    {
        service = connectedService(temp.name());
        rowsOf(*service, QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, email VARCHAR(40) UNIQUE, n INT)"));
        rowsOf(*service, QStringLiteral("INSERT INTO t VALUES (1, 'a@x', 10), (2, 'b@x', 20)"));
        service->setStatementObserver([this](const QString &sql) {
            // The service may call the observer from another thread while the test reads the list,
            // so both sides take the mutex.
            const QMutexLocker lock(&mutex);
            sent.append(sql);
        });
    }

    // Sends one finished text and waits for its result. The quoting argument goes unused because
    // the callers have already put in the quoted table name.
    WriteResult write(const QString &sql)
    {
        const DatabaseService::WriteBuilder build = [sql](const SQLQuoting &) { return sql.toUtf8(); };
        return await(service->executeWrite(build, temp.name()));
    }

    // Returns a copy made under the lock, so the caller can go through it while the service goes
    // on sending.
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

// What a successful write's reply should say.
struct Counts {
    qint64 affected;
    std::optional<qint64> records;
    std::optional<qint64> duplicates;
};

// Also requires zero warnings, so it suits only writes whose values all fit their columns.
void expectCounts(const WriteResult &result, const Counts &counts, const QString &sql)
{
    EXPECT_TRUE(result.succeeded()) << result.error.value_or(QString()).toStdString();
    EXPECT_EQ(result.affectedRows, counts.affected) << sql.toStdString();
    EXPECT_EQ(result.records, counts.records) << sql.toStdString();
    EXPECT_EQ(result.duplicates, counts.duplicates) << sql.toStdString();
    EXPECT_EQ(result.warningCount, 0) << sql.toStdString();
}

}

// The server words its info line in the session's message language; the
// counts read the same in any.
TEST_F(DatabaseServiceWrite, CountsComeFromTheStatementsOwnReplyInAnyLanguage)
{
    const QString table = qualifiedTableName(temp.name(), u"t");
    struct Case {
        QString sql;
        Counts counts;
    };
    // In the third case row 1 is left as it was (0) and row 6 is new (1), so 1 row is affected out
    // of 2 records. In the fourth, row 1 changes n from 10 to 99 (2), row 2 already holds 20 (0)
    // and row 7 is new (1), which makes 3 affected, 3 records and 1 duplicate.
    const QList<Case> cases{
        {QStringLiteral("INSERT INTO %1 (id, n) VALUES (3, 1), (4, 1)"), {2, 2, 0}},
        // One row: the server sends no info line.
        {QStringLiteral("INSERT INTO %1 (id, n) VALUES (5, 1)"), {1, std::nullopt, std::nullopt}},
        // A duplicate left as it was counts nothing.
        {QStringLiteral("INSERT INTO %1 (id, n) VALUES (1, 99), (6, 1) ON DUPLICATE KEY UPDATE id = id"), {1, 2, 0}},
        // A changed duplicate counts twice in the affected rows and once as a duplicate.
        {QStringLiteral("INSERT INTO %1 (id, n) VALUES (1, 99), (2, 20), (7, 1)"
                        " ON DUPLICATE KEY UPDATE id = VALUES(id), n = VALUES(n)"),
         {3, 3, 1}},
    };
    for (const char *language : {"en_US", "de_DE"}) {
        SCOPED_TRACE(language);
        rowsOf(*service, QStringLiteral("SET lc_messages = '%1'").arg(QLatin1String(language)));
        // Undoes the previous language's round: the added rows go, and n is 10 and 20 again.
        // Without this the inserts would meet their own earlier rows and give other counts.
        temp.exec(QStringLiteral("DELETE FROM t WHERE id > 2; UPDATE t SET n = id * 10"));
        // Taken after SET lc_messages, which goes through the same service, so that only the
        // writes are counted.
        const qsizetype sentBefore = sentStatements().size();
        for (const Case &c : cases) {
            expectCounts(write(c.sql.arg(table)), c.counts, c.sql);
        }
        // Each statement went alone: no USE before it, no count after it.
        EXPECT_EQ(sentStatements().size() - sentBefore, cases.size());
        // Only the last case stores 99; the third offers it too but keeps the old row.
        EXPECT_EQ(temp.value(QStringLiteral("SELECT n FROM t WHERE id = 1")), QStringLiteral("99"));
    }
}

TEST_F(DatabaseServiceWrite, WarningsOfAForgivingSessionAreRead)
{
    // An empty mode turns strict checking off, so the server stores an adjusted value with a
    // warning where it would otherwise refuse the statement.
    rowsOf(*service, QStringLiteral("SET SESSION sql_mode = ''"));
    const WriteResult result = write(QStringLiteral("INSERT INTO %1 (id, n) VALUES (8, 'abc'), (9, 99999999999)")
                                         .arg(qualifiedTableName(temp.name(), u"t")));
    EXPECT_TRUE(result.succeeded()) << result.error.value_or(QString()).toStdString();
    EXPECT_EQ(result.affectedRows, 2);
    // One warning for each row: 'abc' is no number (1366), and 99999999999 is above the INT limit
    // of 2147483647 (1264).
    EXPECT_EQ(result.warningCount, 2);
    ASSERT_EQ(result.warnings.size(), 2);
    EXPECT_EQ(result.warnings[0].level, QStringLiteral("Warning"));
    EXPECT_EQ(result.warnings[0].code, 1366u);
    EXPECT_TRUE(result.warnings[0].message.startsWith(QStringLiteral("Incorrect integer value: 'abc'")))
        << result.warnings[0].message.toStdString();
    EXPECT_EQ(result.warnings[1].code, 1264u);
    // The reply to a write carries only the number of warnings, so their texts take one more
    // statement on the same connection.
    EXPECT_EQ(sentStatements().last(), QStringLiteral("SHOW WARNINGS LIMIT 10"));
}

TEST_F(DatabaseServiceWrite, RefusedStatementCarriesTheServersText)
{
    const WriteResult result =
        write(QStringLiteral("INSERT INTO %1 (id) VALUES (1)").arg(qualifiedTableName(temp.name(), u"t")));
    EXPECT_EQ(result.failure, WriteResult::Failure::rejected);
    EXPECT_EQ(result.errorCode, 1062u);
    EXPECT_EQ(result.error, QStringLiteral("MySQL error: Duplicate entry '1' for key 'PRIMARY'"));
    // The server answered with a refusal, so it is certain that nothing was stored and the write
    // could be tried again.
    EXPECT_FALSE(result.mayHaveRun());
}

TEST_F(DatabaseServiceWrite, SequenceStopsAtItsFirstFailure)
{
    // All four are queued before the first reply; the one after the failure
    // is never sent, and a write outside the sequence goes on.
    const QString table = qualifiedTableName(temp.name(), u"t");
    // The shared object is what ties the writes together: a failure marks it, and later writes
    // holding it are dropped before they are sent.
    const auto sequence = std::make_shared<DatabaseService::WriteSequence>();
    const auto queue = [&](const QString &sql, std::shared_ptr<DatabaseService::WriteSequence> of) {
        // The text is captured by value because the builder may run after this lambda has returned
        // and its argument is gone.
        const DatabaseService::WriteBuilder build = [sql](const SQLQuoting &) { return sql.toUtf8(); };
        return service->executeWrite(build, temp.name(), std::move(of));
    };
    QFuture<WriteResult> first = queue(QStringLiteral("INSERT INTO %1 (id) VALUES (50)").arg(table), sequence);
    // Id 1 exists already, so the whole statement fails and InnoDB takes back 51 as well. That
    // leaves only 50 and 53 at the end.
    QFuture<WriteResult> failing = queue(QStringLiteral("INSERT INTO %1 (id) VALUES (51), (1)").arg(table), sequence);
    QFuture<WriteResult> after = queue(QStringLiteral("INSERT INTO %1 (id) VALUES (52)").arg(table), sequence);
    QFuture<WriteResult> outside = queue(QStringLiteral("INSERT INTO %1 (id) VALUES (53)").arg(table), nullptr);
    EXPECT_TRUE(await(first).succeeded());
    EXPECT_EQ(await(failing).failure, WriteResult::Failure::rejected);
    const WriteResult skipped = await(after);
    // Differs from rejected: the server never saw this statement, so it cannot have run.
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
    // Capturing by reference works here because the result is awaited while other is still in
    // scope.
    const DatabaseService::WriteBuilder build = [&](const SQLQuoting &) {
        return QStringLiteral("INSERT INTO %1 VALUES (1)").arg(qualifiedTableName(other.name(), u"o")).toUtf8();
    };
    const WriteResult result = await(service->executeWrite(build, other.name()));
    EXPECT_TRUE(result.succeeded()) << result.error.value_or(QString()).toStdString();
    // The write reached the other database through its qualified table name, so the session must
    // still be in the one it was connected to.
    EXPECT_EQ(rowsOf(*service, QStringLiteral("SELECT DATABASE()")).value(0).value(0), temp.name());
    EXPECT_EQ(other.value(QStringLiteral("SELECT COUNT(*) FROM o")), QStringLiteral("1"));
}

TEST_F(DatabaseServiceWrite, ClosedConnectionIsFoundBeforeSendingAndTheStatementGoesOnce)
{
    TestConnection admin(TestServers::plainMariaDb());
    // The kill comes before the write, so the service has sent nothing yet and can reconnect
    // without the risk of running the statement twice.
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
    // LOCK TABLES below names t without its database, so the admin session has to be in the right
    // one.
    ASSERT_TRUE(admin.selectDatabase(temp.name()));
    const QString id = connectionId(*service);
    // While another session holds this lock, the insert waits inside the server: sent, but without
    // a reply. That is the state in which the connection has to be lost.
    ASSERT_TRUE(admin.exec(QStringLiteral("LOCK TABLES t WRITE"))) << admin.error().toStdString();
    const DatabaseService::WriteBuilder build = [&](const SQLQuoting &) {
        return QStringLiteral("INSERT INTO %1 (id) VALUES (40), (41)").arg(qualifiedTableName(temp.name(), u"t")).toUtf8();
    };
    QFuture<WriteResult> pending = service->executeWrite(build, temp.name());
    // Killing before the statement shows up as waiting would test the other case, a connection
    // found dead before sending.
    EXPECT_TRUE(waitForProcess(admin, QStringLiteral("ID = %1 AND STATE LIKE 'Waiting for table%'").arg(id)));
    killConnection(admin, id);
    const WriteResult result = await(pending);
    // Must come before the count below, which reads t from another session and would wait for the
    // lock.
    ASSERT_TRUE(admin.exec(QStringLiteral("UNLOCK TABLES")));
    EXPECT_EQ(result.failure, WriteResult::Failure::connectionLost);
    // The client cannot know whether the server finished before the connection broke, so it has to
    // answer yes, even though the count here turns out to be 0.
    EXPECT_TRUE(result.mayHaveRun());
    EXPECT_EQ(sentStatements().filter(QStringLiteral("VALUES (40)")).size(), 1);
    EXPECT_EQ(temp.value(QStringLiteral("SELECT COUNT(*) FROM t WHERE id >= 40")), QStringLiteral("0"));
}

namespace {

// Rows of values for a bulk write; std::nullopt is NULL.
using Values = QList<QList<std::optional<QByteArray>>>;

// Takes the column count from the first row and appends the values one after another with no mark
// between rows, so each row must be as long as the first. No rows at all give 0 columns.
BulkRows bulkRows(const Values &values)
{
    BulkRows rows(values.isEmpty() ? 0 : int(values.first().size()));
    for (const auto &row : values) {
        for (const std::optional<QByteArray> &value : row) {
            if (value)
                rows.appendValue(*value);
            else
                rows.appendNull();
        }
    }
    return rows;
}

// Reuses the table, observer and helpers of the text tests, so the two kinds of write can be held
// to the same results.
class DatabaseServiceBulkWrite : public DatabaseServiceWrite {
protected:
    QFuture<WriteResult> queueBulk(const QString &sql, const Values &values,
                                   std::shared_ptr<DatabaseService::WriteSequence> sequence = {})
    {
        const QByteArray statement = sql.arg(qualifiedTableName(temp.name(), u"t")).toUtf8();
        // The rows are made by a callback that may run after this method has returned, so it holds
        // its own copy of the values.
        return service->executeBulkWrite(statement, [values] { return bulkRows(values); }, temp.name(),
                                         std::move(sequence));
    }
    WriteResult bulk(const QString &sql, const Values &values) { return await(queueBulk(sql, values)); }
};

}

TEST_F(DatabaseServiceBulkWrite, RowsGoApartFromTheTextAndCountAsInATextStatement)
{
    ASSERT_TRUE(service->offersBulkWrites());
    struct Case {
        QString sql;
        Values values;
        Counts counts;
    };
    // The values hold quotes, a comment mark, a NUL and a backslash, which would break or change a
    // statement if they were pasted into its text. The length 8 is given because a QByteArray made
    // from a plain literal would stop at the NUL.
    const QList<Case> cases{
        {QStringLiteral("INSERT INTO %1 (id, email, n) VALUES (?, ?, ?)"),
         {{"3", "q', (select 1)) -- ", "1"}, {"4", QByteArray("nul\0byte", 8), std::nullopt}}, {2, 2, 0}},
        {QStringLiteral("INSERT INTO %1 (id, email) VALUES (?, ?)"), {{"5", "\\'"}}, {1, std::nullopt, std::nullopt}},
        {QStringLiteral("INSERT INTO %1 (id, n) VALUES (?, ?) ON DUPLICATE KEY UPDATE id = id"),
         {{"1", "99"}, {"6", "1"}}, {1, 2, 0}},
        {QStringLiteral("INSERT INTO %1 (id, n) VALUES (?, ?) ON DUPLICATE KEY UPDATE id = VALUES(id), n = VALUES(n)"),
         {{"1", "99"}, {"2", "20"}, {"7", "1"}}, {3, 3, 1}},
    };
    for (const Case &c : cases) {
        expectCounts(bulk(c.sql, c.values), c.counts, c.sql);
    }
    // Four writes give four statements, however many rows each one carries.
    EXPECT_EQ(sentStatements().size(), cases.size());
    // HEX shows the stored bytes exactly: 614078 is the untouched a@x, the 00 in row 4 is the NUL,
    // and 5C27 is the backslash and quote. Row 5 was given no n, so that column is NULL there.
    EXPECT_EQ(temp.rows(QStringLiteral("SELECT id, HEX(email), n IS NULL FROM t WHERE id IN (1, 3, 4, 5) ORDER BY id")),
              (QList<QStringList>{{"1", "614078", "0"},
                                  {"3", QString::fromLatin1(QByteArray("q', (select 1)) -- ").toHex().toUpper()), "0"},
                                  {"4", "6E756C0062797465", "1"},
                                  {"5", "5C27", "1"}}));
    EXPECT_EQ(temp.value(QStringLiteral("SELECT n FROM t WHERE id = 1")), QStringLiteral("99"));
}

TEST_F(DatabaseServiceBulkWrite, ValuesConvertAsLiteralsDo)
{
    // Strict mode: a bad value fails the whole statement, which InnoDB undoes.
    WriteResult result = bulk(QStringLiteral("INSERT INTO %1 (id, n) VALUES (?, ?)"), {{"60", "1"}, {"61", "abc"}});
    EXPECT_EQ(result.failure, WriteResult::Failure::rejected);
    EXPECT_TRUE(result.error.value_or(QString()).startsWith(QStringLiteral("MySQL error: Incorrect integer value: 'abc'")))
        << result.error.value_or(QString()).toStdString();
    EXPECT_EQ(temp.value(QStringLiteral("SELECT COUNT(*) FROM t WHERE id >= 60")), QStringLiteral("0"));
    // Row 62 would be fine alone, but it shares its statement with the duplicate 1, and the error
    // is the one a text insert gets.
    result = bulk(QStringLiteral("INSERT INTO %1 (id) VALUES (?)"), {{"62"}, {"1"}});
    EXPECT_EQ(result.errorCode, 1062u);
    EXPECT_EQ(result.error, QStringLiteral("MySQL error: Duplicate entry '1' for key 'PRIMARY'"));

    // A forgiving session stores what it can and says so in warnings, with
    // the row numbers a text statement gets.
    rowsOf(*service, QStringLiteral("SET SESSION sql_mode = ''"));
    result = bulk(QStringLiteral("INSERT INTO %1 (id, n) VALUES (?, ?)"), {{"63", "abc"}, {"64", "99999999999"}});
    EXPECT_TRUE(result.succeeded()) << result.error.value_or(QString()).toStdString();
    EXPECT_EQ(result.warningCount, 2);
    ASSERT_EQ(result.warnings.size(), 2);
    EXPECT_TRUE(result.warnings[0].message.endsWith(QStringLiteral("at row 1"))) << result.warnings[0].message.toStdString();
    EXPECT_EQ(result.warnings[1].message, QStringLiteral("Out of range value for column 'n' at row 2"));
    // What the forgiving session made of the values: 'abc' became 0 and 99999999999 was cut to the
    // largest INT.
    EXPECT_EQ(temp.value(QStringLiteral("SELECT GROUP_CONCAT(n ORDER BY id) FROM t WHERE id >= 60")),
              QStringLiteral("0,2147483647"));
}

TEST_F(DatabaseServiceBulkWrite, SequenceAndLostConnectionsBehaveAsForText)
{
    // A dead connection found before sending: reopened, and the rows go once.
    TestConnection admin(TestServers::plainMariaDb());
    ASSERT_TRUE(admin.selectDatabase(temp.name()));
    killConnection(admin, connectionId(*service));
    const QString insert = QStringLiteral("INSERT INTO %1 (id) VALUES (?)");
    EXPECT_TRUE(bulk(insert, {{"70"}, {"71"}}).succeeded());
    EXPECT_EQ(temp.value(QStringLiteral("SELECT COUNT(*) FROM t WHERE id IN (70, 71)")), QStringLiteral("2"));

    // Nothing after a failure of the sequence is sent.
    const auto sequence = std::make_shared<DatabaseService::WriteSequence>();
    QFuture<WriteResult> failing = queueBulk(insert, {{"72"}, {"1"}}, sequence);
    QFuture<WriteResult> after = queueBulk(insert, {{"73"}}, sequence);
    EXPECT_EQ(await(failing).failure, WriteResult::Failure::rejected);
    EXPECT_EQ(await(after).failure, WriteResult::Failure::notSent);

    // Lost while the server held it: reported as such and not sent again.
    const QString id = connectionId(*service);
    ASSERT_TRUE(admin.exec(QStringLiteral("LOCK TABLES t WRITE"))) << admin.error().toStdString();
    {
        const QMutexLocker lock(&mutex);
        // Leaves only the pending write to be counted, so a size of 1 proves that it was not sent
        // again.
        sent.clear();
    }
    QFuture<WriteResult> pending = queueBulk(insert, {{"74"}, {"75"}});
    EXPECT_TRUE(waitForProcess(admin, QStringLiteral("ID = %1 AND STATE LIKE 'Waiting for table%'").arg(id)));
    killConnection(admin, id);
    const WriteResult lost = await(pending);
    ASSERT_TRUE(admin.exec(QStringLiteral("UNLOCK TABLES")));
    EXPECT_EQ(lost.failure, WriteResult::Failure::connectionLost);
    EXPECT_EQ(sentStatements().size(), 1);
    // Covers both parts: 72 was undone with its duplicate, 73 was never sent, and 74 and 75 were
    // lost while they waited.
    EXPECT_EQ(temp.value(QStringLiteral("SELECT COUNT(*) FROM t WHERE id >= 72")), QStringLiteral("0"));

    // Switched off, the service says the server has none, as MySQL's would.
    service->setBulkWritesEnabled(false);
    EXPECT_FALSE(service->offersBulkWrites());
}
