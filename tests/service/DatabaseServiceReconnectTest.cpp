/*
 * Checks what a DatabaseService does when the server session under it dies: open a new one
 * silently, or fail a statement and say what was lost. Most tests take the same path. They make a
 * temporary database, open a service on it, bring the session into some state and end it, either
 * by a kill from a second connection or through a relay that drops traffic. Later statements on
 * the service show the outcome, and a read through the TempDatabase shows what the server kept.
 * The state has to be on the session before it ends, since the expected error depends on what was
 * held.
 */
#include "ServiceTestSupport.h"

#include "service/BulkRows.h"
#include "service/DBError.h"
#include "service/SQLQuoting.h"
#include "support/TroubleRelay.h"

#include <QMutex>

#include <gtest/gtest.h>

using namespace ServiceTest;

namespace {

// Expected from the statement after the lost one, when the lost one was a COMMIT or a CREATE
// TABLE, which commits implicitly. The tests compare the whole text, so a change of wording in the
// service has to be made here too.
const QString commitUnknown = QStringLiteral(
    "The connection was lost while a statement that may commit ran; whether the open transaction was "
    "committed or rolled back is not known.");
// Expected from the very statement whose reply got lost. The two tests that kill a sleeping
// statement spell out the same words, so all three places change together.
const QString mayHaveRun =
    QStringLiteral("MySQL error: The connection was lost; the statement may or may not have run.");

// A service whose connections go through the relay.
std::unique_ptr<DatabaseService> serviceThrough(const TroubleRelay &relay, const QString &database)
{
    DatabaseService::ConnectionConfig config = plainConfig();
    // A numeric address forces TCP. On Unix the MySQL client libraries take the name "localhost"
    // to mean the socket file, and such a connection would bypass the relay and its port.
    config.host = QStringLiteral("127.0.0.1");
    config.port = relay.port();
    auto service = std::make_unique<DatabaseService>();
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and do not
    // compile in a function that returns something. A failed connection is therefore recorded and
    // the caller still gets the service.
    EXPECT_EQ(failureText(service->connect(config, database)).toStdString(), "");
    return service;
}

}

// A plain read can be repeated without harm, so the caller should get its row and see no error.
// The log is what shows that there was exactly one reconnect behind it.
TEST(DatabaseServiceReconnect, ReadAfterKilledConnectionReconnectsOnceAndRetries)
{
    TempDatabase temp;
    TestConnection admin(TestServers::plainMariaDb());
    auto service = connectedService(temp.name());
    // Serves twice: it tells the admin connection which session to kill, and it later proves that
    // the row came from a different one.
    const QString before = connectionId(*service);
    killConnection(admin, before);

    LogCapture log;
    RowCollector collector;
    // The callback writes to the local collector by reference, so the query has to be awaited
    // before the collector is read.
    await(service->runSimpleQuery(QStringLiteral("SELECT CONNECTION_ID(), DATABASE()"), temp.name(),
                                  [&](const ResultRow &row) { collector.append(row); }));
    // Stops the test here if there is no row, as the next checks index row 0. Exactly one row also
    // shows that the retry did not deliver the result twice.
    ASSERT_EQ(collector.rows.rowCount(), 1);
    EXPECT_NE(collector.rows.cell(0, 0), before);
    // DATABASE() is NULL on a session without a default database, so this shows that the new
    // session was given the old one's.
    EXPECT_EQ(collector.rows.cell(0, 1), temp.name());
    EXPECT_EQ(log.count(QStringLiteral("Reconnecting after stale MySQL session while executing query")), 1);
    EXPECT_EQ(log.count(QStringLiteral("reconnect=yes")), 1) << log.messages().join('\n').toStdString();
}

// The same loss seen through executeQuery, which is given no database name here. The name in the
// result must therefore come from what the service remembers of its connection.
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

// Sending a write again after a lost reply could apply it twice. The statement is built to be
// caught halfway: seq_1_to_2 is a MariaDB sequence table with the rows 1 and 2, so the first row
// inserts 1 at once and the second sits in SLEEP(5) long enough to be killed.
TEST(DatabaseServiceReconnect, WriteWhoseConnectionDiedAfterSendingIsNotSentAgain)
{
    TempDatabase temp;
    TestConnection admin(TestServers::plainMariaDb());
    auto service = connectedService(temp.name());
    // A table without transactions keeps the row written before the kill.
    rowsOf(*service, QStringLiteral("CREATE TABLE w (v INT) ENGINE=MEMORY"));
    const QString id = connectionId(*service);

    LogCapture log;
    // Kept as a future and not awaited yet, because the kill has to arrive while the statement is
    // still running.
    QFuture<void> insert = service->runSimpleQuery(
        QStringLiteral("INSERT INTO w SELECT IF(seq = 1, 1, SLEEP(5)) FROM seq_1_to_2"), temp.name(),
        [](const ResultRow &) {});
    // Killed once the first row is in and the statement sleeps over the second.
    EXPECT_TRUE(waitForProcess(admin, QStringLiteral("ID = %1 AND STATE = 'User sleep'").arg(id)));
    killConnection(admin, id);
    const QString failure = failureText(insert);
    EXPECT_EQ(failure, QStringLiteral(
        "MySQL error: The connection was lost; the statement may or may not have run."));
    // The capture began before the statement was sent, so this covers the whole of its run, the
    // kill included.
    EXPECT_EQ(log.count(QStringLiteral("Reconnecting")), 0);
    // Read through temp, so the answer does not depend on the service reconnecting. One row is
    // what the first sending left; a second sending would have inserted another 1 and made the
    // count at least 2.
    EXPECT_EQ(temp.value(QStringLiteral("SELECT COUNT(*) FROM w")), QStringLiteral("1"));
}

