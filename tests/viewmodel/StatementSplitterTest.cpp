/*
 * Tables of scripts are run through the splitter and compared with literal expectations, with no
 * server involved. Three entry points are exercised: statementTexts gives the texts,
 * splitSQLStatements gives texts with their ranges, and readScript gives statements marked with
 * the backslash mode they were read under and whether they hold a client command. The first tests
 * cover quoting, comments and delimiters, and the later ones add client commands, a starting mode
 * and a server version. Rows of the tables carry a name that goes into the failure message, so a
 * broken row can be found without a debugger.
 */
#include "viewmodel/AppViewModel.h"
#include "viewmodel/SQLStatementSplitter.h"

#include <gtest/gtest.h>

namespace {

// One row of the splitting table. The texts are compared as a whole list, so an extra, a missing
// or a reordered statement fails just as a wrong text does.
struct SplitCase {
    const char *name;
    QString script;
    QStringList texts;  // what statementTexts gives
};

// Scripts as a user or a dump would write them, with the texts the mysql
// client would send for each.
const std::vector<SplitCase> &splitCases()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. In the literals a doubled backslash is one backslash of the script. As an
    // example of the delimiter rule, after "DELIMITER GO" the line "SELECT 1 GO SELECT 2GO" gives
    // "SELECT 1" and "SELECT 2": the delimiter counts even when glued to a word, and the blanks
    // around a text are dropped.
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
        {"an executable comment's opener inside a comment holds its end off to the client",
         u"SELECT 1 /* a /*! b */ ; c */ , 2; SELECT 3"_qs, {u"SELECT 1 /* a /*! b */ ; c */ , 2"_qs, u"SELECT 3"_qs}},
        {"two dashes without a blank are a subtraction", u"SELECT 5--1; SELECT 2"_qs, {u"SELECT 5--1"_qs, u"SELECT 2"_qs}},
        {"two dashes without a blank before any code are a comment",
         u"--note\nSELECT 1;\n---\nSELECT 2; --x\n  --y; z\n/* c */--w\nSELECT 3"_qs,
         {u"SELECT 1"_qs, u"SELECT 2"_qs, u"SELECT 3"_qs}},
        {"two dashes without a blank after code are code", u"SELECT 3\n--note\n;"_qs, {u"SELECT 3\n--note"_qs}},
        {"two dashes before a control character after code are code to the client",
         u"SELECT 5--\u0001;\n; SELECT 2--\u0001 ';\n';"_qs, {u"SELECT 5--\u0001"_qs, u"SELECT 2--\u0001 ';\n'"_qs}},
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
        {"directive value is its first word, the rest of its line goes",
         u"DELIMITER $$ -- procs\nSELECT 1$$\nDELIMITER ; SELECT 0;\nSELECT 2;"_qs, {u"SELECT 1"_qs, u"SELECT 2"_qs}},
        {"directive on the line of a semicolon is SQL", u"SELECT 1; DELIMITER $$"_qs, {u"SELECT 1"_qs, u"DELIMITER $$"_qs}},
        {"directive alone", u"DELIMITER $$"_qs, {u"DELIMITER $$"_qs}},
        {"directive without a value at the very end", u"SELECT 1;\nDELIMITER"_qs, {u"SELECT 1"_qs}},
        {"directive without a value changes nothing", u"delimiter\nSELECT 1;\nSELECT 2;"_qs,
         {u"SELECT 1"_qs, u"SELECT 2"_qs}},
        {"non-BMP delimiter", u"DELIMITER 😀\nSELECT 1😀"_qs, {u"SELECT 1"_qs}},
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
        {"hash as the delimiter",
         u"INSERT INTO t VALUES (1);\nDELIMITER #\nINSERT INTO t VALUES (2)#\nINSERT INTO t VALUES (3)#\n"
         "DELIMITER ;\nINSERT INTO t VALUES (4);"_qs,
         {u"INSERT INTO t VALUES (1)"_qs, u"INSERT INTO t VALUES (2)"_qs, u"INSERT INTO t VALUES (3)"_qs,
          u"INSERT INTO t VALUES (4)"_qs}},
        {"two dashes as the delimiter", u"DELIMITER --\nSELECT 5--\nSELECT 6 -- \nSELECT 7--x"_qs,
         {u"SELECT 5"_qs, u"SELECT 6"_qs, u"SELECT 7"_qs, u"x"_qs}},
        {"an empty block comment as the delimiter", u"DELIMITER /**/\nSELECT 8/**/SELECT 9 /**/"_qs,
         {u"SELECT 8"_qs, u"SELECT 9"_qs}},
        {"the binary-log delimiter",
         u"DELIMITER /*!*/;\n# at 4\nSET TIMESTAMP=1/*!*/;\nBEGIN\n/*!*/;\nINSERT INTO t VALUES ('/*!*/;')\n/*!*/;\n"
         "DELIMITER ;\nROLLBACK /* added */;"_qs,
         {u"# at 4\nSET TIMESTAMP=1"_qs, u"BEGIN"_qs, u"INSERT INTO t VALUES ('/*!*/;')"_qs,
          u"ROLLBACK /* added */"_qs}},
    };
    return cases;
}

}

