#include "viewmodel/AppViewModel.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char *name;
    QString script;
    QStringList texts;  // what statementTexts gives
};

// Scripts as a user or a dump would write them, with the texts the mysql
// client would send for each.
const std::vector<SplitCase> &splitCases()
{
    static const std::vector<SplitCase> cases{
        {"two statements", u"SELECT 1; SELECT 2"_qs, {u"SELECT 1"_qs, u"SELECT 2"_qs}},
        {"semicolons inside quotes and names", u"SELECT ';', \";\", `a;b` FROM t; SELECT 2"_qs,
         {u"SELECT ';', \";\", `a;b` FROM t"_qs, u"SELECT 2"_qs}},
        {"backslash keeps the string open", u"SELECT 'a\\';b'; SELECT 2"_qs, {u"SELECT 'a\\';b'"_qs, u"SELECT 2"_qs}},
        {"doubled quote keeps the string open", u"SELECT 'a'';b'; SELECT 2"_qs, {u"SELECT 'a'';b'"_qs, u"SELECT 2"_qs}},
        {"backtick has no backslash escape", u"SELECT `a\\`; SELECT 2"_qs, {u"SELECT `a\\`"_qs, u"SELECT 2"_qs}},
        {"line comment keeps its semicolon and leads the next text", u"-- x; y\nSELECT 1; SELECT 2"_qs,
         {u"-- x; y\nSELECT 1"_qs, u"SELECT 2"_qs}},
        {"hash comment", u"SELECT 1 # a;b\n; SELECT 2"_qs, {u"SELECT 1 # a;b"_qs, u"SELECT 2"_qs}},
        {"block comment", u"SELECT /* ; */ 1; SELECT 2"_qs, {u"SELECT /* ; */ 1"_qs, u"SELECT 2"_qs}},
        {"two dashes without a blank are a subtraction", u"SELECT 5--1; SELECT 2"_qs, {u"SELECT 5--1"_qs, u"SELECT 2"_qs}},
        {"two dashes before a control character comment", u"SELECT 5--\u0001;\n; SELECT 2"_qs,
         {u"SELECT 5--\u0001;"_qs, u"SELECT 2"_qs}},
        {"stored procedure",
         u"DELIMITER $$\nCREATE PROCEDURE p() BEGIN SELECT 1; SELECT 2; END$$\nDELIMITER ;\nSELECT 3;"_qs,
         {u"CREATE PROCEDURE p() BEGIN SELECT 1; SELECT 2; END"_qs, u"SELECT 3"_qs}},
        {"directive in any case after blanks", u"  \tdelimiter //\nSELECT 1; SELECT 2//\n delimiter ;\nSELECT 3"_qs,
         {u"SELECT 1; SELECT 2"_qs, u"SELECT 3"_qs}},
        {"directive with pending text stays SQL", u"SELECT 1\nDELIMITER $$\nSELECT 2$$"_qs,
         {u"SELECT 1\nDELIMITER $$\nSELECT 2$$"_qs}},
        {"continuation line naming a delimiter column", u"SELECT a,\ndelimiter FROM t;"_qs,
         {u"SELECT a,\ndelimiter FROM t"_qs}},
        {"directive after a comment-only piece", u"SELECT 1;\n-- procs\nDELIMITER $$\nSELECT 2$$"_qs,
         {u"SELECT 1"_qs, u"SELECT 2"_qs}},
        {"directive value is its first word", u"DELIMITER $$ -- procs\nSELECT 1$$\nDELIMITER ;\nSELECT 2;"_qs,
         {u"-- procs\nSELECT 1"_qs, u"SELECT 2"_qs}},
        {"directive on the line of a semicolon is SQL", u"SELECT 1; DELIMITER $$"_qs, {u"SELECT 1"_qs, u"DELIMITER $$"_qs}},
        {"directive alone", u"DELIMITER $$"_qs, {u"DELIMITER $$"_qs}},
        {"directive at the very end", u"SELECT 1;\nDELIMITER"_qs, {u"SELECT 1"_qs, u"DELIMITER"_qs}},
        {"non-BMP delimiter is no directive", u"DELIMITER 😀\nSELECT 1😀"_qs, {u"DELIMITER 😀\nSELECT 1😀"_qs}},
        {"blanks only", u" \n\t "_qs, {}},
        {"three semicolons", u";;;"_qs, {u";;;"_qs}},
        {"two semicolons", u";;"_qs, {u";;"_qs}},
        {"comment-only piece is no statement", u"SELECT 1; -- note\n; /* x */; SELECT 2"_qs,
         {u"SELECT 1"_qs, u"SELECT 2"_qs}},
        {"unterminated string swallows the rest", u"SELECT 1; SELECT '; x"_qs, {u"SELECT 1"_qs, u"SELECT '; x"_qs}},
        {"unterminated comment swallows the rest", u"SELECT 1; SELECT 2 /* ; x"_qs,
         {u"SELECT 1"_qs, u"SELECT 2 /* ; x"_qs}},
        {"unterminated name swallows the rest", u"SELECT 1; SELECT `a; b"_qs, {u"SELECT 1"_qs, u"SELECT `a; b"_qs}},
        {"CR LF ends a line comment", u"-- a\r\nSELECT 1;"_qs, {u"-- a\r\nSELECT 1"_qs}},
        {"lone CR does not end a line comment", u"SELECT 1 -- x\r; SELECT 2\nSELECT 3;"_qs,
         {u"SELECT 1 -- x\r; SELECT 2\nSELECT 3"_qs}},
        {"CR LF line start before a directive", u"SELECT 1;\r\nDELIMITER $$\r\nSELECT 2$$"_qs,
         {u"SELECT 1"_qs, u"SELECT 2"_qs}},
        {"semicolon inside an executable comment splits", u"/*!40101 SET a=1; SET b=2 */; SELECT 1"_qs,
         {u"/*!40101 SET a=1"_qs, u"SET b=2 */"_qs, u"SELECT 1"_qs}},
        {"NUL and lone surrogates are code", u"SELECT '\0'; SELECT "_qs + QChar(0xD800) + u";"_qs,
         {u"SELECT '\0'"_qs, u"SELECT "_qs + QChar(0xD800)}},
        {"unicode spaces are no blanks", u"\u00a0SELECT 1;\u2003"_qs, {u"\u00a0SELECT 1"_qs, u"\u2003"_qs}},
        {"delimiter may start inside a word", u"DELIMITER GO\nSELECT 1 GO SELECT 2GO"_qs,
         {u"SELECT 1"_qs, u"SELECT 2"_qs}},
    };
    return cases;
}

}