// A statement that begins with SELECT can still write, here through a function that inserts a row
// and then sleeps. Judging by the first word alone would call it repeatable, and repeating it
// would leave two rows in w.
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
    // The sleep comes after the INSERT in f(), so seeing it means that the row is already in.
    // Without that the test could kill too early and find 0 rows, hence ASSERT.
    ASSERT_TRUE(waitForProcess(admin, QStringLiteral("ID = %1 AND STATE = 'User sleep'").arg(id)));
    killConnection(admin, id);
    const QueryResult result = await(std::move(running));
    EXPECT_EQ(result.error, QStringLiteral(
        "MySQL error: The connection was lost; the statement may or may not have run."));
    // No reconnect may belong to the failed statement itself; the new connection is opened by the
    // statement that follows at the end of the test.
    EXPECT_EQ(log.count(QStringLiteral("Reconnecting")), 0);
    EXPECT_EQ(temp.value(QStringLiteral("SELECT COUNT(*) FROM w")), QStringLiteral("1"));
    // The next statement goes over a new connection.
    EXPECT_EQ(rowsOf(*service, QStringLiteral("SELECT COUNT(*) FROM w")), QList<QStringList>{{"1"}});
}

// Each case puts something on the session that a new one would lack. The first statement after the
// kill must fail and name the loss, and the one after that must work. An open transaction gives
// transactionLost and other state sessionLost: SET autocommit = 0 alone gives sessionLost, but
// with an UPDATE behind it there is a transaction to lose.
TEST(DatabaseServiceReconnect, LostSessionStateFailsTheNextStatementOnce)
{
    // The last statement of a case fails when its text begins with "!".
    const QList<std::pair<QStringList, QString>> cases{
        {{QStringLiteral("START TRANSACTION"), QStringLiteral("UPDATE t SET v = 2")}, transactionLost},
        {{QStringLiteral("SET autocommit = 0"), QStringLiteral("UPDATE t SET v = 2")}, transactionLost},
        {{QStringLiteral("SET autocommit = 0")}, sessionLost},
        {{QStringLiteral("LOCK TABLES t WRITE")}, sessionLost},
        {{QStringLiteral("CREATE TEMPORARY TABLE tt (a INT)")}, sessionLost},
        {{QStringLiteral("SET @kept = 1")}, sessionLost},
        {{QStringLiteral("SELECT @kept := 1")}, sessionLost},
        {{QStringLiteral("SELECT v INTO @kept FROM t")}, sessionLost},
        {{QStringLiteral("SELECT GET_LOCK('kept', 0)")}, sessionLost},
        {{QStringLiteral("PREPARE kept FROM 'SELECT 1'")}, sessionLost},
        {{QStringLiteral("SET SESSION sql_safe_updates = 1")}, sessionLost},
        {{QStringLiteral("SET foreign_key_checks = 0")}, sessionLost},
        {{QStringLiteral("SET SESSION TRANSACTION READ ONLY")}, sessionLost},
        {{QStringLiteral("CALL keep()")}, sessionLost},
        {{QStringLiteral("CALL prepares()")}, sessionLost},
        // Only the server's flag on the reply shows these.
        {{QStringLiteral("EXECUTE IMMEDIATE 'SET @kept = 1'")}, sessionLost},
        {{QStringLiteral("BEGIN NOT ATOMIC SET @kept = 1; END")}, sessionLost},
        {{QStringLiteral("BEGIN NOT ATOMIC CREATE TEMPORARY TABLE kept (a INT); END")}, sessionLost},
        {{QStringLiteral("BEGIN NOT ATOMIC PREPARE kept FROM 'SELECT 1'; END")}, sessionLost},
        {{QStringLiteral("SELECT setter()")}, sessionLost},
        {{QStringLiteral("DO setter()")}, sessionLost},
        {{QStringLiteral("INSERT INTO logged VALUES (1)")}, sessionLost},
        // Failed after stored code ran: the error reply carries no flag.
        {{QStringLiteral("!INSERT INTO guarded VALUES (1)")}, sessionLost},
        {{QStringLiteral("!BEGIN NOT ATOMIC SET @kept = 1; SIGNAL SQLSTATE '45000'; END")}, sessionLost},
        {{QStringLiteral("!BEGIN NOT ATOMIC CREATE TEMPORARY TABLE kept (a INT); SIGNAL SQLSTATE '45000'; END")},
         sessionLost},
        {{QStringLiteral("!SELECT failing()")}, sessionLost},
        // Stored code reached by a read, whose state no flag shows.
        {{QStringLiteral("SELECT intoer()")}, sessionLost},
        {{QStringLiteral("SELECT locker()")}, sessionLost},
        {{QStringLiteral("SELECT * FROM locking")}, sessionLost},
        {{QStringLiteral("EXECUTE IMMEDIATE 'SELECT 7 INTO @kept'")}, sessionLost},
        // SET STATEMENT ... FOR X holds what X does.
        {{QStringLiteral("SET STATEMENT max_statement_time = 10 FOR CALL keep()")}, sessionLost},
        {{QStringLiteral("SET STATEMENT max_statement_time = 10 FOR CREATE TEMPORARY TABLE kept (a INT)")},
         sessionLost},
        // Locks the user counts on to block writes.
        {{QStringLiteral("FLUSH TABLES WITH READ LOCK")}, sessionLost},
        {{QStringLiteral("BACKUP LOCK t")}, sessionLost},
        {{QStringLiteral("SELECT GET_LOCK('one', 0)"), QStringLiteral("SELECT GET_LOCK('two', 0)"),
          QStringLiteral("SELECT RELEASE_LOCK('one')")},
         sessionLost},
        // Named locks: taken twice, given back once; names in their own case.
        {{QStringLiteral("SELECT GET_LOCK('n', 0)"), QStringLiteral("SELECT GET_LOCK('n', 0)"),
          QStringLiteral("SELECT RELEASE_LOCK('n')")},
         sessionLost},
        {{QStringLiteral("SELECT GET_LOCK('P6Case', 0)"), QStringLiteral("SELECT RELEASE_LOCK('p6case')")},
         sessionLost},
        // Stored code reached through a view, or keeping past a local variable.
        {{QStringLiteral("INSERT INTO lockingview VALUES (1)")}, sessionLost},
        {{QStringLiteral("SELECT into8()")}, sessionLost},
        // The last insert id and a sequence's last value are the session's.
        {{QStringLiteral("SELECT LAST_INSERT_ID(5)")}, sessionLost},
        {{QStringLiteral("INSERT INTO numbered (v) VALUES (1)")}, sessionLost},
        {{QStringLiteral("SELECT NEXTVAL(counter)")}, sessionLost},
        {{QStringLiteral("SELECT NEXT VALUE FOR counter")}, sessionLost},
        // Prepared statements and handlers, held until ended by name.
        {{QStringLiteral("PREPARE a FROM 'SELECT 1'"), QStringLiteral("PREPARE b FROM 'SELECT 2'"),
          QStringLiteral("DEALLOCATE PREPARE a")},
         sessionLost},
        {{QStringLiteral("HANDLER t OPEN"), QStringLiteral("HANDLER t READ FIRST")}, sessionLost},
        // COMMIT ends no LOCK TABLES: another session still waits for the table.
        {{QStringLiteral("LOCK TABLES t WRITE"), QStringLiteral("COMMIT")}, sessionLost},
    };
    // What shows on the server that the session holds, read on it before
    // the kill: "1".
    const QHash<QString, QString> heldProbes{
        {QStringLiteral("SELECT RELEASE_LOCK('n')"), QStringLiteral("SELECT IS_USED_LOCK('n') = CONNECTION_ID()")},
        {QStringLiteral("SELECT RELEASE_LOCK('p6case')"),
         QStringLiteral("SELECT IS_USED_LOCK('P6Case') = CONNECTION_ID()")},
        {QStringLiteral("INSERT INTO lockingview VALUES (1)"),
         QStringLiteral("SELECT IS_USED_LOCK('fromtrigger') = CONNECTION_ID()")},
        {QStringLiteral("SELECT into8()"), QStringLiteral("SELECT @v = 8")},
        {QStringLiteral("SELECT LAST_INSERT_ID(5)"), QStringLiteral("SELECT LAST_INSERT_ID() = 5")},
        {QStringLiteral("INSERT INTO numbered (v) VALUES (1)"), QStringLiteral("SELECT LAST_INSERT_ID() > 0")},
        {QStringLiteral("SELECT NEXTVAL(counter)"), QStringLiteral("SELECT LASTVAL(counter) IS NOT NULL")},
        {QStringLiteral("SELECT NEXT VALUE FOR counter"), QStringLiteral("SELECT LASTVAL(counter) IS NOT NULL")},
    };
    // One database serves all the cases, which works because no case leaves a lasting change in t:
    // the updates to 2 are uncommitted when their session is killed.
    TempDatabase temp;
    // The objects hide state from anyone reading the statement text. For example, into8() puts 1
    // into its local variable and 8 into @v, so it returns 1 while @v stays on the session. The
    // table guarded already holds 1, so inserting 1 again fails on the primary key, but only after
    // the BEFORE trigger has set @kept, and a user variable is not rolled back.
    temp.exec(QStringLiteral(
        "CREATE TABLE t (v INT) ENGINE=InnoDB; INSERT INTO t VALUES (1);"
        "CREATE PROCEDURE keep() BEGIN CREATE TEMPORARY TABLE kept (a INT); SET @inside = 1; END;"
        "CREATE PROCEDURE prepares() BEGIN PREPARE kept FROM 'SELECT 1'; END;"
        "CREATE FUNCTION setter() RETURNS INT BEGIN SET @kept = 1; RETURN 1; END;"
        "CREATE TABLE logged (v INT) ENGINE=InnoDB;"
        "CREATE TRIGGER logging BEFORE INSERT ON logged FOR EACH ROW SET @kept = NEW.v;"
        "CREATE TABLE guarded (v INT PRIMARY KEY) ENGINE=InnoDB; INSERT INTO guarded VALUES (1);"
        "CREATE TRIGGER guarding BEFORE INSERT ON guarded FOR EACH ROW SET @kept = NEW.v;"
        "CREATE FUNCTION failing() RETURNS INT BEGIN SET @kept = 1; SIGNAL SQLSTATE '45000'; RETURN 1; END;"
        "CREATE FUNCTION intoer() RETURNS INT BEGIN SELECT 7 INTO @kept; RETURN 1; END;"
        "CREATE FUNCTION locker() RETURNS INT RETURN GET_LOCK('kept', 0);"
        "CREATE VIEW locking AS SELECT GET_LOCK('kept', 0) AS l;"
        "CREATE TABLE lockbase (v INT);"
        "CREATE TRIGGER lockingtrigger BEFORE INSERT ON lockbase FOR EACH ROW SET NEW.v = GET_LOCK('fromtrigger', 0);"
        "CREATE VIEW lockingview AS SELECT v FROM lockbase;"
        "CREATE FUNCTION into8() RETURNS INT BEGIN DECLARE a INT; SELECT 1, 8 INTO a, @v; RETURN a; END;"
        "CREATE TABLE numbered (id INT AUTO_INCREMENT PRIMARY KEY, v INT);"
        "CREATE SEQUENCE counter"));
    // Shared by all cases, since it is the session that kills and not one that gets killed.
    TestConnection admin(TestServers::plainMariaDb());
    for (const auto &[statements, expected] : cases) {
        SCOPED_TRACE(statements.join(QStringLiteral("; ")).toStdString());
        // A new service for each case, so that nothing held in one case can explain the error in
        // the next. Names such as the lock 'kept' recur between cases; the server frees them when
        // the killed session ends.
        auto service = connectedService(temp.name());
        for (const QString &statement : statements) {
            // The mark is cut off before sending, and the statement must fail. Its failure is part
            // of the case: the state it set before failing is still on the session.
            if (statement.startsWith(u'!'))
                EXPECT_TRUE(await(service->executeQuery(statement.mid(1))).error.has_value());
            else
                rowsOf(*service, statement);
        }
        // Looked up by the last statement of the case, so changing a statement's text means
        // changing its key in the probes too, or the check is silently skipped. The probe must run
        // before the kill, on the session itself. For a lock nobody holds, IS_USED_LOCK gives
        // NULL, the comparison is NULL as well, and the row differs from "1".
        if (heldProbes.contains(statements.last())) {
            EXPECT_EQ(rowsOf(*service, heldProbes.value(statements.last())), QList<QStringList>{{"1"}});
        }
        killConnection(admin, connectionId(*service));

        LogCapture log;
        // COMMIT is the telling statement to try. On a new session it would succeed with nothing
        // to commit, and the user would take the lost work for saved.
        const QueryResult commit = await(service->executeQuery(QStringLiteral("COMMIT")));
        EXPECT_EQ(commit.error, expected);
        // The failing statement must not have been carried over to a new session, so no reconnect
        // may be logged up to this point.
        EXPECT_EQ(log.count(QStringLiteral("reconnect=yes")), 0);
        // Still the committed value: the updates to 2 ended with their session. For the cases that
        // lock t, this read from outside also needs the lock to be gone.
        EXPECT_EQ(temp.value(QStringLiteral("SELECT v FROM t")), QStringLiteral("1"));
        // Reported once; the statement after it reconnects.
        EXPECT_EQ(rowsOf(*service, QStringLiteral("SELECT v FROM t")), QList<QStringList>{{"1"}});
    }
}

