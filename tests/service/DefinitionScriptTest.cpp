/*
 * Checks the script that recreates a stored object: it must set the object's own SQL mode, wrap
 * the statement in a delimiter its text does not contain, and then restore the session's mode.
 */
#include "service/DefinitionScript.h"

#include <gtest/gtest.h>

namespace {

TEST(DefinitionScript, SetsTheObjectsModeAroundTheStatementAndPutsTheSessionsBack)
{
    // The statement ends in a line comment, so the closing delimiter needs its own line or the
    // comment would swallow it.
    EXPECT_EQ(definitionScript({QStringLiteral("CREATE PROCEDURE p() SELECT 'C:\\' -- done"),
                                QStringLiteral("NO_BACKSLASH_ESCAPES")})
                  .toStdString(),
              "SET NAMES utf8mb4;\n"
              "SET @saved_sql_mode = @@SESSION.sql_mode;\n"
              "SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES';\n"
              "DELIMITER ;;\n"
              "CREATE PROCEDURE p() SELECT 'C:\\' -- done\n"
              ";;\n"
              "DELIMITER ;\n"
              "SET SESSION sql_mode = @saved_sql_mode;\n");
}

// The delimiter is one the text does not hold anywhere, so no part of the
// body can end the statement early.
TEST(DefinitionScript, TheDelimiterNeverOccursInTheText)
{
    const struct {
        const char *text;
        const char *delimiter;
    } cases[] = {
        {"SELECT ';;'", "$$"},
        {"SELECT ';;', '$$'", "//"},
        {"SELECT ';;', '$$', '//', ';;;;'", ";;;;;"},
    };
    for (const auto &c : cases) {
        const QString script = definitionScript({QString::fromUtf8(c.text), QString()});
        EXPECT_TRUE(script.contains(QStringLiteral("\nDELIMITER ") + QString::fromUtf8(c.delimiter) + u'\n'))
            << script.toStdString();
    }
}

}