// Compares the texts alone; where each statement lies in its script is left to the range test
// below.
TEST(StatementSplitter, SplitsScriptsAsTheClientDoes)
{
    // A failed EXPECT does not leave the loop, so one broken row does not hide the result of the
    // rows after it.
    for (const SplitCase &c : splitCases())
        EXPECT_EQ(AppViewModel::statementTexts(c.script), c.texts) << c.name;
}

// Ranges are counted in UTF-16 units and include the delimiter that ends them. The blanks before a
// statement belong to its range though not to its text, so that a position between two statements
// still falls into one of them.
TEST(StatementSplitter, RangesRunFromThePreviousDelimiterPastTheirOwn)
{
    // The script has 18 units. The first range covers "SELECT 1;" from 0 to 8; the second starts
    // at 9 with the blank and runs to the end without a delimiter, which again makes 9.
    const auto two = AppViewModel::splitSQLStatements(u"SELECT 1; SELECT 2"_qs);
    // The size is asserted before indexing, since reading a QList past its end is not allowed and
    // would stop the whole test program.
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[0].range.location, 0);
    EXPECT_EQ(two[0].range.length, 9);
    EXPECT_EQ(two[1].range.location, 9);
    EXPECT_EQ(two[1].range.length, 9);

    // A directive line lies in no range; a non-BMP character counts two units.
    const QString script = u"😀;\nDELIMITER $$\nSELECT 1$$x"_qs;
    // Positions in this script: the emoji takes 0 and 1, its semicolon 2, the directive's own $$
    // stands at 14, the $$ that ends the second statement at 25, and the final x at 27.
    const auto parsed = AppViewModel::splitSQLStatements(script);
    ASSERT_EQ(parsed.size(), 3);
    EXPECT_EQ(parsed[0].range.location, 0);
    // Three units: two for the surrogate pair of the emoji and one for the semicolon.
    EXPECT_EQ(parsed[0].range.length, 3);
    // The first $$ found is the value of the directive, so the second range starts at 16, on the
    // line break that ends the directive's line. The line itself, from 4 to 15, is left out of the
    // ranges before and after it.
    EXPECT_EQ(parsed[1].range.location, script.indexOf(u"$$") + 2);
    // The last $$ is the delimiter of the second statement; its range ends at 27, past both
    // characters.
    EXPECT_EQ(parsed[1].range.location + parsed[1].range.length, script.lastIndexOf(u"$$") + 2);
    // The last piece has no delimiter, so its range ends where the script does, at 28.
    EXPECT_EQ(parsed[2].range.location + parsed[2].range.length, script.size());
    EXPECT_EQ(parsed[2].text, u"x"_qs);
}