// The counterpart of the test before: when the session holds nothing that a new one would lack, a
// loss must stay invisible. It guards against reporting too much, for instance by remembering a
// lock after its release or by treating each call of stored code as state.
TEST(DatabaseServiceReconnect, SessionWithoutStateReconnectsSilently)
{
    // Each statement goes after the USE of its run, whose change the server
    // flags too and a reconnect makes again.
    const QList<QStringList> cases{
        {QStringLiteral("START TRANSACTION"), QStringLiteral("COMMIT")},
        {QStringLiteral("SELECT v FROM t")},
        {QStringLiteral("SHOW TABLES")},
        {QStringLiteral("UPDATE t SET v = 1")},
        {QStringLiteral("SET STATEMENT max_statement_time = 10 FOR SELECT v FROM t")},
        {QStringLiteral("SELECT /*!40001 SQL_NO_CACHE */ v FROM t")},
        {QStringLiteral("CALL reader()")},
        {QStringLiteral("SELECT counted()")},
        {QStringLiteral("SELECT * FROM plain")},
        // Locks given back are no longer held.
        {QStringLiteral("SELECT GET_LOCK('held', 0)"), QStringLiteral("SELECT RELEASE_LOCK('held')")},
        {QStringLiteral("SELECT GET_LOCK('a', 0), GET_LOCK('b', 0)"), QStringLiteral("SELECT RELEASE_ALL_LOCKS()")},
        {QStringLiteral("LOCK TABLES t READ"), QStringLiteral("UNLOCK TABLES")},
        {QStringLiteral("FLUSH TABLES WITH READ LOCK"), QStringLiteral("UNLOCK TABLES")},
        {QStringLiteral("BACKUP LOCK t"), QStringLiteral("BACKUP UNLOCK")},
        {QStringLiteral("SELECT GET_LOCK('n', 0)"), QStringLiteral("SELECT GET_LOCK('n', 0)"),
         QStringLiteral("SELECT RELEASE_LOCK('n')"), QStringLiteral("SELECT RELEASE_LOCK('n')")},
        // Made and ended by name, in any letter case.
        {QStringLiteral("PREPARE kept FROM 'SELECT 1'"), QStringLiteral("DEALLOCATE PREPARE kept")},
        {QStringLiteral("PREPARE Kept FROM 'SELECT 1'"), QStringLiteral("DROP PREPARE kept")},
        {QStringLiteral("!DEALLOCATE PREPARE nothing")},
        {QStringLiteral("HANDLER t OPEN"), QStringLiteral("HANDLER t CLOSE")},
        {QStringLiteral("HANDLER t OPEN AS h"), QStringLiteral("HANDLER h READ FIRST"), QStringLiteral("HANDLER h CLOSE")},
        {QStringLiteral("SET DEFAULT ROLE NONE")},
        // Stored code that keeps nothing, whether it refused or warned.
        {QStringLiteral("!INSERT INTO refusing VALUES (1)")},
        {QStringLiteral("SELECT counted(), 'x' + 0")},
        {QStringLiteral("SELECT LAST_INSERT_ID()")},
    };
    // What shows on the server that the session holds, read on it before
    // the kill: "0".
    const QHash<QString, QString> freeProbes{
        {QStringLiteral("SELECT RELEASE_LOCK('n')"), QStringLiteral("SELECT IS_USED_LOCK('n') IS NOT NULL")},
        {QStringLiteral("!INSERT INTO refusing VALUES (1)"), QStringLiteral("SELECT @v IS NOT NULL")},
    };
    TempDatabase temp;
    // These objects are the harmless counterparts: reader() and plain just read, counted() keeps
    // its count in a local variable that ends with the call, and the trigger refuser raises its
    // error without having set anything.
    temp.exec(QStringLiteral(
        "CREATE TABLE t (v INT) ENGINE=InnoDB; INSERT INTO t VALUES (1);"
        "CREATE PROCEDURE reader() SELECT v FROM t;"
        "CREATE FUNCTION counted() RETURNS INT BEGIN DECLARE n INT; SET n = (SELECT COUNT(*) FROM t); RETURN n; END;"
        "CREATE VIEW plain AS SELECT v FROM t;"
        "CREATE TABLE refusing (v INT);"
        "CREATE TRIGGER refuser BEFORE INSERT ON refusing FOR EACH ROW SIGNAL SQLSTATE '45000'"));
    TestConnection admin(TestServers::plainMariaDb());
    for (const QStringList &statements : cases) {
        SCOPED_TRACE(statements.join(QStringLiteral("; ")).toStdString());
        auto service = connectedService(temp.name());
        for (const QString &statement : statements) {
            // A failed statement is no state by itself. The marked cases fail and must still be
            // followed by a silent reconnect.
            if (statement.startsWith(u'!'))
                EXPECT_TRUE(await(service->executeQuery(statement.mid(1))).error.has_value());
            else
                rowsOf(*service, statement);
        }
        // The key is the text as listed, with its "!" if it has one, because the lookup uses the
        // statement before the mark is cut off. The probes ask IS NOT NULL, so a free lock or an
        // unset variable gives 0.
        if (freeProbes.contains(statements.last())) {
            EXPECT_EQ(rowsOf(*service, freeProbes.value(statements.last())), QList<QStringList>{{"0"}});
        }
        killConnection(admin, connectionId(*service));
        // The first statement after the kill has to succeed, with no failure reported in between.
        // The row is 1 in every case, since the one update of t in the list writes 1 again.
        EXPECT_EQ(rowsOf(*service, QStringLiteral("SELECT v FROM t")), QList<QStringList>{{"1"}});
    }
}

