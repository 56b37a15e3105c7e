/*
 * Checks what the text of a statement tells about state it may leave in the session, such as
 * variables, locks, temporary tables and prepared statements. sessionEffects reads a statement as
 * sent, storedCodeEffects the body of stored code, where declared variables end with the body.
 * mayLeaveState sums up; single fields tell about stored code that runs and named locks taken or
 * released. Nothing runs on a server, and many false cases resemble a true one.
 */
#include "service/SessionEffects.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

// Comments, letter case and line breaks must not hide a keyword, and a keyword inside a string
// must not count. A versioned comment is different: the server may run its content, so it is read
// as code.
TEST(SessionEffects, StateThatNoStatusFlagShows)
{
    // SET GLOBAL changes the server, not the session. SET STATEMENT lasts for one statement, so it
    // is false by itself, but what follows FOR is judged on its own: SELECT 1 gives false, SELECT
    // @v := 1 true. CALL p() is false because its own text keeps nothing; runsStoredCode covers it
    // in the next test. Statements that give state back, such as UNLOCK TABLES, are false.
    const QList<std::pair<QString, bool>> cases{
        {QStringLiteral("LOCK TABLES t WRITE"), true},
        {QStringLiteral("FLUSH TABLES WITH READ LOCK"), true},
        {QStringLiteral("flush tables t for export"), true},
        {QStringLiteral("BACKUP LOCK t"), true},
        {QStringLiteral("BACKUP STAGE START"), true},
        {QStringLiteral("/* note */ -- line\n  set @a = 1"), true},
        {QStringLiteral("SET SESSION sql_mode = ''"), true},
        {QStringLiteral("SET @@session.sql_mode = ''"), true},
        {QStringLiteral("set foreign_key_checks = 0"), true},
        {QStringLiteral("SET SESSION TRANSACTION READ ONLY"), true},
        {QStringLiteral("SET GLOBAL max_connections = 10"), false},
        {QStringLiteral("SET @@global.max_connections = 10"), false},
        {QStringLiteral("SET STATEMENT max_statement_time = 1 FOR SELECT 1"), false},
        {QStringLiteral("SET STATEMENT max_statement_time = 1 FOR SELECT @v := 1"), true},
        {QStringLiteral("SET STATEMENT max_statement_time = 1 FOR CREATE TEMPORARY TABLE t (a INT)"), true},
        {QStringLiteral("SELECT @v := 1"), true},
        {QStringLiteral("SELECT a FROM t WHERE b IN (SELECT @v:=c FROM u)"), true},
        {QStringLiteral("SELECT a INTO @v FROM t"), true},
        {QStringLiteral("SELECT a FROM t INTO /* x */ @v"), true},
        {QStringLiteral("select get_lock('k', 0)"), true},
        {QStringLiteral("SELECT GET_LOCK(CONCAT('k', id), 0) FROM t"), true},
        {QStringLiteral("CALL p()"), false},
        {QStringLiteral("EXECUTE IMMEDIATE 'SELECT 7 INTO @v'"), true},
        {QStringLiteral("PREPARE s FROM 'SELECT 1'"), true},
        {QStringLiteral("HANDLER t OPEN"), true},
        {QStringLiteral("SELECT ':=', 'GET_LOCK(' FROM t"), false},
        {QStringLiteral("SELECT a INTO OUTFILE 'f' FROM t"), false},
        {QStringLiteral("SELECT a = :b"), false},
        {QStringLiteral("create temporary table t (a int)"), true},
        {QStringLiteral("CREATE OR REPLACE TEMPORARY TABLE t (a int)"), true},
        {QStringLiteral("/*!40101 SET @x = 1 */"), true},
        {QStringLiteral("/*!40101 SET NAMES utf8 */"), true},
        {QStringLiteral("SELECT /*!40001 SQL_NO_CACHE */ 1"), false},
        {QStringLiteral("SELECT 1 /*!40001 INTO @v */"), true},
        {QStringLiteral("SET/**/@a = 1"), true},
        {QStringLiteral("SET @ @a = 1"), true},
        {QStringLiteral("CREATE /* x */ OR REPLACE\nTEMPORARY TABLE t (a int)"), true},
        {QStringLiteral("SELECT 'SET @a = 1'"), false},
        {QStringLiteral("CREATE TABLE t (a int)"), false},
        {QStringLiteral("SELECT 1"), false},
        {QStringLiteral("UPDATE t SET a = 1"), false},
        {QStringLiteral("UNLOCK TABLES"), false},
        {QStringLiteral("BACKUP UNLOCK"), false},
        {QStringLiteral("SELECT RELEASE_LOCK('k')"), false},
        {QStringLiteral("SETTINGS"), false},
        {QStringLiteral(""), false},
    };
    for (const auto &[sql, expected] : cases)
        EXPECT_EQ(sessionEffects(sql).mayLeaveState(), expected) << sql.toStdString();
}

TEST(SessionEffects, CodeBeyondTheTextRuns)
{
    // BEGIN alone starts a transaction, while BEGIN NOT ATOMIC opens a block of code. SELECT f()
    // stays false, so this flag says nothing about functions that a statement calls.
    const QList<std::pair<QString, bool>> cases{
        {QStringLiteral("CALL p()"), true},
        {QStringLiteral("SET STATEMENT max_statement_time = 1 FOR CALL p()"), true},
        {QStringLiteral("BEGIN NOT ATOMIC SELECT 1; END"), true},
        {QStringLiteral("outer_loop: LOOP LEAVE outer_loop; END LOOP"), true},
        {QStringLiteral("IF 1 THEN SELECT 1; END IF"), true},
        {QStringLiteral("EXECUTE IMMEDIATE 'SELECT 1'"), true},
        {QStringLiteral("BEGIN"), false},
        {QStringLiteral("BEGIN WORK"), false},
        {QStringLiteral("SELECT f()"), false},
    };
    for (const auto &[sql, expected] : cases)
        EXPECT_EQ(sessionEffects(sql).runsStoredCode, expected) << sql.toStdString();
}