// The two entry points differ here on purpose of the expectations: statementTexts gives ";;" and a
// lone "DELIMITER $$" back as one text in the table above, while splitSQLStatements must give an
// empty list for both. Code that needs to tell an empty script from one statement has to pick the
// right one.
TEST(StatementSplitter, ScriptsWithoutStatementsGiveNoParsedStatements)
{
    for (const QString &script : {u""_qs, u";;"_qs, u"DELIMITER $$"_qs, u"-- only\n/* comments */"_qs})
        EXPECT_TRUE(AppViewModel::splitSQLStatements(script).isEmpty()) << script.toStdString();
}

namespace {

// What is expected of one statement read by readScript. The flag defaults to false, so a row that
// lists just a text also states that the statement is plain SQL for the server.
struct ReadStatement {
    QString text;
    bool clientCommand = false;
};

// One row of the client command table. Commands that leave nothing behind, such as a delimiter
// change or a cleared statement, show in the expected list by their absence.
struct ClientCase {
    const char *name;
    QString script;
    std::vector<ReadStatement> statements;
};

// Compares texts and flags pair by pair. The ASSERT leaves this function but not the calling test,
// so the loop over the cases goes on with its next row.
void expectStatements(const char *name, const QList<ScriptStatement> &parsed,
                      const std::vector<ReadStatement> &expected)
{
    // The counts must agree before the loop, which indexes both lists with the same i. The cast
    // avoids comparing a signed with an unsigned size.
    ASSERT_EQ(size_t(parsed.size()), expected.size()) << name;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(parsed[qsizetype(i)].text, expected[i].text) << name;
        // The index is printed because two booleans alone would not tell which statement of the
        // script differs.
        EXPECT_EQ(parsed[qsizetype(i)].clientCommand, expected[i].clientCommand) << name << " " << i;
    }
}

}