// The app's own writes can leave state as well, through triggers or an AUTO_INCREMENT value. Both
// ways of writing, executeWrite and executeBulkWrite, have to be watched for it just like the
// user's statements.
TEST(DatabaseServiceReconnect, StateLeftByTheTriggersOfTheAppsWritesFailsTheNextStatementOnce)
{
    using Write = std::function<QFuture<WriteResult>(DatabaseService &, const QString &)>;
    // Turns SQL with a %1 for the database into a Write. The text is captured by value at both
    // levels, because the inner function is handed to the service and must not refer to locals
    // that may be gone when it is called.
    const auto text = [](const QString &sql) -> Write {
        return [sql](DatabaseService &service, const QString &database) {
            return service.executeWrite(
                [sql, database](const SQLQuoting &) { return sql.arg(quoteIdentifier(database)).toUtf8(); }, database);
        };
    };
    // The bulk form of the locking insert. The rows come from a function that builds them on
    // demand, here a single value "1" for the single placeholder.
    const Write bulk = [](DatabaseService &service, const QString &database) {
        const QByteArray statement = QStringLiteral("INSERT INTO %1.locking (v) VALUES (?)").arg(quoteIdentifier(database)).toUtf8();
        return service.executeBulkWrite(statement, [] {
            BulkRows rows(1);
            rows.appendValue("1");
            return rows;
        }, database);
    };
    // Each write, and what shows on the server that the session holds: "1".
    const QList<std::tuple<const char *, Write, QString>> cases{
        {"a trigger sets a variable", text(QStringLiteral("INSERT INTO %1.setting VALUES (1)")),
         QStringLiteral("SELECT @kept = 1")},
        {"a trigger takes a lock", text(QStringLiteral("INSERT INTO %1.locking VALUES (1)")),
         QStringLiteral("SELECT IS_USED_LOCK('fromwrite') = CONNECTION_ID()")},
        {"a bulk write's trigger takes a lock", bulk, QStringLiteral("SELECT IS_USED_LOCK('fromwrite') = CONNECTION_ID()")},
        {"an AUTO_INCREMENT insert", text(QStringLiteral("INSERT INTO %1.numbered (v) VALUES (1)")),
         QStringLiteral("SELECT LAST_INSERT_ID() > 0")},
    };
    TempDatabase temp;
    // The trigger setter copies the inserted 1 into @kept, which the probe compares with 1. The
    // trigger locker takes its lock with a timeout of 0, so it would get 0 at once, without
    // waiting, if another session still held the name.
    temp.exec(QStringLiteral(
        "CREATE TABLE setting (v INT);"
        "CREATE TRIGGER setter BEFORE INSERT ON setting FOR EACH ROW SET @kept = NEW.v;"
        "CREATE TABLE locking (v INT);"
        "CREATE TRIGGER locker BEFORE INSERT ON locking FOR EACH ROW SET NEW.v = GET_LOCK('fromwrite', 0);"
        "CREATE TABLE numbered (id INT AUTO_INCREMENT PRIMARY KEY, v INT)"));
    TestConnection admin(TestServers::plainMariaDb());
    for (const auto &[name, write, probe] : cases) {
        SCOPED_TRACE(name);
        auto service = connectedService(temp.name());
        const WriteResult written = await(write(*service, temp.name()));
        // A write that failed might have left no state, and the rest of the round would then prove
        // nothing.
        ASSERT_EQ(written.error, std::nullopt);
        // Finding the state here also shows that writes and user queries run on the same session.
        EXPECT_EQ(rowsOf(*service, probe), QList<QStringList>{{"1"}});
        killConnection(admin, connectionId(*service));
        // Even a read that needs none of the lost state is refused once, as the service cannot
        // know what the user still counts on. The next statement goes through.
        EXPECT_EQ(await(service->executeQuery(QStringLiteral("SELECT 1"))).error, sessionLost);
        EXPECT_EQ(rowsOf(*service, QStringLiteral("SELECT 2")), QList<QStringList>{{"2"}});
    }
}

