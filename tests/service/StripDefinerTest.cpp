/*
 * Checks that stripDefiner removes the DEFINER clause from the head of the first CREATE or ALTER
 * statement and leaves the same words alone elsewhere: in bodies, strings, comments, quoted names
 * and later statements. The result is also trimmed at both ends, with or without a clause. The
 * last tests cover both readings of backslashes in literals and firstDefiner, which returns the
 * account without removing it.
 */
#include "service/StripDefiner.h"

#include <gtest/gtest.h>

namespace {

struct StripCase {
    const char *name;
    // UTF-8 bytes, because one account holds a letter outside ASCII, written as \xc3\xb6.
    const char *input;
    const char *expected;
};

class StripDefinerCases : public ::testing::TestWithParam<StripCase> {};

TEST_P(StripDefinerCases, RemovesOnlyTheClause)
{
    const StripCase &c = GetParam();
    // Converting the result to std::string makes the comparison one of contents; two C strings
    // would be compared by address.
    EXPECT_EQ(stripDefiner(QString::fromUtf8(c.input)).toStdString(), c.expected);
}

// The blanks after the clause go with it, line breaks included, so the one space before it is what
// separates CREATE from PROCEDURE. The word is matched in upper case only: "definer=" stays. An
// account whose quote never closes has no known end, so that text is left whole. In the dump-style
// row the head is spread over several executable comments, with CREATE in one and DEFINER in the
// next, and they are read as one statement. DELIMITER lines before the head are passed over, and
// the last line break of that row falls to the trimming.
const StripCase cases[] = {
    {"BacktickAccountAndTheSpaceAfterIt",
     "CREATE DEFINER=`root`@`localhost` PROCEDURE `p`() SELECT 1",
     "CREATE PROCEDURE `p`() SELECT 1"},
    {"UnquotedAccount", "CREATE DEFINER=root@localhost TRIGGER t BEFORE INSERT ON x FOR EACH ROW SET @a = 1",
     "CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW SET @a = 1"},
    {"SingleQuotedAccountWithSpace", "CREATE DEFINER='my user'@'%' EVENT e ON SCHEDULE EVERY 1 DAY DO SELECT 1",
     "CREATE EVENT e ON SCHEDULE EVERY 1 DAY DO SELECT 1"},
    {"DoubledBacktickInsideAccount", "CREATE DEFINER=`we``ird`@`h\xc3\xb6st` FUNCTION f() RETURNS INT RETURN 1",
     "CREATE FUNCTION f() RETURNS INT RETURN 1"},
    {"CurrentUserWithParentheses", "CREATE DEFINER=CURRENT_USER() PROCEDURE p() SELECT 1",
     "CREATE PROCEDURE p() SELECT 1"},
    {"SpacesAroundEqualsSign", "CREATE DEFINER = `a`@`b` PROCEDURE p() SELECT 1", "CREATE PROCEDURE p() SELECT 1"},
    {"LineBreaksAfterClause", "CREATE DEFINER=`a`@`b`\n\n   PROCEDURE p() SELECT 1", "CREATE PROCEDURE p() SELECT 1"},
    {"ViewHeaderKeepsSqlSecurityDefiner",
     "CREATE ALGORITHM=UNDEFINED DEFINER=`root`@`%` SQL SECURITY DEFINER VIEW `v` AS select 1 AS `1`",
     "CREATE ALGORITHM=UNDEFINED SQL SECURITY DEFINER VIEW `v` AS select 1 AS `1`"},
    {"OrReplace", "CREATE OR REPLACE DEFINER=`a`@`b` PROCEDURE p() SELECT 1",
     "CREATE OR REPLACE PROCEDURE p() SELECT 1"},
    {"AlterEvent", "ALTER DEFINER=`a`@`b` EVENT e ENABLE", "ALTER EVENT e ENABLE"},
    {"DumpStyleExecutableComment",
     "/*!50001 CREATE ALGORITHM=UNDEFINED */\n/*!50013 DEFINER=`root`@`localhost` SQL SECURITY DEFINER */\n"
     "/*!50001 VIEW `v` AS select 1 */",
     "/*!50001 CREATE ALGORITHM=UNDEFINED */\n/*!50013 SQL SECURITY DEFINER */\n/*!50001 VIEW `v` AS select 1 */"},
    {"LowerCaseClauseStays", "CREATE definer=`root`@`%` PROCEDURE p() SELECT 1",
     "CREATE definer=`root`@`%` PROCEDURE p() SELECT 1"},
    {"ClauseInStringLiteralStays",
     "CREATE PROCEDURE p() SET @s = 'CREATE DEFINER=`x`@`y` VIEW v AS SELECT 1'",
     "CREATE PROCEDURE p() SET @s = 'CREATE DEFINER=`x`@`y` VIEW v AS SELECT 1'"},
    {"ColumnNamedDefinerInBodyStays",
     "CREATE DEFINER=`a`@`b` PROCEDURE p()\nSELECT COUNT(*) FROM information_schema.ROUTINES WHERE DEFINER='root@localhost'",
     "CREATE PROCEDURE p()\nSELECT COUNT(*) FROM information_schema.ROUTINES WHERE DEFINER='root@localhost'"},
    {"ClauseInCommentStays", "CREATE /* DEFINER=`a`@`b` */ PROCEDURE p() SELECT 1 -- CREATE DEFINER=x@y",
     "CREATE /* DEFINER=`a`@`b` */ PROCEDURE p() SELECT 1 -- CREATE DEFINER=x@y"},
    {"QuotedIdentifierStays", "CREATE PROCEDURE `CREATE DEFINER=x`() SELECT 1",
     "CREATE PROCEDURE `CREATE DEFINER=x`() SELECT 1"},
    {"UnterminatedAccountStays", "CREATE DEFINER='root PROCEDURE p() SELECT 1",
     "CREATE DEFINER='root PROCEDURE p() SELECT 1"},
    {"OnlyTheFirstStatementLosesItsClause",
     "CREATE DEFINER=`a`@`b` PROCEDURE p() SELECT 1;\nCREATE DEFINER=`a`@`b` FUNCTION f() RETURNS INT RETURN 1;",
     "CREATE PROCEDURE p() SELECT 1;\nCREATE DEFINER=`a`@`b` FUNCTION f() RETURNS INT RETURN 1;"},
    {"ClauseOfAStatementInTheBodyStays",
     "CREATE DEFINER=`a`@`b` PROCEDURE pb() CREATE DEFINER=root@localhost VIEW vv AS SELECT 1 AS one",
     "CREATE PROCEDURE pb() CREATE DEFINER=root@localhost VIEW vv AS SELECT 1 AS one"},
    {"BodyClauseStaysWhenTheHeadHasNone",
     "CREATE PROCEDURE pb()\nBEGIN\n  CREATE OR REPLACE ALGORITHM=MERGE DEFINER=`x`@`%` VIEW vv AS SELECT 1;\n"
     "  ALTER DEFINER=`x`@`%` EVENT e ENABLE;\nEND",
     "CREATE PROCEDURE pb()\nBEGIN\n  CREATE OR REPLACE ALGORITHM=MERGE DEFINER=`x`@`%` VIEW vv AS SELECT 1;\n"
     "  ALTER DEFINER=`x`@`%` EVENT e ENABLE;\nEND"},
    {"EventBodyClauseStays",
     "CREATE DEFINER=`a`@`b` EVENT e ON SCHEDULE EVERY 1 DAY DO CREATE DEFINER=`a`@`b` VIEW v AS SELECT 1",
     "CREATE EVENT e ON SCHEDULE EVERY 1 DAY DO CREATE DEFINER=`a`@`b` VIEW v AS SELECT 1"},
    {"TriggerBodyClauseStays",
     "CREATE DEFINER=`a`@`b` TRIGGER t BEFORE INSERT ON x FOR EACH ROW SET @s = 1; ALTER DEFINER=`a`@`b` EVENT e",
     "CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW SET @s = 1; ALTER DEFINER=`a`@`b` EVENT e"},
    {"ViewAlgorithmWithSpacesAroundEqualsSign",
     "CREATE OR REPLACE ALGORITHM = MERGE DEFINER=`a`@`%` VIEW v AS SELECT 1",
     "CREATE OR REPLACE ALGORITHM = MERGE VIEW v AS SELECT 1"},
    {"DelimiterLinesStay",
     "DELIMITER $$\nCREATE DEFINER=`a`@`b` PROCEDURE p()\nBEGIN\n  SELECT 1;\nEND$$\ndelimiter ;\n",
     "DELIMITER $$\nCREATE PROCEDURE p()\nBEGIN\n  SELECT 1;\nEND$$\ndelimiter ;"},
    {"BodyLineStartingWithTheWordDelimiterStays",
     "CREATE DEFINER=`a`@`b` PROCEDURE p()\nSELECT CONCAT(\ndelimiter ,'b') AS joined FROM x",
     "CREATE PROCEDURE p()\nSELECT CONCAT(\ndelimiter ,'b') AS joined FROM x"},
    {"LoneDelimiterWordKeepsNextLine", "DELIMITER\nCREATE PROCEDURE p() SELECT 1",
     "DELIMITER\nCREATE PROCEDURE p() SELECT 1"},
    {"DelimiterLineInsideStringStays", "CREATE PROCEDURE p() SELECT 'a\nDELIMITER $$\nb'",
     "CREATE PROCEDURE p() SELECT 'a\nDELIMITER $$\nb'"},
    {"OnlyTrimmedWithoutClause", " \n\t SELECT 1 \n ", "SELECT 1"},
    {"EmptyText", "", ""},
};

// ValuesIn makes one test of each array element, so a new row needs no other registration, just a
// name not used yet.
INSTANTIATE_TEST_SUITE_P(Cases, StripDefinerCases, ::testing::ValuesIn(cases),
                         [](const auto &info) { return std::string(info.param.name); });

// Only the head's clause goes, however the literals after it read: a
// backslash before a quote ends a literal only where backslashes are plain
// characters, and neither reading makes a later clause the statement's own.
TEST(StripDefiner, OnlyTheHeadsClauseGoesUnderEitherReadingOfLiterals)
{
    const QString text = QStringLiteral(
        "CREATE DEFINER=`a`@`b` PROCEDURE p() SELECT 'C:\\';\nCREATE DEFINER=`a`@`b` FUNCTION f() RETURNS TEXT RETURN '\\'");
    // One expected text serves both modes: the second DEFINER must survive whether it reads as
    // code or as part of a literal.
    for (const bool noBackslashEscapes : {true, false}) {
        EXPECT_EQ(stripDefiner(text, noBackslashEscapes).toStdString(),
                  "CREATE PROCEDURE p() SELECT 'C:\\';\nCREATE DEFINER=`a`@`b` FUNCTION f() RETURNS TEXT RETURN '\\'");
    }
}

TEST(StripDefiner, FirstDefinerIsTheAccountAsWritten)
{
    // The blanks around the equals sign are dropped, but the backticks stay, so the result is SQL
    // text and not a bare user and host.
    EXPECT_EQ(firstDefiner(QStringLiteral("CREATE DEFINER = `root`@`localhost` PROCEDURE p() SELECT 1")),
              QStringLiteral("`root`@`localhost`"));
    // Without a clause the result is empty; QString() compares equal to any empty string, null or
    // not.
    EXPECT_EQ(firstDefiner(QStringLiteral("CREATE PROCEDURE p() SELECT 1")), QString());
}

}
