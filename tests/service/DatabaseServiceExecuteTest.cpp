/*
 * Runs statements on a live server and checks how the service reports them: columns, rows, counts
 * and errors. SetUp gives each test a fresh database with a table `t` of three rows, and `run`
 * waits for one statement and returns its QueryResult, with a server error held in `error`.
 * `runSimpleQuery` takes another path: it hands rows to a callback and raises the error through
 * its future. Several tests depend on consecutive statements sharing one session, because the
 * selected database, the message language and the diagnostics must carry over from one to the
 * next.
 */
#include "ServiceTestSupport.h"

#include <gtest/gtest.h>

using namespace ServiceTest;

namespace {

class DatabaseServiceExecute : public ::testing::Test
{
protected:
    void SetUp() override
    {
        service = connectedService(temp.name());
        // `rowsOf` waits for its statement, so the table exists before the insert is sent.
        rowsOf(*service, QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(20))"));
        rowsOf(*service, QStringLiteral("INSERT INTO t VALUES (1,'a'),(2,'b'),(3,'c')"));
    }

    // Without a database the statement runs in the current one; with a database, that one is
    // selected first and stays selected afterwards.
    QueryResult run(const QString &sql, const std::optional<QString> &database = std::nullopt)
    {
        return await(service->executeQuery(sql, database));
    }

    // Declared before the service, so it is destroyed after it, and the database outlives the
    // session that uses it.
    TempDatabase temp;
    std::unique_ptr<DatabaseService> service;
};

}

TEST_F(DatabaseServiceExecute, SelectGivesColumnsAndRows)
{
    const QueryResult result = run(QStringLiteral("SELECT id, v AS name FROM t ORDER BY id"));
    EXPECT_EQ(result.columns, (QStringList{"id", "name"}));
    EXPECT_EQ(result.rows.rowCount(), 3);
    EXPECT_EQ(result.rows.row(2), (QStringList{"3", "c"}));
    EXPECT_TRUE(result.isSelect);
    // Three rows were returned but none changed; returned rows must not be counted here.
    EXPECT_EQ(result.affectedRows, 0);
    EXPECT_FALSE(result.error.has_value());
}

TEST_F(DatabaseServiceExecute, AReplyWithAResultSetIsAResultEvenWithoutRows)
{
    // A table of its own, because two of the cases below are a DELETE and an INSERT. It holds the
    // single id 1.
    rowsOf(*service, QStringLiteral("CREATE TABLE r (id INT PRIMARY KEY)"));
    rowsOf(*service, QStringLiteral("INSERT INTO r VALUES (1)"));
    // Each statement has columns but yields no row: id 99 matches nothing, inserting 1 again is
    // ignored as a duplicate, and EXCEPT takes away the only value. SHOW WARNINGS has to stay
    // behind a statement that raises no warning; directly after the INSERT IGNORE it would list
    // the duplicate key.
    const QList<std::pair<QString, QStringList>> cases{
        {QStringLiteral("SELECT * FROM t WHERE id > 10"), {"id", "v"}},
        {QStringLiteral("DELETE FROM r WHERE id = 99 RETURNING id"), {"id"}},
        {QStringLiteral("INSERT IGNORE INTO r VALUES (1) RETURNING id"), {"id"}},
        {QStringLiteral("/* c */ SELECT id FROM r WHERE 0"), {"id"}},
        {QStringLiteral("WITH x AS (SELECT 5 AS n) SELECT n FROM x WHERE 0"), {"n"}},
        {QStringLiteral("(SELECT 1 AS one FROM r WHERE 0)"), {"one"}},
        {QStringLiteral("VALUES (1) EXCEPT VALUES (1)"), {"1"}},
        {QStringLiteral("SHOW WARNINGS"), {"Level", "Code", "Message"}},
    };
    for (const auto &[sql, columns] : cases) {
        SCOPED_TRACE(sql.toStdString());
        const QueryResult result = run(sql);
        ASSERT_EQ(result.error, std::nullopt);
        EXPECT_TRUE(result.isSelect);
        EXPECT_EQ(result.columns, columns);
        EXPECT_TRUE(result.rows.isEmpty());
    }
}

TEST_F(DatabaseServiceExecute, UpdateReportsAffectedRows)
{
    const QueryResult result = run(QStringLiteral("UPDATE t SET v = 'z'"));
    EXPECT_FALSE(result.isSelect);
    // No row held 'z' before, so all three are changed and not merely matched.
    EXPECT_EQ(result.affectedRows, 3);
}