// The loss belongs to the user, not to whichever read ran into it. If a background read used up
// the report, the COMMIT after it would succeed on an empty session and hide that the update is
// gone.
TEST(DatabaseServiceReconnect, LostTransactionReachesTheUserWhicheverReadNoticedItFirst)
{
    // Each of the app's own reads notices the killed session before the
    // user's COMMIT does.
    const QList<std::pair<const char *, std::function<void(DatabaseService &, const QString &)>>> reads{
        {"table list", [](DatabaseService &service, const QString &db) { service.listTables(db).waitForFinished(); }},
        {"row count",
         [](DatabaseService &service, const QString &db) {
             service.countTableRows(db, QStringLiteral("t"), QString(), {}, TableFilterJoinMode::and_, {})
                 .waitForFinished();
         }},
        {"table page",
         [](DatabaseService &service, const QString &) {
             // No database is named, so t is looked up in the default database of the session, as
             // it is for the user's own statements.
             await(service.runSimpleQuery(QStringLiteral("SELECT * FROM t"), std::nullopt, [](const ResultRow &) {}));
         }},
    };
    TempDatabase temp;
    temp.exec(QStringLiteral("CREATE TABLE t (v INT) ENGINE=InnoDB; INSERT INTO t VALUES (1)"));
    TestConnection admin(TestServers::plainMariaDb());
    for (const auto &[name, read] : reads) {
        SCOPED_TRACE(name);
        auto service = connectedService(temp.name());
        rowsOf(*service, QStringLiteral("START TRANSACTION"));
        rowsOf(*service, QStringLiteral("UPDATE t SET v = 2"));
        killConnection(admin, connectionId(*service));
        // A failed future throws its exception again when it is waited for, so a read that gets
        // refused arrives here as an exception.
        try {
            read(*service, temp.name());
        } catch (const std::exception &) {
            // Whether the read itself went on is not the point.
        }
        // Must hold for each of the reads, whether the read failed or went on over another
        // connection.
        EXPECT_EQ(await(service->executeQuery(QStringLiteral("COMMIT"))).error, transactionLost);
        EXPECT_EQ(temp.value(QStringLiteral("SELECT v FROM t")), QStringLiteral("1"));
        EXPECT_EQ(rowsOf(*service, QStringLiteral("SELECT v FROM t")), QList<QStringList>{{"1"}});
    }
}

