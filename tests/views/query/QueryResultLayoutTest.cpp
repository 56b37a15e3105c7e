/*
 * Checks the functions that decide how a query result is paged, worded and cut down to one line
 * per cell. The tests call them directly with counts, a bare QueryResult or raw bytes, so no
 * window or server takes part. Longer lists of cases run as tables whose trace tells which entry
 * failed.
 */
#include "views/query/QueryResultLayout.h"
#include "views/query/ResultDisplayText.h"

#include <gtest/gtest.h>

namespace {

TEST(QueryResultLayout, RowsPerPageKeepPagesWithinTheCellCap)
{
    // The expected rows fit a budget of 20000 cells a page: 20000 / 48 rounds down to 416, and
    // 20000 / 500 gives 40. A floor of 25 rows wins over the budget, since 1000 columns would get
    // only 20, and it also replaces a preference of 0. Zero columns must not cause a division by
    // zero.
    const struct {
        qsizetype columns;
        qint64 preference;
        qint64 rows;
    } cases[] = {
        {48, 100, 100}, {500, 100, 40}, {1000, 100, 25}, {5000, 100, 25}, {0, 100, 100},
        {2, 0, 25},     {2, 100, 100},  {2, 5000, 5000}, {48, 5000, 416}, {2, 1000000, 10000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " columns, preference " << c.preference);
        EXPECT_EQ(QueryResultLayout::rowsPerPage(c.columns, c.preference), c.rows);
    }
}

TEST(QueryResultLayout, WideResultsShow48ColumnsUntilShowAll)
{
    EXPECT_EQ(QueryResultLayout::visibleColumnIndexes(48, false).size(), 48);
    EXPECT_EQ(QueryResultLayout::visibleColumnIndexes(49, false).size(), 48);
    EXPECT_EQ(QueryResultLayout::visibleColumnIndexes(49, true).size(), 49);
    EXPECT_EQ(QueryResultLayout::visibleColumnIndexes(0, false).size(), 0);
    // At 48 columns nothing is hidden, so there is no mode to name; 49 is the first count that has
    // one.
    EXPECT_EQ(QueryResultLayout::columnModeText(48, false), std::nullopt);
    EXPECT_EQ(QueryResultLayout::columnModeText(49, false), QStringLiteral("48 / 49 cols · Show All"));
    EXPECT_EQ(QueryResultLayout::columnModeText(49, true), QStringLiteral("All 49 cols · Compact"));
}

TEST(QueryResultLayout, FooterTexts)
{
    EXPECT_EQ(QueryResultLayout::executionTimeText(0.0126), QStringLiteral("13 ms"));
    EXPECT_EQ(QueryResultLayout::executionTimeText(0.0004), QStringLiteral("0 ms"));
    // 2.5 ms goes up to 3, so a half isn't rounded to the nearest even number.
    EXPECT_EQ(QueryResultLayout::executionTimeText(0.0025), QStringLiteral("3 ms"));
    EXPECT_EQ(QueryResultLayout::rowRangeText(0, 0, 0), QStringLiteral("Rows 0 - 0 of 0"));
    // The arguments are the total, the zero-based offset of the page and the rows on it.
    EXPECT_EQ(QueryResultLayout::rowRangeText(250, 200, 50), QStringLiteral("Rows 201 - 250 of 250"));
    EXPECT_EQ(QueryResultLayout::rowRangeText(123456, 0, 100), QStringLiteral("Rows 1 - 100 of 123456"));
    // No rows still make one page, so page index 0 stays valid for an empty result.
    EXPECT_EQ(QueryResultLayout::pageCount(0, 100), 1);
    EXPECT_EQ(QueryResultLayout::pageCount(101, 100), 2);

    QueryResult result;
    EXPECT_EQ(QueryResultLayout::autoLimitText(result), std::nullopt);
    result.autoAppliedLimit = 100;
    for (int i = 0; i < 42; ++i)
        result.rows.appendRow({QString::number(i)});
    EXPECT_EQ(QueryResultLayout::autoLimitText(result), QStringLiteral("Auto LIMIT 100 applied"));
    EXPECT_FALSE(QueryResultLayout::autoLimitReached(result));
    for (int i = 42; i < 100; ++i)
        result.rows.appendRow({QString::number(i)});
    EXPECT_EQ(QueryResultLayout::autoLimitText(result), QStringLiteral("Showing first 100 rows"));
    EXPECT_TRUE(QueryResultLayout::autoLimitReached(result));
}

TEST(ResultDisplayText, CellsShowOnOneLineAndAtMost240Characters)
{
    const QString emoji = QStringLiteral("😀");
    // The limit counts whole characters, not QChars: 239 x and an emoji are 240 characters in 241
    // QChars. The cut must not split the surrogate pair or part a letter from its combining mark.
    const struct {
        const char *name;
        QString cell;
        QString shown;
    } cases[] = {
        {"NULL", "NULL", "NULL"},
        {"empty", "", ""},
        {"CR LF, tab and spaces", "a\r\nb\tc   d", "a b c d"},
        {"two breaks", "a\r\n\r\nb", "a b"},
        {"lone CR and LF", "a\rb\nc", "a b c"},
        {"one no-break space stays", "a\u00A0b", "a\u00A0b"},
        {"mixed white space run", "a \u00A0\u2003b", "a b"},
        {"exactly 240", QString(240, u'x'), QString(240, u'x')},
        {"300", QString(300, u'x'), QString(240, u'x') + u'…'},
        {"emoji at 240", QString(239, u'x') + emoji + emoji, QString(239, u'x') + emoji + u'…'},
        {"combining mark at 240", QString(239, u'x') + QStringLiteral("e\u0301") + u'y',
         QString(239, u'x') + QStringLiteral("e\u0301") + u'…'},
        {"right to left", "שלום\tעולם", "שלום עולם"},
        {"HTML", "<b>&amp;</b>", "<b>&amp;</b>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray utf8 = c.cell.toUtf8();
        EXPECT_EQ(ResultDisplayText::of(QUtf8StringView(utf8)), c.shown);
    }
}

// A binary value reads as text only while it is text; a spatial value's
// bytes are never shown decoded.
TEST(ResultDisplayText, BinaryValuesShowAsTextOrTheirSize)
{
    EXPECT_EQ(ResultDisplayText::ofBytes("abc\tdef"), QStringLiteral("abc def"));
    // The length is passed because the bytes hold zeros, and a view made from the literal alone
    // would stop at the first.
    EXPECT_EQ(ResultDisplayText::ofBytes(QByteArrayView("\x00\x00\x00\x00\x01\x01\x00", 7)),
              QStringLiteral("<BINARY 7 bytes>"));
    EXPECT_EQ(ResultDisplayText::ofBytes("\xff\xfe"), QStringLiteral("<BINARY 2 bytes>"));
}

TEST(ResultDisplayText, ALongCellIsNotReadToItsEnd)
{
    // 10 MB of text with breaks: the result is the same as for its start.
    QByteArray big;
    big.reserve(10 << 20);
    while (big.size() < (10 << 20))
        big.append("word \r\n\t  ");
    const QString shown = ResultDisplayText::of(QUtf8StringView(big));
    // Each 10-byte repeat shows as 5 characters, so 48 of them fill the 240 and the ellipsis makes
    // 241.
    EXPECT_EQ(shown.size(), 241);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("word word ")));
    EXPECT_TRUE(shown.endsWith(u'…'));
}

}