// In any message language of the session.
TEST_F(DatabaseServiceExecute, UpdateReportsMatchedRowsChangedOrNot)
{
    struct Case {
        QString sql;
        // Set for an UPDATE only, where 0 means that no row met the condition; other statements
        // must leave it empty.
        std::optional<qint64> matched;
        qint64 affected;
    };
    // The order matters, since the cases work on the same table: id 3 has to be updated before it
    // is deleted. The first case matches ids 1 and 2 but changes only row 2, hence 2 matched and 1
    // affected.
    const QList<Case> cases{
        {QStringLiteral("UPDATE t SET v = 'a' WHERE id <= 2"), 2, 1},  // row 1 already holds 'a'
        {QStringLiteral("UPDATE t SET v = 'q' WHERE id = 99"), 0, 0},
        {QStringLiteral("UPDATE t SET v = 'q' WHERE id = 3"), 1, 1},
        {QStringLiteral("DELETE FROM t WHERE id = 3"), std::nullopt, 1},
        {QStringLiteral("INSERT INTO t VALUES (7, 'x'), (8, 'y')"), std::nullopt, 2},
        {QStringLiteral("SELECT * FROM t"), std::nullopt, 0},
    };
    for (const char *language : {"en_US", "de_DE"}) {
        SCOPED_TRACE(language);
        // Without GLOBAL this sets the language for the service's session alone, so it has to go
        // through `run` and not through `temp`.
        run(QStringLiteral("SET lc_messages = '%1'").arg(QLatin1String(language)));
        // Puts back the three starting rows. The first pass deletes row 3 and adds 7 and 8, so
        // without this the second pass would fail on a duplicate key.
        temp.exec(QStringLiteral("DELETE FROM t; INSERT INTO t VALUES (1,'a'),(2,'b'),(3,'c')"));
        for (const Case &c : cases) {
            const QueryResult result = run(c.sql);
            EXPECT_FALSE(result.error.has_value()) << c.sql.toStdString();
            EXPECT_EQ(result.matchedRows, c.matched) << c.sql.toStdString();
            if (!result.isSelect) {
                EXPECT_EQ(result.affectedRows, c.affected) << c.sql.toStdString();
            }
        }
    }
}

TEST_F(DatabaseServiceExecute, WithClauseIsASelectWithItsRows)
{
    const QueryResult result = run(QStringLiteral("WITH x AS (SELECT 5 AS n) SELECT n FROM x"));
    EXPECT_TRUE(result.isSelect);
    EXPECT_EQ(result.rows.row(0), QStringList{"5"});
    EXPECT_EQ(result.affectedRows, 0);  // rows, not a count of changed ones
}

TEST_F(DatabaseServiceExecute, LikeNamedColumnsKeepTheirOwnCells)
{
    const QueryResult result = run(QStringLiteral("SELECT 1 AS a, 2 AS a"));
    // Cells belong to columns by position. Storing them by name would merge the two and lose a
    // value.
    EXPECT_EQ(result.columns, (QStringList{"a", "a"}));
    EXPECT_EQ(result.rows.row(0), (QStringList{"1", "2"}));
}

TEST_F(DatabaseServiceExecute, ServerErrorsCarryOnePrefixBeforeTheServersMessage)
{
    struct Case {
        QString sql;
        QString expectedStart;
    };
    // The last text stops at the opening quote because the server goes on with the database's
    // name, which belongs to the test's temporary database.
    const QList<Case> cases{
        {QStringLiteral("SELEC 1"), QStringLiteral("MySQL error: You have an error in your SQL syntax")},
        {QStringLiteral("INSERT INTO t VALUES (1, 'again')"),
         QStringLiteral("MySQL error: Duplicate entry '1' for key 'PRIMARY'")},
        {QStringLiteral("SELECT * FROM missing_table"),
         QStringLiteral("MySQL error: Table '")},
    };
    for (const Case &c : cases) {
        const QueryResult result = run(c.sql);
        ASSERT_TRUE(result.error.has_value()) << c.sql.toStdString();
        EXPECT_TRUE(result.error->startsWith(c.expectedStart)) << result.error->toStdString();
        // A failed statement must look like no result at all, so neither columns nor the select
        // flag may be set beside the error.
        EXPECT_TRUE(result.columns.isEmpty());
        EXPECT_TRUE(result.rows.isEmpty());
        EXPECT_FALSE(result.isSelect);
    }
}

TEST_F(DatabaseServiceExecute, AFailedStatementsDiagnosticsStayForTheNextStatement)
{
    // What the user runs after the failure to read it, and which cell of
    // the last statement's row tells of the error.
    struct Case {
        QStringList statements;
        qsizetype column;
        QString expected;
    };
    // The server's number for a table that does not exist, which is the failure provoked before
    // each case.
    const QString errorNumber = QStringLiteral("1146");
    // SHOW WARNINGS returns Level, Code and Message, so the number is in column 1. GET DIAGNOSTICS
    // returns no rows; it stores the number in a session variable that a second statement has to
    // read.
    const QList<Case> cases{
        {{QStringLiteral("SHOW WARNINGS")}, 1, errorNumber},
        {{QStringLiteral("SELECT @@error_count")}, 0, QStringLiteral("1")},
        {{QStringLiteral("GET DIAGNOSTICS CONDITION 1 @vx_errno = MYSQL_ERRNO"), QStringLiteral("SELECT @vx_errno")},
         0,
         errorNumber},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.statements.join(u';').toStdString());
        // Fails anew for each case, because the statements of the case before have replaced the
        // diagnostics.
        ASSERT_TRUE(run(QStringLiteral("SELECT * FROM missing_table")).error.has_value());
        QueryResult read;
        // Only the last result is kept. The service must not send statements of its own in
        // between, since those could reset the diagnostics being read.
        for (const QString &statement : c.statements)
            read = run(statement);
        ASSERT_EQ(read.error, std::nullopt) << read.error.value_or(QString()).toStdString();
        ASSERT_EQ(read.rows.rowCount(), 1);
        EXPECT_EQ(read.rows.cell(0, c.column), c.expected);
    }
}