// Commands fall into two groups. Those that end, clear or delimit statements (\g, \G, \d, \c) take
// effect while reading and normally leave no statement of their own; others, such as source or \!,
// come back with clientCommand set. USE comes back unmarked, like SQL.
TEST(StatementSplitter, ReadsClientCommandsWhereTheClientDoes)
{
    // Two rows worth tracing: "\d a\bc" sets the delimiter to abc, so "SELECT 3 abc" ends there
    // and the semicolon of "SELECT 4;" stays in its text. A delimiter of 21 letters is cut after
    // its 15th, the o, so the first statement ends in the middle of the written word and the
    // leftover "pqrstu" opens the second text.
    const std::vector<ClientCase> cases{
        {"\\g and \\G end statements", u"SELECT 4\\g SELECT 5\\G\nSELECT 6"_qs,
         {{u"SELECT 4"_qs}, {u"SELECT 5"_qs}, {u"SELECT 6"_qs}}},
        {"\\d sets the delimiter", u"\\d $$\nSELECT 1; SELECT 2$$\n\\d ;\nSELECT 3;"_qs,
         {{u"SELECT 1; SELECT 2"_qs}, {u"SELECT 3"_qs}}},
        {"\\d takes its line up to the new delimiter", u"SELECT 0; \\d $$ SELECT 1$$ SELECT 2$$"_qs,
         {{u"SELECT 0"_qs}, {u"SELECT 1"_qs}, {u"SELECT 2"_qs}}},
        {"\\d inside a statement leaves its text", u"SELECT 1 \\d $$\n, 2$$"_qs, {{u"SELECT 1 \n, 2"_qs}}},
        {"sandbox mode at the head of a dump",
         u"/*M!999999\\- enable the sandbox mode */ \n-- MariaDB dump\n/*!40101 SET NAMES utf8mb4 */;"_qs,
         {{u"/*M!999999 enable the sandbox mode */ \n-- MariaDB dump\n/*!40101 SET NAMES utf8mb4 */"_qs}}},
        {"quoted delimiters lose their quotes", u"delimiter 'XY'\nSELECT 1XY\ndelimiter \"//\"\nSELECT 2//"_qs,
         {{u"SELECT 1"_qs}, {u"SELECT 2"_qs}}},
        {"USE under a custom delimiter is a line of its own", u"DELIMITER $$\nuse db\nSELECT 1$$"_qs,
         {{u"use db"_qs}, {u"SELECT 1"_qs}}},
        {"USE inside a statement is SQL", u"DELIMITER $$\nSELECT 0\nuse db\nSELECT 1$$"_qs,
         {{u"SELECT 0\nuse db\nSELECT 1"_qs}}},
        {"source on a line", u"source x.sql\nSELECT 1;"_qs, {{u"source x.sql"_qs, true}, {u"SELECT 1"_qs}}},
        {"system in backslash form", u"SELECT 1;\n\\! ls\nSELECT 2;"_qs,
         {{u"SELECT 1"_qs}, {u"\\! ls"_qs, true}, {u"SELECT 2"_qs}}},
        {"a backslash command inside a statement", u"SELECT 1 \\s\n;"_qs, {{u"SELECT 1 \\s"_qs, true}}},
        {"\\c clears the statement", u"SELECT 6 \\c\nSELECT 7;\nSELECT 8 \\c SELECT 9;"_qs,
         {{u"SELECT 7"_qs}, {u"SELECT 9"_qs}}},
        {"CLEAR as a statement and on a line", u"clear;\nSELECT 5;\nclear\nSELECT 6;"_qs,
         {{u"SELECT 5"_qs}, {u"SELECT 6"_qs}}},
        {"an argument inside an executable comment ends at the comment's end",
         u"DELIMITER /*!*/;\n/*!\\C utf8mb4 *//*!*/;\nSELECT 1/*!*/;"_qs,
         {{u"\\C utf8mb4"_qs, true}, {u"SELECT 1"_qs}}},
        {"a backslash and a quote open no string", u"SELECT 1 \\';\nSELECT 2;"_qs,
         {{u"SELECT 1 \\'"_qs}, {u"SELECT 2"_qs}}},
        {"a command ended by the delimiter", u"connect;\nSELECT 1;"_qs, {{u"connect"_qs, true}, {u"SELECT 1"_qs}}},
        {"a command that takes no argument is SQL with one", u"status x;"_qs, {{u"status x"_qs}}},
        {"HELP with a topic is for the server", u"HELP 'SELECT';"_qs, {{u"HELP 'SELECT'"_qs}}},
        {"\\N is NULL", u"SELECT 1, \\N;"_qs, {{u"SELECT 1, \\N"_qs}}},
        {"a command cleared by \\c is still a command", u"SELECT 1\n\\! ls\n\\c\nSELECT 2;"_qs,
         {{u"SELECT 1\n\\! ls\n\\c"_qs, true}, {u"SELECT 2"_qs}}},
        {"a quote in a command's argument opens no string", u"SELECT 1\n\\R'\n\\c\nSELECT 2;"_qs,
         {{u"SELECT 1\n\\R'\n\\c"_qs, true}, {u"SELECT 2"_qs}}},
        {"a backslash in a \\d argument takes the character after it", u"\\d a\\bc\nSELECT 3 abc\nSELECT 4;"_qs,
         {{u"SELECT 3"_qs}, {u"SELECT 4;"_qs}}},
        {"a delimiter keeps its first 15 bytes",
         u"DELIMITER abcdefghijklmnopqrstu\nSELECT 1 abcdefghijklmnopqrstu\nSELECT 2 abcdefghijklmno"_qs,
         {{u"SELECT 1"_qs}, {u"pqrstu\nSELECT 2"_qs}}},
        {"a DELIMITER line with an empty value stays in its statement, which is held", u"DELIMITER ''\nSELECT 5;"_qs,
         {{u"DELIMITER ''\nSELECT 5"_qs, true}}},
        {"an argument inside a comment for MariaDB ends at the delimiter",
         u"/*M!100000 SELECT 1 \\! echo hi; , 2;\n */;"_qs, {{u"/*M!100000 SELECT 1 \\! echo hi; , 2"_qs, true}}},
        {"backslash commands do not count in strings", u"SELECT '\\g', `\\G`;"_qs, {{u"SELECT '\\g', `\\G`"_qs}}},
    };
    // No starting mode is passed, so these scripts also pin down what readScript does by default.
    for (const ClientCase &c : cases)
        expectStatements(c.name, readScript(c.script), c.statements);
}