TEST(StatementSplitter, SplitsScriptsAsTheClientDoes)
{
    for (const SplitCase &c : splitCases())
        EXPECT_EQ(AppViewModel::statementTexts(c.script), c.texts) << c.name;
}

TEST(StatementSplitter, RangesRunFromThePreviousDelimiterPastTheirOwn)
{
    const auto two = AppViewModel::splitSQLStatements(u"SELECT 1; SELECT 2"_qs);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[0].range.location, 0);
    EXPECT_EQ(two[0].range.length, 9);
    EXPECT_EQ(two[1].range.location, 9);
    EXPECT_EQ(two[1].range.length, 9);

    // A directive line lies in no range; a non-BMP character counts two units.
    const QString script = u"😀;\nDELIMITER $$\nSELECT 1$$x"_qs;
    const auto parsed = AppViewModel::splitSQLStatements(script);
    ASSERT_EQ(parsed.size(), 3);
    EXPECT_EQ(parsed[0].range.location, 0);
    EXPECT_EQ(parsed[0].range.length, 3);
    EXPECT_EQ(parsed[1].range.location, script.indexOf(u"$$") + 2);
    EXPECT_EQ(parsed[1].range.location + parsed[1].range.length, script.lastIndexOf(u"$$") + 2);
    EXPECT_EQ(parsed[2].range.location + parsed[2].range.length, script.size());
    EXPECT_EQ(parsed[2].text, u"x"_qs);
}

TEST(StatementSplitter, ScriptsWithoutStatementsGiveNoParsedStatements)
{
    for (const QString &script : {u""_qs, u";;"_qs, u"DELIMITER $$"_qs, u"-- only\n/* comments */"_qs})
        EXPECT_TRUE(AppViewModel::splitSQLStatements(script).isEmpty()) << script.toStdString();
}
