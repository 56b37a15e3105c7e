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

TEST(StatementKind, ReadOnlyStatementsAreTheOnlyOnesSentTwice)
{
    const QList<std::pair<QString, bool>> cases{
        {QStringLiteral("SELECT 1"), true},
        {QStringLiteral("/* note */ -- line\n  select * from t"), true},
        {QStringLiteral("SHOW STATUS LIKE 'x'"), true},
        {QStringLiteral("USE `db`"), true},
        {QStringLiteral("EXPLAIN SELECT 1"), true},
        {QStringLiteral("EXPLAIN ANALYZE DELETE FROM t"), false},
        {QStringLiteral("INSERT INTO t VALUES (1)"), false},
        {QStringLiteral("SELECTED"), false},
        {QStringLiteral("/*!50000 DELETE FROM t */"), false},
        {QStringLiteral("WITH x AS (SELECT 1) SELECT * FROM x"), false},
        {QStringLiteral(""), false},
    };
    for (const auto &[sql, expected] : cases)
        EXPECT_EQ(isReadOnlyStatement(sql), expected) << sql.toStdString();
}
