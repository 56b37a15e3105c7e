/*
 * Checks mayCommit, which judges from a statement's text alone whether running it could commit the
 * open transaction.
 */
#include "service/StatementKind.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

TEST(StatementKind, MayCommitUnlessItCannot)
{
    // The answer is true unless the statement is known not to commit: CALL p() counts because the
    // procedure might, and RELEASE counts unless SAVEPOINT follows. A leading comment or
    // parenthesis does not hide the SELECT behind it.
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
