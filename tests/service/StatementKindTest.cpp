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
        {QStringLiteral("SET SESSION sql_mode = ''"), false},
        {QStringLiteral("SET @@session.sql_mode = ''"), false},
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
