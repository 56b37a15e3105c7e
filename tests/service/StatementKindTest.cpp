#include "service/StatementKind.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

TEST(StatementKind, SelectLikeIsAPlainPrefixTest)
{
    const QList<std::pair<QString, bool>> cases{
        {QStringLiteral("  select 1"), true},        {QStringLiteral("\nSHOW TABLES"), true},
        {QStringLiteral("describe t"), true},        {QStringLiteral("DESCENT"), true},
        {QStringLiteral("EXPLAIN SELECT 1"), true},  {QStringLiteral("(SELECT 1)"), false},
        {QStringLiteral("WITH x AS (SELECT 1) SELECT * FROM x"), false},
        {QStringLiteral("/* c */ SELECT 1"), false}, {QStringLiteral("UPDATE t SET a = 1"), false},
    };
    for (const auto &[sql, expected] : cases)
        EXPECT_EQ(isSelectLike(sql), expected) << sql.toStdString();
}

TEST(StatementKind, SessionStateThatNoStatusFlagShows)
{
    const QList<std::pair<QString, bool>> cases{
        {QStringLiteral("LOCK TABLES t WRITE"), true},
        {QStringLiteral("/* note */ -- line\n  set @a = 1"), true},
        {QStringLiteral("SET SESSION sql_mode = ''"), true},
        {QStringLiteral("SET @@session.sql_mode = ''"), true},
        {QStringLiteral("set foreign_key_checks = 0"), true},
        {QStringLiteral("SET SESSION TRANSACTION READ ONLY"), true},
        {QStringLiteral("SET GLOBAL max_connections = 10"), false},
        {QStringLiteral("SET @@global.max_connections = 10"), false},
        {QStringLiteral("SET STATEMENT max_statement_time = 1 FOR SELECT 1"), false},
        {QStringLiteral("SET STATEMENT max_statement_time = 1 FOR SELECT @v := 1"), true},
        {QStringLiteral("SELECT @v := 1"), true},
        {QStringLiteral("SELECT a FROM t WHERE b IN (SELECT @v:=c FROM u)"), true},
        {QStringLiteral("SELECT a INTO @v FROM t"), true},
        {QStringLiteral("SELECT a FROM t INTO /* x */ @v"), true},
        {QStringLiteral("select get_lock('k', 0)"), true},
        {QStringLiteral("CALL p()"), true},
        {QStringLiteral("PREPARE s FROM 'SELECT 1'"), true},
        {QStringLiteral("HANDLER t OPEN"), true},
        {QStringLiteral("SELECT ':=', 'GET_LOCK(' FROM t"), false},
        {QStringLiteral("SELECT a INTO OUTFILE 'f' FROM t"), false},
        {QStringLiteral("SELECT a = :b"), false},
        {QStringLiteral("create temporary table t (a int)"), true},
        {QStringLiteral("CREATE OR REPLACE TEMPORARY TABLE t (a int)"), true},
        {QStringLiteral("/*!40101 SET @x = 1 */"), true},
        {QStringLiteral("/*!40101 SET NAMES utf8 */"), true},
        {QStringLiteral("SELECT /*!40001 SQL_NO_CACHE */ 1"), true},
        {QStringLiteral("SET/**/@a = 1"), true},
        {QStringLiteral("SET @ @a = 1"), true},
        {QStringLiteral("CREATE /* x */ OR REPLACE\nTEMPORARY TABLE t (a int)"), true},
        {QStringLiteral("SELECT 'SET @a = 1'"), false},
        {QStringLiteral("CREATE TABLE t (a int)"), false},
        {QStringLiteral("SELECT 1"), false},
        {QStringLiteral("UPDATE t SET a = 1"), false},
        {QStringLiteral("SETTINGS"), false},
        {QStringLiteral(""), false},
    };
    for (const auto &[sql, expected] : cases)
        EXPECT_EQ(setsSessionState(sql), expected) << sql.toStdString();
}

TEST(StatementKind, MayCommitUnlessItCannot)
{
    const QList<std::pair<QString, bool>> cases{
        {QStringLiteral("COMMIT"), true},
        {QStringLiteral("commit work"), true},
        {QStringLiteral("CREATE TABLE t (a INT)"), true},
        {QStringLiteral("SET autocommit = 1"), true},
        {QStringLiteral("START TRANSACTION"), true},
        {QStringLiteral("CALL p()"), true},
        {QStringLiteral("LOCK TABLES t WRITE"), true},
        {QStringLiteral("/* note */ SELECT 1"), false},
        {QStringLiteral("(SELECT 1)"), false},
        {QStringLiteral("UPDATE t SET a = 1"), false},
        {QStringLiteral("insert into t values (1)"), false},
        {QStringLiteral("ROLLBACK"), false},
        {QStringLiteral("ROLLBACK TO SAVEPOINT s"), false},
        {QStringLiteral("RELEASE SAVEPOINT s"), false},
        {QStringLiteral("RELEASE"), true},
    };
    for (const auto &[sql, expected] : cases)
        EXPECT_EQ(mayCommit(sql), expected) << sql.toStdString();
}
