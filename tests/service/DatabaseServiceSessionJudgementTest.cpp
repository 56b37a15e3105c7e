// Whether a lost session held state, judged against what the server itself
// shows the session holds (asked over it before it is killed): a session
// that held state fails the next statement once with the loss, one that
// held nothing is opened again without a word.
#include "ServiceTestSupport.h"

#include "support/QtPrinters.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

using namespace ServiceTest;

namespace {

// Table t holds the single value 1, which firstErrorAfterKill() expects to read at the end of each
// case. The lock function is nested, so the GET_LOCK is found only by following outerlock() into
// innerlock(). In inserter() a DO 0 follows the insert, so the insert is not the last thing the
// procedure does. In localinto() the INTO target is a declared local, not a user variable.
const QString fixture = QStringLiteral(
    "CREATE TABLE t (v INT) ENGINE=InnoDB; INSERT INTO t VALUES (1);"
    "CREATE TABLE other (v INT) ENGINE=InnoDB;"
    "CREATE TABLE numbered (id INT AUTO_INCREMENT PRIMARY KEY, v INT);"
    "CREATE SEQUENCE seqd;"
    "CREATE TABLE seqdefault (id INT DEFAULT NEXT VALUE FOR seqd, v INT);"
    "CREATE PROCEDURE inserter() BEGIN INSERT INTO numbered (v) VALUES (1); DO 0; END;"
    "CREATE PROCEDURE opener() BEGIN START TRANSACTION; UPDATE t SET v = 2; END;"
    "CREATE PROCEDURE maketemp() CREATE TEMPORARY TABLE madetemp (a INT);"
    "CREATE PROCEDURE localinto() BEGIN DECLARE x INT; SELECT v INTO x FROM t; END;"
    "CREATE FUNCTION innerlock() RETURNS INT RETURN GET_LOCK('deep', 0);"
    "CREATE FUNCTION outerlock() RETURNS INT RETURN innerlock()");

// Statements run in order (one that begins with "!" fails), then a probe
// read on the session itself before the kill, which must give "1": it
// proves what the session holds, or that it holds nothing.
struct LostSession {
    QStringList statements;
    // When empty, nothing is asked before the kill and the case rests on the outcome alone.
    QString probe;
};

// The error of the first statement after the session was killed.
QString firstErrorAfterKill(const QString &database, const LostSession &lost)
{
    // A new service for each case, so that no state carries over from the one before.
    auto service = connectedService(database);
    for (const QString &statement : lost.statements) {
        // The marker is cut off before the statement is sent, and the statement must then really
        // fail: one that succeeded would leave the session in a different state from the one the
        // case describes.
        if (statement.startsWith(u'!')) {
            EXPECT_TRUE(await(service->executeQuery(statement.mid(1))).error.has_value()) << statement.toStdString();
        } else {
            rowsOf(*service, statement);
        }
    }
    if (!lost.probe.isEmpty()) {
        // The probe runs through the service, over the very session that is about to be killed, so
        // a probe must not itself take any state.
        EXPECT_EQ(rowsOf(*service, lost.probe), QList<QStringList>{{"1"}}) << lost.probe.toStdString();
    }
    // The kill comes from a second connection, while the id is asked for over the service's own
    // session just before.
    TestConnection admin(TestServers::plainMariaDb());
    killConnection(admin, connectionId(*service));
    // The error comes back as a value in the result, so the loss can be returned to the caller
    // instead of ending the test.
    const QueryResult first = await(service->executeQuery(QStringLiteral("SELECT v FROM t")));
    // Told once at most: the statement after it runs on the new session.
    EXPECT_EQ(rowsOf(*service, QStringLiteral("SELECT v FROM t")), QList<QStringList>{{"1"}});
    // An empty string means the service reconnected without reporting anything, which is what the
    // silent cases compare with.
    return first.error.value_or(QString());
}

}

