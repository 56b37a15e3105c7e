/*
 * Checks how statements are shortened and masked for the log, and which statements of a connection
 * are logged at all. The first two tests call the text functions directly; the others run
 * statements on a server and search the messages caught by a LogCapture, so where that capture is
 * created decides which statements it can see.
 */
#include "ServiceTestSupport.h"
#include "service/QueryLog.h"

#include <gtest/gtest.h>

using namespace ServiceTest;

TEST(QueryLog, ShortensWhitespaceAndLength)
{
    EXPECT_EQ(shortenedSQLForLog(QStringLiteral("  SELECT\t1,\n\n  2  ")), QStringLiteral("SELECT 1, 2"));
    const QString longText = QString(200, u'x');
    // The limit is 140 characters and the dots come on top of it. A text of exactly 140 stays
    // whole.
    EXPECT_EQ(shortenedSQLForLog(longText), QString(140, u'x') + QStringLiteral("..."));
    EXPECT_EQ(shortenedSQLForLog(QString(140, u'y')), QString(140, u'y'));
    // A letter with a combining accent counts as one character.
    const QString accented = QString(150, u'e').replace(u'e', QStringLiteral("e\u0301"));
    // Each accented letter takes two UTF-16 units, so the 140 characters kept are 280 units.
    // Counting units instead would cut after 70 letters.
    EXPECT_EQ(shortenedSQLForLog(accented), accented.left(280) + QStringLiteral("..."));
}

TEST(QueryLog, MasksStringLiteralsButNotIdentifiers)
{
    struct Case {
        QString sql;
        QString masked;
    };
    const QList<Case> cases{
        {QStringLiteral("UPDATE u SET pw = 'secret' WHERE `it's` = \"x\""),
         QStringLiteral("UPDATE u SET pw = '***' WHERE `it's` = \"***\"")},
        {QStringLiteral("SELECT 'a''b', 'c\\'d', 'e'"), QStringLiteral("SELECT '***', '***', '***'")},
        {QStringLiteral("SELECT 'unterminated"), QStringLiteral("SELECT '***'")},
        {QStringLiteral("SELECT 0x5345435245, 0b1011, 0xZZ, x0y, 10"), QStringLiteral("SELECT 0x***, 0b***, 0x***, x0y, 10")},
        {QStringLiteral("SELECT 1 -- pw secret\nFROM t # note secret\n/* secret */ /*!50100 LIMIT 1 */"),
         QStringLiteral("SELECT 1 -- ***\nFROM t # ***\n/* *** */ /*!50100 LIMIT 1 */")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(maskedSQLForLog(c.sql), c.masked) << c.sql.toStdString();
    // Under NO_BACKSLASH_ESCAPES a backslash ends nothing: 'C:\' is whole.
    EXPECT_EQ(maskedSQLForLog(QStringLiteral("INSERT INTO t VALUES ('C:\\', 'secret')"), true),
              QStringLiteral("INSERT INTO t VALUES ('***', '***')"));
}

TEST(QueryLog, LogsTheFirstFiveStatementsOfAConnectionMasked)
{
    LogCapture log;
    auto service = connectedService();
    for (int i = 1; i <= 6; ++i)
        await(service->runSimpleQuery(QStringLiteral("SELECT 'hidden%1'").arg(i), std::nullopt,
                                      [](const ResultRow &) {}));
    const QStringList lines = log.messages();
    EXPECT_EQ(log.count(QStringLiteral("Simple query #")), 5) << lines.join('\n').toStdString();
    // The numbered literals differ in every statement, so no part of any of them may show up in
    // the log.
    EXPECT_EQ(log.count(QStringLiteral("hidden")), 0);
    EXPECT_EQ(log.count(QStringLiteral("Simple query #1 completed in ")), 1);
    EXPECT_EQ(log.count(QStringLiteral("s [rows=1, reconnect=no, db=<none>] SELECT '***'")), 5);
}

TEST(QueryLog, LogsASlowStatementAfterTheFirstFive)
{
    auto service = connectedService();
    // These use up the five statements logged in any case, before the capture starts. The sixth
    // can then only be logged for its duration.
    for (int i = 1; i <= 5; ++i)
        await(service->runSimpleQuery(QStringLiteral("SELECT 1"), std::nullopt, [](const ResultRow &) {}));
    LogCapture log;
    await(service->runSimpleQuery(QStringLiteral("SELECT SLEEP(1.05)"), std::nullopt,
                                  [](const ResultRow &) {}));
    // The fraction is left open because a sleep takes a little longer than asked.
    EXPECT_EQ(log.count(QStringLiteral("Simple query #6 completed in 1.")), 1);
}

TEST(QueryLog, MasksByTheConnectionsSqlMode)
{
    LogCapture log;
    auto service = connectedService();
    await(service->runSimpleQuery(QStringLiteral("SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES'"), std::nullopt,
                                  [](const ResultRow &) {}));
    await(service->runSimpleQuery(QStringLiteral("SELECT 'C:\\', 'the-secret'"), std::nullopt,
                                  [](const ResultRow &) {}));
    // Were the backslash taken as an escape, the first literal would run on to the quote before
    // the-secret and leave that word unmasked. The mode set by the statement before must therefore
    // reach the masking.
    EXPECT_EQ(log.count(QStringLiteral("SELECT '***', '***'")), 1) << log.messages().join('\n').toStdString();
    EXPECT_EQ(log.count(QStringLiteral("the-secret")), 0);
}