// An edit made in the app after a lost transaction must not slip through on a new session. There
// it would commit by itself, while the user still believes it to be part of the open transaction.
TEST(DatabaseServiceReconnect, LostTransactionReachesTheNextRowEdit)
{
    TempDatabase temp;
    temp.exec(QStringLiteral("CREATE TABLE t (v INT) ENGINE=InnoDB; INSERT INTO t VALUES (1)"));
    TestConnection admin(TestServers::plainMariaDb());
    auto service = connectedService(temp.name());
    rowsOf(*service, QStringLiteral("START TRANSACTION"));
    rowsOf(*service, QStringLiteral("UPDATE t SET v = 2"));
    killConnection(admin, connectionId(*service));
    // Lets a background read meet the dead session first, so the edit is not the one to discover
    // the loss.
    service->listTables(temp.name()).waitForFinished();
    const WriteResult edit = await(service->executeWrite(
        [](const SQLQuoting &) { return QByteArray("UPDATE t SET v = 3"); }, temp.name()));
    // Tells the caller that the edit did not reach the server, which is a firmer answer than a
    // lost reply allows. The table agrees: 3 would mean that the edit ran, and 2 that the lost
    // transaction was committed.
    EXPECT_EQ(edit.failure, WriteResult::Failure::notSent);
    EXPECT_EQ(edit.error, transactionLost);
    EXPECT_EQ(temp.value(QStringLiteral("SELECT v FROM t")), QStringLiteral("1"));
}

