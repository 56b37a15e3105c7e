/*
 * Checks how SQL text is cut into code tokens and what is then concluded from them. SqlCodeReader
 * hands out tokens one by one with position, length and parenthesis depth, passing over blanks and
 * comments. SqlCode keeps a statement's top-level tokens and answers questions about it, such as
 * its first keyword or whether it only reads. statementEffects reports variable assignments and
 * function calls. The scanner options set how backslashes in strings read and which server's rules
 * decide whether a versioned comment is code.
 */
#include "service/SqlCode.h"
#include "service/SqlStatementEffects.h"
#include "service/SqlCodeReader.h"

#include <gtest/gtest.h>

namespace {

// The code tokens' texts, for comparing what the reader gives.
QStringList codeTokens(const QString &sql, SqlScanner::Options options = {})
{
    SqlCodeReader reader(sql, options);
    QStringList texts;
    // The reader gives offsets, not text, so each text is cut from the same string it was given.
    // An empty optional marks the end.
    while (const std::optional<SqlCodeToken> token = reader.next())
        texts.append(sql.mid(token->start, token->length));
    return texts;
}

}

TEST(SqlCode, ReadsTextByTheServersRules)
{
    struct Case {
        const char *name;
        QString sql;
        QStringList tokens;
    };
    const std::vector<Case> cases{
        {"line comment ends at LF only", u"select 1 -- x\r, 2\n, 3"_qs, {u"select"_qs, u"1"_qs, u","_qs, u"3"_qs}},
        {"hash comment", u"a # b\nc"_qs, {u"a"_qs, u"c"_qs}},
        {"dashes before a blank or control character", u"a --\tb\nc --\u0007d\ne"_qs, {u"a"_qs, u"c"_qs, u"e"_qs}},
        {"dashes at the end", u"a --"_qs, {u"a"_qs}},
        {"dashes before a letter subtract", u"a--1"_qs, {u"a"_qs, u"-"_qs, u"-"_qs, u"1"_qs}},
        {"block comments do not nest", u"a /* /* */ b */"_qs, {u"a"_qs, u"b"_qs, u"*"_qs, u"/"_qs}},
        {"executable comments are code", u"/*!40101 SET x=1 */ /*M!100101 y */ /*! z */"_qs,
         {u"SET"_qs, u"x"_qs, u"="_qs, u"1"_qs, u"y"_qs, u"z"_qs}},
        {"short version digits are code", u"/*!123 a */"_qs, {u"123"_qs, u"a"_qs}},
        {"other Unicode spaces are name characters", u"a\u00a0b\u2003c d"_qs, {u"a\u00a0b\u2003c"_qs, u"d"_qs}},
        {"vertical tab and form feed are blanks", u"a\vb\fc"_qs, {u"a"_qs, u"b"_qs, u"c"_qs}},
        {"strings with doubled quotes and backslashes", u"'a''b' \"c\\\"d\" `e``f\\` g"_qs,
         {u"'a''b'"_qs, u"\"c\\\"d\""_qs, u"`e``f\\`"_qs, u"g"_qs}},
        {"unterminated string", u"a 'b"_qs, {u"a"_qs, u"'b"_qs}},
        {"keywords glued to quotes", u"SELECT`a`FROM`t`"_qs, {u"SELECT"_qs, u"`a`"_qs, u"FROM"_qs, u"`t`"_qs}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(codeTokens(c.sql), c.tokens) << c.name;

    // With escapes off the quote after the backslash closes 'a\', b becomes code and the last
    // quote opens an unterminated string. With escapes on, the same text would be one single
    // literal.
    SqlScanner::Options noEscapes;
    noEscapes.backslashEscapes = false;
    EXPECT_EQ(codeTokens(u"'a\\' b '"_qs, noEscapes), (QStringList{u"'a\\'"_qs, u"b"_qs, u"'"_qs}));
}

TEST(SqlCode, VersionedCommentsReadAsTheNamedServerRunsThem)
{
    SqlScanner::Options mariaDB;
    // The flag says whether the server is MariaDB. The number packs major, minor and patch: 101119
    // is 10.11.19, and 80036 below is 8.0.36.
    mariaDB.server = SqlScanner::ServerVersion{true, 101119};
    SqlScanner::Options mySQL;
    mySQL.server = SqlScanner::ServerVersion{false, 80036};
    struct Case {
        const char *name;
        QString sql;
        SqlScanner::Options options;
        QStringList tokens;
        bool unknownGate;
    };
    // The two usual outcomes: the comment's content ran as code, or it was skipped whole.
    const QStringList one{u"a"_qs, u"1"_qs, u"b"_qs};
    const QStringList none{u"a"_qs, u"b"_qs};
    const std::vector<Case> cases{
        {"an older version runs", u"a /*!50699 1 */ b"_qs, mariaDB, one, false},
        {"MariaDB skips MySQL 5.7", u"a /*!50700 1 */ b"_qs, mariaDB, none, false},
        {"MariaDB skips MySQL 8", u"a /*!99999 1 */ b"_qs, mariaDB, none, false},
        {"its own version runs", u"a /*!101119 1 */ b"_qs, mariaDB, one, false},
        {"a later version is skipped", u"a /*!101120 1 */ b"_qs, mariaDB, none, false},
        {"the MariaDB marker runs MySQL 5.7 numbers", u"a /*M!50700 1 */ b"_qs, mariaDB, one, false},
        {"the MariaDB marker with a later version", u"a /*M!999999 1 */ b"_qs, mariaDB, none, false},
        {"a seventh digit is code", u"a /*!1011191*/ b"_qs, mariaDB, one, false},
        {"a skipped comment ends at its first close, quotes or not", u"a /*!999999 '*/ 1 -- '\nb"_qs, mariaDB,
         one, false},
        {"a skipped comment holds comments", u"a /*!999999 /* x */ /* y */ 1 */ b"_qs, mariaDB, none, false},
        {"a skipped comment inside a run one", u"a /*!50000 /*!999999 1 */ 1 */ b"_qs, mariaDB, one, false},
        {"no version runs everywhere", u"a /*! 1 */ b"_qs, mySQL, one, false},
        {"MySQL runs MySQL 8", u"a /*!80000 1 */ b"_qs, mySQL, one, false},
        {"MySQL skips a later version", u"a /*!80037 1 */ b"_qs, mySQL, none, false},
        {"MySQL takes the MariaDB marker for a comment", u"a /*M!1 1 */ b"_qs, mySQL, none, false},
        {"MySQL's reading of six digits is not known", u"a /*!101200 1 */ b"_qs, mySQL,
         {u"a"_qs, u"0"_qs, u"1"_qs, u"b"_qs}, true},
        {"without a server versions read as code", u"a /*!999999 1 */ b"_qs, {}, one, true},
        {"without a server the MariaDB marker is not known", u"a /*M! 1 */ b"_qs, {}, one, true},
        {"without a server a plain marker is known", u"a /*! 1 */ b"_qs, {}, one, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(codeTokens(c.sql, c.options), c.tokens) << c.name;
        // The tokens come from the reader and the flag from SqlCode, so both need the same options
        // to speak of the same reading.
        EXPECT_EQ(SqlCode(c.sql, c.options).hasUnknownVersionGate(), c.unknownGate) << c.name;
    }
}

TEST(SqlCode, ReaderGivesDepthsAndResumesAtAToken)
{
    const QString sql = u"a (b, (c /*!1 d */)) /*! e */ f"_qs;
    SqlCodeReader reader(sql);
    QList<std::pair<QString, int>> read;
    QList<SqlCodeToken> tokens;
    while (const std::optional<SqlCodeToken> token = reader.next()) {
        // A parenthesis carries the depth outside it, both when opening and when closing; what it
        // encloses is one deeper. Executable comment markers do not change the depth.
        read.append({sql.mid(token->start, token->length), token->depth});
        tokens.append(*token);
    }
    const QList<std::pair<QString, int>> expected{{u"a"_qs, 0}, {u"("_qs, 0}, {u"b"_qs, 1}, {u","_qs, 1},
                                                  {u"("_qs, 1}, {u"c"_qs, 2}, {u"1"_qs, 2}, {u"d"_qs, 2},
                                                  {u")"_qs, 1}, {u")"_qs, 0}, {u"e"_qs, 0}, {u"f"_qs, 0}};
    EXPECT_EQ(read, expected);
    EXPECT_TRUE(reader.sawExecutableComment());

    // From "e", inside an executable comment: its "*/" is a marker again.
    SqlCodeReader resumed(sql, {}, tokens[10]);
    // Token 10 is "e". The token has to carry the fact that a comment is open there, or the reader
    // would give "*" and "/" as tokens between "e" and "f".
    QStringList rest;
    while (const std::optional<SqlCodeToken> token = resumed.next())
        rest.append(sql.mid(token->start, token->length));
    EXPECT_EQ(rest, (QStringList{u"e"_qs, u"f"_qs}));

    // The statement keeps the top level only.
    const SqlCode code(sql);
    // The outer parentheses are themselves at depth 0 and stay, while what they enclose is
    // dropped. codeText still returns the enclosed text, with one blank in place of each comment
    // marker.
    QStringList top;
    for (qsizetype i = 0; i < code.size(); ++i)
        top.append(code.tokenText(i).toString());
    EXPECT_EQ(top, (QStringList{u"a"_qs, u"("_qs, u")"_qs, u"e"_qs, u"f"_qs}));
    EXPECT_EQ(code.codeText(0, code.size()), u"a (b, (c  1 d  ))   e   f"_qs);
}

TEST(SqlCode, AnswersWhatTheStatementIs)
{
    struct Case {
        const char *name;
        QString sql;
        // In upper case however the statement is written, and empty when it does not start with a
        // word.
        QString firstKeyword;
        // False also covers what is not recognised as reading: "(SELECT 1)" starts with a
        // parenthesis and has no first keyword, so it is not taken for a read.
        bool readsOnly;
    };
    // A WITH is judged by the statement after its subqueries. Sequence calls count at any depth
    // shown here, because NEXTVAL and SETVAL change the sequence even inside a SELECT; LASTVAL
    // just looks. The same words inside a string or between backticks do not count.
    const std::vector<Case> cases{
        {"SELECT after comments", u"-- a\n/* b */ select 1"_qs, u"SELECT"_qs, true},
        {"SELECT glued to a parenthesis", u"SELECT(1)"_qs, u"SELECT"_qs, true},
        {"SHOW", u"show tables"_qs, u"SHOW"_qs, true},
        {"DESC", u"desc t"_qs, u"DESC"_qs, true},
        {"DESCRIBE", u"DESCRIBE t"_qs, u"DESCRIBE"_qs, true},
        {"VALUES", u"VALUES (1)"_qs, u"VALUES"_qs, true},
        {"EXPLAIN", u"EXPLAIN SELECT 1"_qs, u"EXPLAIN"_qs, true},
        {"EXPLAIN ANALYZE runs", u"EXPLAIN ANALYZE DELETE FROM t"_qs, u"EXPLAIN"_qs, false},
        {"WITH that reads", u"WITH a(x) AS (SELECT 1), b AS (SELECT 2) SELECT * FROM a"_qs, u"WITH"_qs, true},
        {"WITH that deletes", u"WITH a AS (SELECT 1) DELETE FROM t"_qs, u"WITH"_qs, false},
        {"DELETE glued to a comment", u"DELETE/**/FROM t"_qs, u"DELETE"_qs, false},
        {"INTO OUTFILE", u"SELECT * FROM t INTO OUTFILE '/tmp/x'"_qs, u"SELECT"_qs, false},
        {"INTO DUMPFILE", u"select a from t into dumpfile 'x'"_qs, u"SELECT"_qs, false},
        {"INTO a variable", u"SELECT 200 INTO @cut"_qs, u"SELECT"_qs, false},
        {"INTO after WITH", u"WITH a AS (SELECT 1) SELECT * FROM a INTO OUTFILE 'x'"_qs, u"WITH"_qs, false},
        {"NEXTVAL", u"SELECT NEXTVAL(s)"_qs, u"SELECT"_qs, false},
        {"NEXT VALUE FOR in a subquery", u"SELECT (SELECT NEXT VALUE FOR s)"_qs, u"SELECT"_qs, false},
        {"SETVAL", u"select setval(s, 100)"_qs, u"SELECT"_qs, false},
        {"name.NEXTVAL", u"SELECT s.nextval"_qs, u"SELECT"_qs, false},
        {"LASTVAL reads", u"SELECT LASTVAL(s)"_qs, u"SELECT"_qs, true},
        {"INTO only in a string", u"SELECT 'INTO @x', `nextval`(1)"_qs, u"SELECT"_qs, true},
        {"parenthesis first", u"(SELECT 1)"_qs, QString(), false},
        {"nothing", u"  "_qs, QString(), false},
    };
    for (const Case &c : cases) {
        const SqlCode code(c.sql);
        EXPECT_EQ(code.firstKeyword(), c.firstKeyword) << c.name;
        EXPECT_EQ(code.readsOnly(), c.readsOnly) << c.name;
    }
}

TEST(SqlCode, ReadsTheNameOfAUse)
{
    // Backticks are removed and doubled ones halved, and a dot between them belongs to the name. A
    // closing semicolon is allowed.
    EXPECT_EQ(SqlCode(u"USE shop"_qs).usedDatabase(), u"shop"_qs);
    EXPECT_EQ(SqlCode(u"use `my``db`"_qs).usedDatabase(), u"my`db"_qs);
    EXPECT_EQ(SqlCode(u"/* x */ USE`a.b`;"_qs).usedDatabase(), u"a.b"_qs);
    EXPECT_EQ(SqlCode(u"USE a b"_qs).usedDatabase(), std::nullopt);
    // Without a server the gated x reads as code, so two names follow USE. It is still a USE, but
    // no single database can be given, as with "USE a b".
    EXPECT_TRUE(SqlCode(u"USE /*!99999 x */ y"_qs).isUse());
    EXPECT_EQ(SqlCode(u"USE /*!99999 x */ y"_qs).usedDatabase(), std::nullopt);
    EXPECT_EQ(SqlCode(u"USE"_qs).usedDatabase(), std::nullopt);
    EXPECT_EQ(SqlCode(u"USE 'a'"_qs).usedDatabase(), std::nullopt);
    EXPECT_FALSE(SqlCode(u"SELECT 1"_qs).isUse());
}

TEST(SqlCode, TopLevelClausesAndCodeText)
{
    const QString sql = u"SELECT a /* x */ FROM (SELECT b FROM t WHERE c) s -- y\nWHERE d LIMIT 4"_qs;
    const SqlCode code(sql);
    // The word is matched regardless of case. The subquery has a WHERE of its own, so the
    // following token being d, not c, proves that the outer one was found.
    const qsizetype where = code.findTopLevelWord(u"where");
    ASSERT_GE(where, 0);
    EXPECT_EQ(code.tokenText(where + 1), u"d"_qs);
    EXPECT_EQ(code.topLevelLimit(), 4);
    // The range is counted in tokens and its end is exclusive: where + 2 takes in WHERE and d but
    // not LIMIT. Each comment turns into one blank, and the line feed after "-- y" survives.
    EXPECT_EQ(code.codeText(0, where + 2), u"SELECT a   FROM (SELECT b FROM t WHERE c) s  \nWHERE d"_qs);
    EXPECT_FALSE(code.hasInnerSemicolon());
    // A semicolon counts as inner only with code after it.
    EXPECT_TRUE(SqlCode(u"a; b"_qs).hasInnerSemicolon());
    EXPECT_FALSE(SqlCode(u"a;"_qs).hasInnerSemicolon());
    // Text appended to such a statement would fall into its comment; a final line feed closes the
    // comment first.
    EXPECT_TRUE(SqlCode(u"SELECT 1 -- x"_qs).endsInLineComment());
    EXPECT_FALSE(SqlCode(u"SELECT 1 -- x\n"_qs).endsInLineComment());
}

TEST(SqlStatementEffects, FindsAssignmentsAndTheFunctionsAStatementCalls)
{
    // f(x) and F(3) are one entry, since names are compared without regard to case and the first
    // spelling is kept. A blank before the parenthesis is allowed, as in "db.g (1)". Built-in
    // functions such as COUNT are listed too, while "k(" in a string and "m(" in a comment are
    // not.
    const SqlStatementEffects effects =
        statementEffects(u"SELECT @a := 1, f(x), db.g (1), `d``b`.`h`(2), F(3), COUNT(*), 'k(' FROM t -- m(\n"_qs);
    EXPECT_TRUE(effects.assignsVariable);
    EXPECT_FALSE(effects.hasInto);
    EXPECT_FALSE(effects.movesSequence);
    const QList<SqlFunctionCall> expected{{std::nullopt, u"f"_qs},
                                          {u"db"_qs, u"g"_qs},
                                          {u"d`b"_qs, u"h"_qs},
                                          {std::nullopt, u"COUNT"_qs}};
    EXPECT_EQ(effects.functionCalls, expected);
    EXPECT_FALSE(statementEffects(u"SELECT @a = 1, a: = 2"_qs).assignsVariable);
}