TEST(SessionEffects, StoredCodeKeepsOnlyWhatItDoesNotDeclare)
{
    // Assigning a declared name leaves nothing behind, but z is not declared in its body and
    // counts as a session variable. The SET of UPDATE and INSERT assigns columns, so a and b need
    // no declaration. SET sql_mode is found inside the IF as well.
    const QList<std::pair<QString, bool>> cases{
        {QStringLiteral("BEGIN DECLARE x, y INT; SET x = 1; SET y = x; RETURN y; END"), false},
        {QStringLiteral("BEGIN UPDATE t SET a = 1; INSERT INTO u SET b = 2; RETURN 1; END"), false},
        {QStringLiteral("RETURN (SELECT COUNT(*) FROM t)"), false},
        {QStringLiteral("BEGIN DECLARE x INT; SET z = 1; RETURN x; END"), true},
        {QStringLiteral("BEGIN SET @kept = 1; RETURN 1; END"), true},
        {QStringLiteral("SET @kept = NEW.v"), true},
        {QStringLiteral("BEGIN SELECT 7 INTO @v; RETURN 1; END"), true},
        {QStringLiteral("BEGIN IF 1 THEN SET sql_mode = ''; END IF; RETURN 1; END"), true},
        {QStringLiteral("select get_lock('k', 0) AS `l` from t"), true},
        {QStringLiteral("BEGIN PREPARE s FROM 'SELECT 1'; END"), true},
        {QStringLiteral("BEGIN NOT ATOMIC SET @kept = 1; SIGNAL SQLSTATE '45000'; END"), true},
    };
    for (const auto &[body, expected] : cases)
        EXPECT_EQ(storedCodeEffects(body).mayLeaveState(), expected) << body.toStdString();
}

TEST(SessionEffects, VersionedCommentsReadAsTheServerRunsThem)
{
    SqlScanner::Options mariaDB;
    mariaDB.server = SqlScanner::ServerVersion{true, 101119};
    // The server number is 101119. 999999 is above it, so that comment is skipped and no release
    // is seen; 50699 is below, so GET_LOCK('b', 0) counts as code.
    const QString sql = QStringLiteral("SELECT /*!999999 RELEASE_LOCK('a'), */ /*!50699 GET_LOCK('b', 0), */ 1");
    const SessionEffects effects = sessionEffects(sql, mariaDB);
    EXPECT_TRUE(effects.releasedLocks.isEmpty());
    EXPECT_EQ(effects.takenLocks, QStringList{QStringLiteral("b")});
}

TEST(SessionEffects, NamedLocksAreToldByTheirLiteralNamesExactlyOncePerCall)
{
    // Four calls give three names: One is listed twice, once per call, @n has no name in the text
    // and sets takesUnknownLock instead, and the doubled quote reads as one.
    const SessionEffects taken =
        sessionEffects(QStringLiteral("SELECT GET_LOCK('One', 0), GET_LOCK(@n, 0), get_lock('One', 1), GET_LOCK('it''s', 0)"));
    EXPECT_EQ(taken.takenLocks, (QStringList{QStringLiteral("One"), QStringLiteral("One"), QStringLiteral("it's")}));
    EXPECT_TRUE(taken.takesUnknownLock);
    // A release by variable is left out of the list and does not count as releasing all.
    const SessionEffects released = sessionEffects(QStringLiteral("DO RELEASE_LOCK('one'), RELEASE_LOCK(@n), RELEASE_LOCK('it\\'s')"));
    EXPECT_EQ(released.releasedLocks, (QStringList{QStringLiteral("one"), QStringLiteral("it's")}));
    EXPECT_FALSE(released.releasesAllLocks);
    EXPECT_TRUE(sessionEffects(QStringLiteral("SELECT RELEASE_ALL_LOCKS()")).releasesAllLocks);
}

TEST(SessionEffects, EveryUserVariableOfAnIntoListIsKept)
{
    // The whole list counts, not just its first target: a is declared, but @v after it outlives
    // the body. The list ends at FROM, so @v in the WHERE is only read, and the INTO of an INSERT
    // names a table.
    const QList<std::pair<QString, bool>> cases{
        {QStringLiteral("BEGIN DECLARE a INT; SELECT 1, 8 INTO a, @v; RETURN a; END"), true},
        {QStringLiteral("BEGIN DECLARE a, b INT; SELECT 1, 8 INTO a, b; RETURN a; END"), false},
        {QStringLiteral("BEGIN DECLARE a INT; SELECT 1, 8 INTO a, @`v`; RETURN a; END"), true},
        {QStringLiteral("BEGIN INSERT INTO t (a, b) VALUES (1, @v); RETURN 1; END"), false},
        {QStringLiteral("BEGIN DECLARE a INT; SELECT 1 INTO a FROM t WHERE b = @v; RETURN a; END"), false},
    };
    for (const auto &[body, expected] : cases)
        EXPECT_EQ(storedCodeEffects(body).mayLeaveState(), expected) << body.toStdString();
    EXPECT_TRUE(sessionEffects(QStringLiteral("SELECT 1, 2 INTO @a, @b")).keeps);
    // OUTFILE writes a file on the server and sets no variable.
    EXPECT_FALSE(sessionEffects(QStringLiteral("SELECT 1 INTO OUTFILE '/tmp/x'")).keeps);
}