// An error from a CALL does not mean that nothing was begun. The procedure starts a transaction,
// inserts 2 and then raises an error without a rollback, so the transaction stays open and its
// loss has to be reported as one.
TEST(DatabaseServiceReconnect, TransactionLeftOpenByAFailedCallIsReportedWhenLost)
{
    TempDatabase temp;
    temp.exec(QStringLiteral(
        "CREATE TABLE t (v INT) ENGINE=InnoDB;"
        "CREATE PROCEDURE p() BEGIN START TRANSACTION; INSERT INTO t VALUES (2); "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'half way'; END"));
    TestConnection admin(TestServers::plainMariaDb());
    auto service = connectedService(temp.name());
    EXPECT_TRUE(await(service->executeQuery(QStringLiteral("CALL p()"))).error.has_value());
    killConnection(admin, connectionId(*service));
    EXPECT_EQ(await(service->executeQuery(QStringLiteral("COMMIT"))).error, transactionLost);
    // The inserted 2 was never committed, so it ended with the session and the table is empty.
    EXPECT_EQ(temp.value(QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("0"));
}

// The count of changed rows has to come with the reply to the statement. A follow-up query for it
// might run on another session and count something else, and the relay turns such a query into a
// dropped connection.
TEST(DatabaseServiceReconnect, ChangedRowsAreCountedByTheStatementsOwnReply)
{
    // A relay drops the session at any read of the count after the
    // statement, which would then count on a new session.
    const QList<std::pair<QStringList, qint64>> cases{
        {{QStringLiteral("UPDATE t SET v = v + 1")}, 3},
        {{QStringLiteral("START TRANSACTION"), QStringLiteral("UPDATE t SET v = v + 1")}, 3},
        {{QStringLiteral("CALL bump()")}, 3},
        {{QStringLiteral("DELETE FROM t WHERE v > 1")}, 2},
    };
    const TestServer server = TestServers::plainMariaDb();
    for (const auto &[statements, changed] : cases) {
        SCOPED_TRACE(statements.join(QStringLiteral("; ")).toStdString());
        // A new database for each case, since the statements change the rows. Starting from 1, 2
        // and 3, each update touches 3 rows, and DELETE with v > 1 removes 2 and 3, which makes 2.
        TempDatabase temp;
        temp.exec(QStringLiteral("CREATE TABLE t (v INT) ENGINE=InnoDB; INSERT INTO t VALUES (1), (2), (3);"
                                 "CREATE PROCEDURE bump() UPDATE t SET v = v + 1"));
        TroubleRelay relay(server.host, server.port);
        auto service = serviceThrough(relay, temp.name());
        // Switches the server's messages to German, so a count picked out of English message text
        // would not be found.
        rowsOf(*service, QStringLiteral("SET lc_messages = 'de_DE'"));
        relay.troubleOn("ROW_COUNT", TroubleRelay::Trouble::drop);
        QueryResult result;
        // Keeps the result of the last statement, the one whose count is checked. The reply to
        // START TRANSACTION is overwritten.
        for (const QString &statement : statements)
            result = await(service->executeQuery(statement));
        EXPECT_EQ(result.error, std::nullopt);
        EXPECT_EQ(result.affectedRows, changed);
        // The session the statement ran on is still there.
        EXPECT_EQ(await(service->executeQuery(QStringLiteral("COMMIT"))).error, std::nullopt);
    }
}

// Here the server did run the statement and just the answer is missing. What can be said of the
// transaction depends on the statement: COMMIT and CREATE TABLE may have committed it, so the
// outcome is unknown, while a ROLLBACK or an UPDATE inside it cannot have, so it is surely lost.
TEST(DatabaseServiceReconnect, StatementLostAfterTheServerRanItTellsWhatIsKnownOfTheTransaction)
{
    // A relay passes the statement and drops the server's reply to it.
    const QList<std::tuple<QString, QString, QString>> cases{
        {QStringLiteral("COMMIT"), commitUnknown, QStringLiteral("2")},
        {QStringLiteral("CREATE TABLE other (a INT)"), commitUnknown, QStringLiteral("2")},
        {QStringLiteral("ROLLBACK"), transactionLost, QStringLiteral("1")},
        {QStringLiteral("UPDATE t SET v = v + 10"), transactionLost, QStringLiteral("1")},
    };
    const TestServer server = TestServers::plainMariaDb();
    for (const auto &[lost, report, kept] : cases) {
        SCOPED_TRACE(lost.toStdString());
        TempDatabase temp;
        temp.exec(QStringLiteral("CREATE TABLE t (v INT) ENGINE=InnoDB; INSERT INTO t VALUES (1)"));
        TroubleRelay relay(server.host, server.port);
        auto service = serviceThrough(relay, temp.name());
        rowsOf(*service, QStringLiteral("START TRANSACTION"));
        rowsOf(*service, QStringLiteral("UPDATE t SET v = 2"));
        // Set after the transaction has been opened, so that the preparing statements get their
        // replies.
        relay.troubleOn(lost.toUtf8(), TroubleRelay::Trouble::dropReply);
        // The loss is told in two steps. The statement itself reports that it may have run, and
        // the next one reports what became of the transaction.
        EXPECT_EQ(await(service->executeQuery(lost)).error, mayHaveRun);
        EXPECT_EQ(await(service->executeQuery(QStringLiteral("SELECT v FROM t"))).error, report);
        // Shows what really happened on the server. COMMIT and CREATE TABLE ran and made the 2
        // permanent. After ROLLBACK the value is 1 again, and the update by 10 gave 12 inside a
        // transaction that ended with the session, which leaves 1 too.
        EXPECT_EQ(temp.value(QStringLiteral("SELECT v FROM t")), kept);
    }
}

// A failed reconnect must not leave the service stuck. Each new statement has to try again, until
// one finds the server back.
TEST(DatabaseServiceReconnect, ReconnectThatFailedWhileTheServerRestartedIsTriedAgain)
{
    // A relay plays the restart: it drops its connections and takes none
    // until it is up again.
    TempDatabase temp;
    const TestServer server = TestServers::plainMariaDb();
    TroubleRelay relay(server.host, server.port);
    auto service = serviceThrough(relay, temp.name());
    relay.setDown(true);
    // Gives the error text whichever way it arrives, in the result or as an exception. An empty
    // text means that the query succeeded.
    const auto failure = [&] {
        try {
            return await(service->executeQuery(QStringLiteral("SELECT 1"))).error.value_or(QString());
        } catch (const std::exception &error) {
            return errorDescription(error);
        }
    };
    // The first failure may be worded either as a lost connection or as a failed new one, so only
    // its presence is checked. From the second on there is no old connection left to lose, and the
    // text must be that of a failed connection attempt.
    EXPECT_FALSE(failure().isEmpty());
    const QString again = failure();
    EXPECT_TRUE(again.startsWith(QStringLiteral("Connection failed: "))) << again.toStdString();
    relay.setDown(false);
    // The same service works again without a call to connect, and with its database selected.
    EXPECT_EQ(rowsOf(*service, QStringLiteral("SELECT DATABASE()")), QList<QStringList>{{temp.name()}});
}

// The observer gets true when a session is lost and false when a new one is open. The test follows
// the order of these calls and checks that none is repeated.
TEST(DatabaseServiceReconnect, ConnectionObserverIsToldOfALostSessionAndOfTheReconnect)
{
    TempDatabase temp;
    TestConnection admin(TestServers::plainMariaDb());
    auto service = connectedService(temp.name());
    // Guards the list, as the observer may be called on another thread than the one that runs the
    // test.
    QMutex mutex;
    QList<bool> told;
    service->setConnectionObserver([&](bool lost) {
        const QMutexLocker lock(&mutex);
        told.append(lost);
    });
    // Returns a copy made under the lock, so the comparison does not read the list while the
    // observer appends to it.
    const auto seen = [&] {
        const QMutexLocker lock(&mutex);
        return told;
    };
    // A session holding a transaction is not opened again under the user.
    rowsOf(*service, QStringLiteral("START TRANSACTION"));
    killConnection(admin, connectionId(*service));
    EXPECT_EQ(await(service->executeQuery(QStringLiteral("COMMIT"))).error, transactionLost);
    // Exactly one entry: the loss was told, no reconnect has followed yet, and setting the
    // observer did not call it.
    EXPECT_EQ(seen(), QList<bool>{true});
    // Told once, whatever runs meanwhile.
    EXPECT_EQ(rowsOf(*service, QStringLiteral("SELECT 1")), QList<QStringList>{{"1"}});
    // A second statement on the new connection must add nothing to the list.
    EXPECT_EQ(rowsOf(*service, QStringLiteral("SELECT 2")), QList<QStringList>{{"2"}});
    EXPECT_EQ(seen(), (QList<bool>{true, false}));
    // A disconnect is no loss.
    service->disconnect().waitForFinished();
    // The list is unchanged after the disconnect. A further true would make a deliberate close
    // look like a lost connection.
    EXPECT_EQ(seen(), (QList<bool>{true, false}));
}