// An open transaction is told with its own message, any other state with the general one. Each
// probe shows that the state was really there before the kill, so a wrong verdict cannot be blamed
// on a statement that had no effect.
TEST(DatabaseServiceSessionJudgement, StateTakenInAnyWayFailsTheNextStatementOnce)
{
    const QList<std::pair<LostSession, QString>> cases{
        {{{"SET NAMES latin1"}, "SELECT @@character_set_client = 'latin1'"}, sessionLost},
        {{{"SET @@session.time_zone = '+03:00'"}, "SELECT @@time_zone = '+03:00'"}, sessionLost},
        {{{"SET SESSION TRANSACTION ISOLATION LEVEL SERIALIZABLE"}, "SELECT @@tx_isolation = 'SERIALIZABLE'"},
         sessionLost},
        {{{"XA START 'judged'", "UPDATE t SET v = 2"}, "SELECT @@in_transaction"}, transactionLost},
        {{{"BEGIN", "SAVEPOINT sp", "UPDATE t SET v = 2"}, "SELECT @@in_transaction"}, transactionLost},
        {{{"CALL opener()"}, "SELECT @@in_transaction"}, transactionLost},
        {{{"CREATE TEMPORARY TABLE tt SELECT 1 AS a"}, "SELECT COUNT(*) = 1 FROM tt"}, sessionLost},
        {{{"CALL maketemp()"}, "SELECT COUNT(*) = 0 FROM madetemp"}, sessionLost},
        // Temporary tables by their exact names: one of two dropped, or
        // another letter case dropped.
        {{{"CREATE TEMPORARY TABLE a (x INT)", "CREATE TEMPORARY TABLE b (x INT)", "DROP TEMPORARY TABLE a"},
          "SELECT COUNT(*) = 0 FROM b"},
         sessionLost},
        {{{"CREATE TEMPORARY TABLE Cased (x INT)", "DROP TEMPORARY TABLE IF EXISTS cased"},
          "SELECT COUNT(*) = 0 FROM Cased"},
         sessionLost},
        {{{"SELECT 1 INTO @`quoted name`"}, "SELECT @`quoted name` = 1"}, sessionLost},
        {{{"SELECT v FROM t WHERE v = 1 INTO @w"}, "SELECT @w = 1"}, sessionLost},
        {{{"SET STATEMENT sql_mode = '' FOR SELECT 1 INTO @s"}, "SELECT @s = 1"}, sessionLost},
        {{{"SELECT GET_LOCK(CONCAT('n', 1), 0)"}, "SELECT IS_USED_LOCK('n1') = CONNECTION_ID()"}, sessionLost},
        {{{"SELECT GET_LOCK('x', 0), RELEASE_LOCK('x'), GET_LOCK('x', 0)"},
          "SELECT IS_USED_LOCK('x') = CONNECTION_ID()"},
         sessionLost},
        {{{"SELECT GET_LOCK('sp ', 0)", "SELECT RELEASE_LOCK('sp')"}, "SELECT IS_USED_LOCK('sp ') = CONNECTION_ID()"},
         sessionLost},
        {{{"DO GET_LOCK('do', 0)"}, "SELECT IS_USED_LOCK('do') = CONNECTION_ID()"}, sessionLost},
        {{{"SELECT /*!32302 GET_LOCK('vc', 0) AS */ l"}, "SELECT IS_USED_LOCK('vc') = CONNECTION_ID()"}, sessionLost},
        {{{"SELECT outerlock()"}, "SELECT IS_USED_LOCK('deep') = CONNECTION_ID()"}, sessionLost},
        {{{"EXECUTE IMMEDIATE 'SELECT GET_LOCK(''imm'', 0)'"}, "SELECT IS_USED_LOCK('imm') = CONNECTION_ID()"},
         sessionLost},
        {{{"INSERT INTO numbered (v) SELECT 5"}, "SELECT LAST_INSERT_ID() > 0"}, sessionLost},
        {{{"HANDLER t OPEN"}, {}}, sessionLost},
        // A prepared statement leaves what its text leaves.
        {{{"PREPARE s FROM 'SELECT GET_LOCK(''prep'', 0)'", "EXECUTE s", "DEALLOCATE PREPARE s"},
          "SELECT IS_USED_LOCK('prep') = CONNECTION_ID()"},
         sessionLost},
        // A column's default takes a sequence's next value.
        {{{"INSERT INTO seqdefault (v) VALUES (1)"}, "SELECT LASTVAL(seqd) IS NOT NULL"}, sessionLost},
        // A procedure's insert sets LAST_INSERT_ID() for the session.
        {{{"CALL inserter()"}, "SELECT LAST_INSERT_ID() > 0"}, sessionLost},
    };
    // The cases share one database, as the fixture is not changed by them for good.
    TempDatabase temp;
    temp.exec(fixture);
    for (const auto &[lost, expected] : cases) {
        SCOPED_TRACE(lost.statements.join(QStringLiteral("; ")).toStdString());
        EXPECT_EQ(firstErrorAfterKill(temp.name(), lost), expected);
        // Puts the value back, so that an update that outlived its session in one case cannot fail
        // the ones after it.
        temp.exec(QStringLiteral("UPDATE t SET v = 1"));
    }
}

