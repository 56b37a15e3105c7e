/*
 * Checks the quoting of identifiers and string literals, first as text and then on a server. The
 * server test stores and looks up awkward texts in both backslash modes, taking the quoting from
 * the service each time.
 */
#include "ServiceTestSupport.h"
#include "service/SQLQuoting.h"

#include <gtest/gtest.h>

using namespace ServiceTest;

TEST(SQLQuoting, IdentifiersDoubleInnerBackticks)
{
    EXPECT_EQ(quoteIdentifier(u"a`b"), QStringLiteral("`a``b`"));
    // The three closing backticks are the doubled inner one and the end quote.
    EXPECT_EQ(qualifiedTableName(u"d", u"t`"), QStringLiteral("`d`.`t```"));
}

TEST(SQLQuoting, LiteralsFollowTheBackslashMode)
{
    // The text holds a single backslash, doubled only where it is an escape. % and _ stay as they
    // are, being special only in LIKE patterns.
    const QString text = QStringLiteral("it's a \\ path\n%_");
    EXPECT_EQ(SQLQuoting(false).literal(text), QStringLiteral("'it''s a \\\\ path\n%_'"));
    EXPECT_EQ(SQLQuoting(true).literal(text), QStringLiteral("'it''s a \\ path\n%_'"));
}

TEST(SQLQuoting, TextsStayLiteralsOnTheServerInBothModes)
{
    TempDatabase temp;
    auto service = connectedService(temp.name());
    rowsOf(*service, QStringLiteral("CREATE TABLE s (v VARCHAR(50))"));
    // The last character of the third text would escape the closing quote if it were not doubled.
    const QStringList texts{QStringLiteral("x' OR 1=1 -- "), QStringLiteral("x\\' OR 1=1 -- "),
                            QStringLiteral("back\\slash\\"), QStringLiteral("'; DROP TABLE s; --")};
    for (const bool noBackslashEscapes : {false, true}) {
        rowsOf(*service, noBackslashEscapes
                             ? QStringLiteral("SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES'")
                             : QStringLiteral("SET SESSION sql_mode = DEFAULT"));
        // Fetched anew after each mode change, because the quoting depends on the mode.
        const SQLQuoting quoting = service->sqlQuoting();
        EXPECT_EQ(quoting.noBackslashEscapes(), noBackslashEscapes);
        rowsOf(*service, QStringLiteral("DELETE FROM s"));
        for (const QString &text : texts)
            rowsOf(*service, QStringLiteral("INSERT INTO s VALUES (%1)").arg(quoting.literal(text)));
        for (const QString &text : texts) {
            SCOPED_TRACE(text.toStdString());
            // If a text broke out of its literal, OR 1=1 would return all four rows instead of
            // one.
            EXPECT_EQ(rowsOf(*service, QStringLiteral("SELECT v FROM s WHERE v = %1").arg(quoting.literal(text))),
                      QList<QStringList>{{text}});
        }
    }
}
