/*
 * Checks the grid's width, title and painted-text helpers as direct calls that need no widget.
 * Three of the tests run a table of cases whose numbers pin the results near their minimums and
 * caps. A failed EXPECT does not stop the loop, so the printed name or input tells which row went
 * wrong.
 */
#include "grid/GridCellDelegate.h"
#include "grid/GridMetrics.h"

#include <gtest/gtest.h>

namespace {

// One column of the given cells.
ResultRows column(const QStringList &cells)
{
    ResultRows rows;
    for (const QString &cell : cells)
        rows.appendRow({cell});
    return rows;
}

}  // namespace

TEST(GridMetrics, EstimatedColumnWidthFollowsNameAndLongestMeasuredCell)
{
    QStringList rowsUpTo250(250, QStringLiteral("x"));
    // Its 300 characters would reach the cap of 400, so the expected 60 shows that rows 0 to 249
    // alone count.
    rowsUpTo250.append(QString(300, u'w'));  // row 250 is never measured
    struct Case {
        const char *name;
        QString columnName;
        ResultRows rows;
        double expected;
    };
    // A cell takes 7.5 per character plus 16, held between 60 and 400: 51 * 7.5 + 16 = 398.5,
    // while 52 gives 406 and is cut to 400. The four Unicode cases reach 398.5 only if a cluster
    // of several code units counts as one character.
    const std::vector<Case> cases = {
        {"short name and cells keep the minimum", "id", column({"1", "22"}), 60},
        {"name of 40 characters", QString(40, u'n'), column({"1"}), 364},
        {"longest cell of 51 characters", "id", column({"a", QString(51, u'c'), "b"}), 398.5},
        {"longest cell of 52 characters", "id", column({QString(52, u'c')}), 400},
        {"a cell of 300,000 characters", "id", column({QString(300'000, u'c')}), 400},
        {"cell in row 250", "id", column(rowsUpTo250), 60},
        {"combining marks", "id", column({QString(QStringLiteral("e\u0301")).repeated(51)}), 398.5},
        {"emoji with modifiers", "id", column({QStringLiteral("👍🏽").repeated(51)}), 398.5},
        {"flags", "id", column({QStringLiteral("🇩🇪").repeated(51)}), 398.5},
        {"joined families", "id", column({QStringLiteral("👨‍👩‍👧").repeated(51)}), 398.5},
        {"no rows", "name", ResultRows(), 60},
        {"long name without rows", QString(60, u'n'), ResultRows(), 400},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(estimatedColumnWidth(c.columnName, 0, c.rows), c.expected) << c.name;
}

TEST(GridMetrics, EstimatedColumnWidthMeasuresOnlyRowsHoldingTheColumn)
{
    // Column 1 exists in the middle row only, and column 2 in none, so that one falls back to the
    // minimum.
    const ResultRows rows{{"a"}, {"b", QString(20, u'c')}, {}};
    EXPECT_DOUBLE_EQ(estimatedColumnWidth("id", 1, rows), 20 * 7.5 + 16);
    EXPECT_DOUBLE_EQ(estimatedColumnWidth("id", 2, rows), 60);
}

TEST(GridMetrics, RowHeaderWidthHoldsTheHighestRowNumber)
{
    struct Case {
        qint64 offset;
        qint64 rows;
        double expected;
    };
    // The highest number is the offset plus the row count. From four to six digits each one adds
    // 8.5.
    const std::vector<Case> cases = {
        {0, 0, 46},           // n counts as 1
        {0, 50, 46},
        {990, 20, 52.5},      // 1010: four digits
        {0, 99'999, 61},      // five digits
        {100'000, 100, 69.5}, // 100100: six digits
        {999'999'999, 1, 100}, // ten digits
        {999'999'999'999, 5, 100},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(rowHeaderWidth(c.offset, c.rows), c.expected) << c.offset << " + " << c.rows;
}

TEST(GridMetrics, HeaderTitleCarriesTheSortArrow)
{
    struct Case {
        QString name;
        std::optional<QString> sortColumn;
        bool ascending;
        QString expected;
    };
    // The match is case-sensitive, and an empty sort column is a name like another, unlike
    // nullopt.
    const std::vector<Case> cases = {
        {"name", "name", true, "name ↑"},
        {"name", "name", false, "name ↓"},
        {"name", std::nullopt, true, "name"},
        {"name", "Name", true, "name"},
        {"name", "other", false, "name"},
        {"", "", true, " ↑"},
        {"<b>x</b>", "<b>x</b>", false, "<b>x</b> ↓"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(headerTitle(c.name, c.sortColumn, c.ascending), c.expected) << c.name.toStdString();
}

TEST(GridMetrics, PaintedTextIsOneLineOfAtMostFiveHundredCharacters)
{
    const QByteArray huge = QByteArray("line one\nline\ttwo\r\n").repeated(30'000);
    const QString painted = GridCellDelegate::paintedText(huge);
    EXPECT_EQ(painted.size(), GridCellDelegate::paintedCharacters);
    EXPECT_TRUE(painted.startsWith("line one line two  line one"));
    EXPECT_FALSE(painted.contains(u'\n') || painted.contains(u'\r') || painted.contains(u'\t'));
    // Cut between the halves of a character beyond the first 499.
    const QString emoji = GridCellDelegate::paintedText(("a" + QStringLiteral("🙂").repeated(400)).toUtf8());
    // The leading a puts each pair at an odd index, so a cut at 500 would split the pair at 499
    // and 500. What stays is 1 + 249 * 2 = 499.
    EXPECT_EQ(emoji.size(), 499);
    EXPECT_EQ(GridCellDelegate::paintedText("short"), "short");
}