// The counterpart of the test above: these statements resemble the ones that take state, yet a
// message about a loss would be a false alarm.
TEST(DatabaseServiceSessionJudgement, StatementsThatLeaveNothingReconnectSilently)
{
    // While LOCK TABLES is in force a session may read only the tables it locked, so reading
    // `other` proves that the locks on t are gone. Stored code is defined under a different name
    // each time, since the objects stay in the shared database. The event is due a day later, so
    // its SET does not run meanwhile. SETVAL moves the sequence without giving the session a
    // LASTVAL. Outside a transaction, SAVEPOINT and FOR UPDATE hold nothing once the statement
    // ends.
    const QList<LostSession> cases{
        // START TRANSACTION gives table locks back, and so does a LOCK
        // TABLES that fails.
        {{"LOCK TABLES t WRITE", "START TRANSACTION", "COMMIT"}, "SELECT COUNT(*) = 0 FROM other"},
        {{"LOCK TABLES t READ", "!LOCK TABLES nope WRITE"}, "SELECT COUNT(*) = 0 FROM other"},
        {{"CREATE TEMPORARY TABLE gone (a INT)", "DROP TEMPORARY TABLE gone"}, {}},
        {{"PREPARE s FROM 'SELECT 1'", "EXECUTE s", "DEALLOCATE PREPARE s"}, {}},
        {{"PREPARE s FROM 'UPDATE t SET v = v WHERE v = ?'", "EXECUTE s USING 1", "DROP PREPARE s"}, {}},
        {{"CREATE OR REPLACE TEMPORARY TABLE a SELECT 1 AS x", "CREATE TEMPORARY TABLE IF NOT EXISTS b (x INT)",
          "DROP TEMPORARY TABLE IF EXISTS a, `b`"},
         {}},
        // Stored code defined is not run.
        {{"CREATE PROCEDURE defined() SELECT GET_LOCK('def', 0)"}, "SELECT IS_USED_LOCK('def') IS NULL"},
        {{"CREATE FUNCTION definedf() RETURNS INT RETURN LAST_INSERT_ID(3)"}, "SELECT LAST_INSERT_ID() = 0"},
        {{"CREATE EVENT ev ON SCHEDULE AT CURRENT_TIMESTAMP + INTERVAL 1 DAY DO SET @x = 1"}, "SELECT @x IS NULL"},
        {{"CREATE VIEW lockdef AS SELECT GET_LOCK('vdef', 0) AS l"}, "SELECT IS_USED_LOCK('vdef') IS NULL"},
        {{"CREATE TRIGGER trg BEFORE INSERT ON other FOR EACH ROW SET @fromtrg = 1"}, "SELECT @fromtrg IS NULL"},
        {{"SELECT /*!99999 GET_LOCK('skip', 0), */ 1"}, "SELECT IS_USED_LOCK('skip') IS NULL"},
        {{"SET GLOBAL max_connect_errors = @@global.max_connect_errors"}, {}},
        {{"SELECT @@session.sql_mode, @unset, 'SET @a = 1', '@a := 1', LASTVAL(seqd), PREVIOUS VALUE FOR seqd"}, {}},
        {{"XA START 'left'", "XA END 'left'", "XA ROLLBACK 'left'"}, "SELECT @@in_transaction = 0"},
        {{"SAVEPOINT sp"}, "SELECT @@in_transaction = 0"},
        {{"SELECT IS_USED_LOCK('n'), IS_FREE_LOCK('n')", "DO RELEASE_LOCK('never')"}, {}},
        {{"CALL localinto()"}, {}},
        {{"SELECT SETVAL(seqd, 100)"}, "SELECT LASTVAL(seqd) IS NULL"},
        {{"SELECT * FROM t FOR UPDATE"}, "SELECT @@in_transaction = 0"},
    };
    TempDatabase temp;
    temp.exec(fixture);
    // Needs no reset between cases: the one UPDATE that runs here sets v to itself.
    for (const LostSession &lost : cases) {
        SCOPED_TRACE(lost.statements.join(QStringLiteral("; ")).toStdString());
        EXPECT_EQ(firstErrorAfterKill(temp.name(), lost), QString());
    }
}