// A backslash before a quote either escapes it or is an ordinary character, which decides where a
// string ends and so where a script splits. The reader therefore has to follow changes of
// sql_mode. A statement carries the mode it was read under, so a SET that changes the mode still
// shows the old one.
TEST(StatementSplitter, FollowsTheSessionsBackslashMode)
{
    // The lists texts and modes run in parallel, with one entry for each statement expected.
    struct ModeCase {
        const char *name;
        QString script;
        bool noBackslashEscapes;  // when the script starts
        QStringList texts;
        QList<bool> modes;  // how each was read
    };
    // With the mode off, the string in "SELECT 'C:\' AS p; SELECT 2;" does not close at its second
    // quote and swallows the rest, giving one text; with it on there are two. In the
    // saved-and-restored row @saved is taken while the mode is off, so setting it back turns the
    // mode off again for the fifth statement. After SET sql_mode=DEFAULT the expected mode stays
    // as it was, on.
    const std::vector<ModeCase> cases{
        {"mode on", u"SELECT 'C:\\' AS p; SELECT 2;"_qs, true, {u"SELECT 'C:\\' AS p"_qs, u"SELECT 2"_qs}, {true, true}},
        {"mode off", u"SELECT 'C:\\' AS p; SELECT 2;"_qs, false, {u"SELECT 'C:\\' AS p; SELECT 2;"_qs}, {false}},
        {"SET sql_mode to a literal",
         u"SET sql_mode='NO_BACKSLASH_ESCAPES'; SELECT 'C:\\'; SELECT 2"_qs, false,
         {u"SET sql_mode='NO_BACKSLASH_ESCAPES'"_qs, u"SELECT 'C:\\'"_qs, u"SELECT 2"_qs}, {false, true, true}},
        {"saved and restored through a variable",
         u"/*!50003 SET @saved = @@sql_mode */ ;\n/*!50003 SET sql_mode = 'ansi,no_backslash_escapes' */ ;\n"
         "SELECT 'a\\';\n/*!50003 SET sql_mode = @saved */ ;\nSELECT 'b\\';c';"_qs,
         false,
         {u"/*!50003 SET @saved = @@sql_mode */"_qs, u"/*!50003 SET sql_mode = 'ansi,no_backslash_escapes' */"_qs,
          u"SELECT 'a\\'"_qs, u"/*!50003 SET sql_mode = @saved */"_qs, u"SELECT 'b\\';c'"_qs},
         {false, false, true, true, false}},
        {"CONCAT onto the session's mode",
         u"SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES'); SELECT '\\'; SELECT 1"_qs, false,
         {u"SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')"_qs, u"SELECT '\\'"_qs,
          u"SELECT 1"_qs},
         {false, true, true}},
        {"a mode turned off", u"SET @@session.sql_mode = ''; SELECT '\\'; x'"_qs, true,
         {u"SET @@session.sql_mode = ''"_qs, u"SELECT '\\'; x'"_qs}, {true, false}},
        {"GLOBAL leaves the session", u"SET GLOBAL sql_mode = 'NO_BACKSLASH_ESCAPES'; SELECT '\\'; SELECT 1'"_qs,
         false, {u"SET GLOBAL sql_mode = 'NO_BACKSLASH_ESCAPES'"_qs, u"SELECT '\\'; SELECT 1'"_qs}, {false, false}},
        {"SET STATEMENT leaves the session",
         u"SET STATEMENT sql_mode = 'NO_BACKSLASH_ESCAPES' FOR SELECT 1; SELECT '\\'; x'"_qs, false,
         {u"SET STATEMENT sql_mode = 'NO_BACKSLASH_ESCAPES' FOR SELECT 1"_qs, u"SELECT '\\'; x'"_qs}, {false, false}},
        {"a backslash and a quote outside strings under the mode",
         u"SET sql_mode='NO_BACKSLASH_ESCAPES';\nSELECT 1 \\';\nSET sql_mode=DEFAULT;\nSELECT 'a\\';"_qs, false,
         {u"SET sql_mode='NO_BACKSLASH_ESCAPES'"_qs, u"SELECT 1 \\'"_qs, u"SET sql_mode=DEFAULT"_qs,
          u"SELECT 'a\\'"_qs},
         {false, true, true, true}},
        {"the mode as a number", u"SET @@session.sql_mode=1412431872; SELECT 'C:\\'; SET sql_mode=0; SELECT '\\'; x'"_qs,
         false,
         {u"SET @@session.sql_mode=1412431872"_qs, u"SELECT 'C:\\'"_qs, u"SET sql_mode=0"_qs, u"SELECT '\\'; x'"_qs},
         {false, true, true, false}},
    };
    for (const ModeCase &c : cases) {
        // Fresh lists for each row, since statements of an earlier script would otherwise stay in
        // the comparison.
        QStringList texts;
        QList<bool> modes;
        // The second argument is the mode the session has before the first statement; from there
        // on the script's own SET statements decide.
        for (const ScriptStatement &statement : readScript(c.script, c.noBackslashEscapes)) {
            texts.append(statement.text);
            modes.append(statement.noBackslashEscapes);
        }
        // Texts and modes are checked separately, so a failure shows whether the split or the
        // tracked mode went wrong.
        EXPECT_EQ(texts, c.texts) << c.name;
        EXPECT_EQ(modes, c.modes) << c.name;
    }
}

