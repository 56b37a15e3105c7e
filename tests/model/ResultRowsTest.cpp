#include "model/ResultRows.h"

#include <gtest/gtest.h>

namespace {

QList<QStringList> contents(const ResultRows &rows)
{
    QList<QStringList> all;
    for (qsizetype r = 0; r < rows.rowCount(); ++r)
        all.append(rows.row(r));
    return all;
}

}  // namespace

TEST(ResultRows, KeepsCellsOfRaggedRowsApart)
{
    ResultRows rows;
    rows.beginRow();
    rows.appendCell("1");
    rows.appendCell("");
    rows.appendCell("NULL");
    rows.beginRow();  // a row without cells
    rows.appendRow({"zwölf", "日本", "🙂"});
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.cellCount(0), 3);
    EXPECT_EQ(rows.cellCount(1), 0);
    EXPECT_EQ(rows.cell(0, 1), "");
    EXPECT_EQ(rows.cellBytes(0, 2), "NULL");
    EXPECT_EQ(rows.cellView(2, 2).toString(), "🙂");
    EXPECT_EQ(contents(rows), QList<QStringList>({{"1", "", "NULL"}, {}, {"zwölf", "日本", "🙂"}}));
    EXPECT_EQ(rows.cell(1, 0), "") << "a column beyond the row's cells reads as empty";
    EXPECT_TRUE(rows.rowEquals(2, {"zwölf", "日本", "🙂"}));
    EXPECT_FALSE(rows.rowEquals(2, {"zwölf", "日本"}));
    EXPECT_FALSE(rows.rowEquals(0, {"1", "", "null"}));
}

TEST(ResultRows, CopiesAreIndependent)
{
    ResultRows original{{"a", "b"}, {"c", "d"}};
    ResultRows copy = original;
    copy.setCell(0, 1, "changed");
    copy.appendRow({"e", "f"});
    EXPECT_EQ(contents(original), QList<QStringList>({{"a", "b"}, {"c", "d"}}));
    EXPECT_EQ(contents(copy), QList<QStringList>({{"a", "changed"}, {"c", "d"}, {"e", "f"}}));
}

TEST(ResultRows, MovedFromObjectIsEmptyAndReusable)
{
    ResultRows source{{"a"}};
    ResultRows target = std::move(source);
    EXPECT_EQ(target.rowCount(), 1);
    EXPECT_EQ(source.rowCount(), 0);  // NOLINT(bugprone-use-after-move): documented state
    source.appendRow({"again"});
    EXPECT_EQ(source.cell(0, 0), "again");
}

TEST(ResultRows, EditsChangeOnlyTheirRow)
{
    ResultRows rows{{"1", "alpha", "x"}, {"2", "beta", "y"}, {"3", "gamma", "z"}};
    rows.setCell(1, 1, "a much longer text than before");
    rows.replaceRow(0, {"1", "NULL"});  // fewer cells
    rows.replaceRow(2, {"3", "g", "z", "extra"});  // more cells
    rows.setCell(1, 0, "");
    EXPECT_EQ(contents(rows), QList<QStringList>({{"1", "NULL"},
                                                   {"", "a much longer text than before", "y"},
                                                   {"3", "g", "z", "extra"}}));
}

TEST(ResultRows, ManyEditsDoNotGrowWithoutBound)
{
    const QString big(1000, QLatin1Char('x'));
    ResultRows rows;
    for (int i = 0; i < 100; ++i)
        rows.appendRow({QString::number(i), big});
    rows.squeeze();
    const qsizetype before = rows.allocatedBytes();
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 100; ++i)
            rows.setCell(i, 1, big);
    }
    EXPECT_LT(rows.allocatedBytes(), 4 * before + 256 * 1024);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(rows.cell(i, 0), QString::number(i));
        ASSERT_EQ(rows.cell(i, 1), big);
    }
}

TEST(ResultRows, TruncateKeepsTheFirstRows)
{
    ResultRows appended{{"1"}, {"2"}, {"3"}};
    appended.truncate(2);
    appended.appendRow({"4"});
    EXPECT_EQ(contents(appended), QList<QStringList>({{"1"}, {"2"}, {"4"}}));

    // After an edit the rows no longer lie in order in the buffer.
    ResultRows edited{{"1"}, {"2"}, {"3"}};
    edited.setCell(0, 0, "one");
    edited.truncate(1);
    edited.appendRow({"5"});
    EXPECT_EQ(contents(edited), QList<QStringList>({{"one"}, {"5"}}));

    edited.truncate(5);
    EXPECT_EQ(edited.rowCount(), 2);
    edited.truncate(0);
    EXPECT_TRUE(edited.isEmpty());
}

TEST(ResultRows, CostsLittleMoreThanItsText)
{
    // Rows of eight short cells: the text plus offsets, far below what a
    // QString per cell would take.
    constexpr qsizetype rowCount = 100'000;
    ResultRows rows;
    const QByteArray cell("abcdefghij");
    for (qsizetype r = 0; r < rowCount; ++r) {
        rows.beginRow();
        for (int c = 0; c < 8; ++c)
            rows.appendCell(cell);
    }
    rows.squeeze();
    const qsizetype text = rowCount * 8 * cell.size();
    EXPECT_LT(rows.allocatedBytes(), text + rowCount * 56);
}
