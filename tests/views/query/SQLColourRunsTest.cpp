#include "views/query/SQLColourRuns.h"

#include <gtest/gtest.h>

namespace {

// One letter per UTF-16 unit: k keyword, f function, s string, n number,
// c comment, b backtick name, "." uncoloured.
QString mask(qsizetype size, const QList<SQLColourRun> &runs)
{
    static const char letters[] = ".kfsncb";
    QString shown(size, u'.');
    for (const SQLColourRun &run : runs) {
        for (qsizetype i = run.start; i < run.start + run.length; ++i)
            shown[i] = QLatin1Char(letters[int(run.role)]);
    }
    return shown;
}

}

TEST(SQLColourRuns, LaterPassesPaintOverEarlierOnes)
{
    struct Case {
        QString text;
        QString expected;
    };
    const QList<Case> cases{
        // "--" inside a string runs to the line's end, closing quote and keywords included.
        {u"SELECT 'a -- b' FROM t"_qs, u"kkkkkk.ssscccccccccccc"_qs},
        // Backtick names stay teal inside comments and strings.
        {u"-- `x` 'y `z`'"_qs, u"cccbbbccccbbbc"_qs},
        {u"SELECT '`x`'"_qs, u"kkkkkk.sbbbs"_qs},
        // A function name takes the blanks before its parenthesis; IF is both.
        {u"IF  (1)"_qs, u"ffff.n."_qs},
        {u"IF x"_qs, u"kk.."_qs},
        {u"DATE(x)"_qs, u"kkkk..."_qs},
        {u"count (x)"_qs, u"ffffff..."_qs},
        {u"MAX\n(1)"_qs, u"ffff.n."_qs},
        // Numbers: a fraction is one, digits glued to letters none, ".5" its digits.
        {u"1.5 x1 .5"_qs, u"nnn.....n"_qs},
        // Keywords and numbers inside strings take their string's colour, then their own.
        {u"'SELECT 5'"_qs, u"ssssssssns"_qs},
        // An unterminated block comment leaves the rest to the other passes.
        {u"SELECT /* x FROM"_qs, u"kkkkkk......kkkk"_qs},
        // A doubled quote is two strings side by side: green as a whole.
        {u"'it''s'"_qs, u"sssssss"_qs},
        {u"'a\\'b'"_qs, u"ssssss"_qs},
        // Double quotes and "#" are not special.
        {u"\"SELECT 1\" # FROM"_qs, u".kkkkkk.n....kkkk"_qs},
        // Block comments and strings across lines.
        {u"/* a\nSELECT */ 'x\ny' 2"_qs, u"cccccccccccccc.sssss.n"_qs},
        // Word boundaries and digits follow Unicode.
        {u"\u00e91 SELECT\u00e9 \u0663"_qs, u"...........n"_qs},
        {u"select From"_qs, u"kkkkkk.kkkk"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ASSERT_EQ(c.expected.size(), c.text.size());
        EXPECT_EQ(mask(c.text.size(), sqlColourRuns(c.text)), c.expected);
    }
}

TEST(SQLColourRuns, RunsAreOrderedMergedAndLongLiteralsStayWhole)
{
    EXPECT_EQ(sqlColourRuns(u"'it''s' x"_qs), (QList<SQLColourRun>{{0, 7, SQLColourRole::string}}));
    EXPECT_EQ(sqlColourRuns(u"SELECT 1"_qs),
              (QList<SQLColourRun>{{0, 6, SQLColourRole::keyword}, {7, 1, SQLColourRole::number}}));
    EXPECT_TRUE(sqlColourRuns(QString()).isEmpty());
    for (const qsizetype size : {qsizetype(30'000), qsizetype(500'000)}) {
        const QString literal = u'\'' + QString(size, u'a') + u'\'';
        EXPECT_EQ(sqlColourRuns(literal), (QList<SQLColourRun>{{0, size + 2, SQLColourRole::string}})) << size;
    }
    // An unterminated quote or comment at the top of a long script.
    const QString script = u"/* '\n"_qs + QString(u"SELECT 1;\n"_qs).repeated(20'000);
    const QList<SQLColourRun> runs = sqlColourRuns(script);
    ASSERT_FALSE(runs.isEmpty());
    EXPECT_EQ(runs.last(), (SQLColourRun{script.size() - 3, 1, SQLColourRole::number}));
}

TEST(SQLColourRuns, WordListsAreThoseOfTheColouring)
{
    EXPECT_EQ(sqlKeywords().size(), 92);
    EXPECT_EQ(sqlFunctionNames().size(), 33);
    EXPECT_EQ(sqlKeywords().count(u"NULL"_qs), 2);
    EXPECT_TRUE(sqlKeywords().contains(u"IF"_qs) && sqlFunctionNames().contains(u"IF"_qs));
}