TEST_F(DatabaseServiceExecute, FailedUseStopsTheStatementAndKeepsTheDatabase)
{
    // The DELETE would succeed in the current database and empty `t`, so the count of 3 below
    // proves that it was not sent after the failed switch.
    const QueryResult result =
        run(QStringLiteral("DELETE FROM t"), QStringLiteral("no_such_database_here"));
    ASSERT_TRUE(result.error.has_value());
    EXPECT_TRUE(result.error->contains(QStringLiteral("no_such_database_here")));
    EXPECT_EQ(service->currentDatabase(), temp.name());
    EXPECT_EQ(rowsOf(*service, QStringLiteral("SELECT COUNT(*) FROM t")), QList<QStringList>{{"3"}});
}

TEST_F(DatabaseServiceExecute, DatabaseArgumentSelectsThatDatabase)
{
    run(QStringLiteral("SELECT 1"), QStringLiteral("information_schema"));
    EXPECT_EQ(service->currentDatabase(), QStringLiteral("information_schema"));
    // Asks the server as well, since `currentDatabase` shows only what the service believes.
    EXPECT_EQ(rowsOf(*service, QStringLiteral("SELECT DATABASE()")),
              QList<QStringList>{{"information_schema"}});
}

TEST_F(DatabaseServiceExecute, CellsRenderNullBitAndInvalidUtf8)
{
    rowsOf(*service, QStringLiteral("CREATE TABLE b (x BIT(16), y BIT(8))"));
    rowsOf(*service, QStringLiteral("INSERT INTO b VALUES (b'0000000100000010', NULL)"));
    // A BIT value is shown as a number built from its bytes, high byte first: 00000001 00000010 is
    // 256 + 2 = 258.
    EXPECT_EQ(rowsOf(*service, QStringLiteral("SELECT x, y FROM b")),
              (QList<QStringList>{{"258", "NULL"}}));
    // In UTF-8 the byte C3 opens a two-byte sequence, but 28 cannot continue it, so C3 becomes the
    // replacement character and 28 stays "(". The text 'NULL' and a real NULL give the same cell
    // and cannot be told apart in the rendered rows.
    const QueryResult result = run(QStringLiteral("SELECT X'C328' AS broken, 'NULL' AS text, NULL AS nothing, 'grüß' AS fine"));
    EXPECT_EQ(result.rows.row(0),
              (QStringList{QStringLiteral("\uFFFD("), "NULL", "NULL", QStringLiteral("grüß")}));
}

TEST_F(DatabaseServiceExecute, ProcedureWithSeveralResultSetsKeepsTheFirstAndTheConnection)
{
    rowsOf(*service, QStringLiteral("CREATE PROCEDURE two() BEGIN SELECT 1 AS a; SELECT 2 AS b, 3 AS c; END"));
    const QueryResult result = run(QStringLiteral("CALL two()"));
    EXPECT_FALSE(result.error.has_value()) << result.error.value_or(QString()).toStdString();
    EXPECT_EQ(result.columns, QStringList{"a"});
    EXPECT_EQ(result.rows.rowCount(), 1);
    // The second SELECT is counted; the procedure's closing status is no result set.
    EXPECT_EQ(result.unshownResultSets, 1);
    // The count belongs to one result and starts again at 0. This statement could not run at all
    // if replies of the CALL were still unread on the connection.
    EXPECT_EQ(run(QStringLiteral("SELECT 4")).unshownResultSets, 0);
    EXPECT_EQ(rowsOf(*service, QStringLiteral("SELECT 4")), QList<QStringList>{{"4"}});
}

TEST_F(DatabaseServiceExecute, RunSimpleQueryHandsRowsToTheHandler)
{
    RowCollector collector;
    // The handler holds a reference to `collector`, so the await must finish before the collector
    // is read or goes out of scope.
    await(service->runSimpleQuery(QStringLiteral("SELECT id FROM t ORDER BY id"), std::nullopt,
                                  [&](const ResultRow &row) {
                                      DatabaseService::renderResultRow(row, collector);
                                  }));
    EXPECT_EQ(collector.columnNames, QStringList{"id"});
    EXPECT_EQ(collector.rows.rowCount(), 3);
    EXPECT_EQ(collector.rows.cell(1, 0), QStringLiteral("2"));
}

TEST_F(DatabaseServiceExecute, RunSimpleQueryRaisesTheStatementsError)
{
    QFuture<void> future =
        service->runSimpleQuery(QStringLiteral("SELECT nope FROM t"), std::nullopt, [](const ResultRow &) {});
    // Here the error arrives through the future, because there is no QueryResult to carry it. The
    // handler can be empty, as the statement fails before it has any row.
    EXPECT_TRUE(failureText(future).startsWith(QStringLiteral("MySQL error: Unknown column")));
}