// A versioned comment is code to a server that is new enough and a plain comment to others. That
// changes both the split, as a delimiter counts in code but not in a comment, and the mode, as a
// skipped SET has no effect.
TEST(StatementSplitter, ReadsVersionedCommentsAsTheServerRunsThem)
{
    // The number is compared with the one in the comment: 50699 lies below 101119, so that content
    // runs, while 999999 lies above it and is skipped.
    const SqlScanner::ServerVersion mariaDB{true, 101119};
    // The rows have no starting mode: the loop passes false for them, so a true in modes can only
    // come from a SET the script itself runs.
    struct VersionCase {
        const char *name;
        QString script;
        QStringList texts;
        QList<bool> modes;
    };
    const std::vector<VersionCase> cases{
        {"a delimiter in a skipped comment", u"/*!999999 DELETE FROM t; */ SELECT 1; SELECT 2"_qs,
         {u"/*!999999 DELETE FROM t; */ SELECT 1"_qs, u"SELECT 2"_qs}, {false, false}},
        {"a delimiter in a comment that runs", u"/*!50699 SELECT 1; */ SELECT 2"_qs,
         {u"/*!50699 SELECT 1"_qs, u"*/ SELECT 2"_qs}, {false, false}},
        {"a skipped change of the mode", u"/*!999999 SET sql_mode = 'NO_BACKSLASH_ESCAPES' */; SELECT '\\'; x'"_qs,
         {u"SELECT '\\'; x'"_qs}, {false}},
        {"a change of the mode that runs", u"/*!50699 SET sql_mode = 'NO_BACKSLASH_ESCAPES' */; SELECT '\\'; x'"_qs,
         {u"/*!50699 SET sql_mode = 'NO_BACKSLASH_ESCAPES' */"_qs, u"SELECT '\\'"_qs, u"x'"_qs}, {false, true, true}},
    };
    for (const VersionCase &c : cases) {
        QStringList texts;
        QList<bool> modes;
        // With the version given, readScript can decide which comments run; the tables above call
        // it without one.
        for (const ScriptStatement &statement : readScript(c.script, false, mariaDB)) {
            texts.append(statement.text);
            modes.append(statement.noBackslashEscapes);
        }
        EXPECT_EQ(texts, c.texts) << c.name;
        EXPECT_EQ(modes, c.modes) << c.name;
    }
}