// When a function's body cannot be read, the service can neither claim that state was lost nor
// stay silent, so a third message is expected. The function here only returns 1, which shows that
// the message comes from not knowing and not from any real state.
TEST(DatabaseServiceSessionJudgement, StoredCodeTheAccountCannotReadIsToldAsUnknown)
{
    const QString sessionUnknown = QStringLiteral(
        "The connection was lost; whether the session held locks, temporary tables or variables could not be "
        "read, and whatever it held was reset by the server.");
    TempDatabase temp;
    temp.exec(QStringLiteral("CREATE TABLE t (v INT); INSERT INTO t VALUES (1);"
                             "CREATE FUNCTION hidden() RETURNS INT RETURN 1"));
    // An account that may run the function but not read its body.
    const QString account = QStringLiteral("vx_run_") + temp.name().right(8);
    // The two-argument arg() fills both placeholders in one pass. The host part '%' is left alone
    // because no digit follows the percent sign.
    temp.exec(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'runpw'; GRANT SELECT, EXECUTE ON `%2`.* TO '%1'@'%'")
                  .arg(account, temp.name()));
    // Accounts belong to the server and would outlive the database. The guard also runs when the
    // ASSERT below returns early. Being declared after temp and before the service, it acts once
    // the service is closed and while temp can still run SQL.
    const auto dropped = qScopeGuard([&] { temp.exec(QStringLiteral("DROP USER '%1'@'%'").arg(account)); });
    DatabaseService::ConnectionConfig config = plainConfig();
    config.user = account;
    config.password = QStringLiteral("runpw");
    DatabaseService service;
    ASSERT_EQ(failureText(service.connect(config, temp.name())), QString());
    EXPECT_EQ(rowsOf(service, QStringLiteral("SELECT hidden()")), QList<QStringList>{{"1"}});
    // Confirms the premise: the server shows this account a NULL body for a function it has just
    // run.
    EXPECT_EQ(rowsOf(service, QStringLiteral("SELECT ROUTINE_DEFINITION IS NULL FROM information_schema.ROUTINES "
                                             "WHERE ROUTINE_SCHEMA = DATABASE() AND ROUTINE_NAME = 'hidden'")),
              QList<QStringList>{{"1"}});
    TestConnection admin(TestServers::plainMariaDb());
    killConnection(admin, connectionId(service));
    // As in the other tests the loss is told once, and the next statement already runs on a new
    // session.
    EXPECT_EQ(await(service.executeQuery(QStringLiteral("SELECT v FROM t"))).error.value_or(QString()), sessionUnknown);
    EXPECT_EQ(rowsOf(service, QStringLiteral("SELECT v FROM t")), QList<QStringList>{{"1"}});
}
