/*
 * Checks a set of row numbers that is kept as sorted ranges with both ends included. Inserting
 * joins ranges that overlap or touch and removing trims or splits them, so a given set has one
 * form only. The tests compare ranges() directly for that reason, and the equality, counting and
 * iteration checks build on the same form.
 */
#include "model/RowIndexSet.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Ranges = std::vector<RowIndexSet::Range>;

// Goes through the iterators, which yield single rows although the set stores ranges.
std::vector<qint64> rowsOf(const RowIndexSet &set)
{
    return std::vector<qint64>(set.begin(), set.end());
}

}  // namespace

TEST(RowIndexSet, InsertMergesTouchingAndOverlappingRanges)
{
    struct Case {
        const char *name;
        std::vector<std::pair<qint64, qint64>> inserts;
        Ranges expected;
    };
    // Touching means that no row lies between: 1-2 and 3-4 become 1-4, while 1-2 and 5-6 stay
    // apart because 3 and 4 are missing. An insert may join several ranges at once: 3-8 touches
    // 1-2, covers 5-6 and touches 9-10, which leaves 1-10. A range whose end lies before its start
    // adds nothing.
    const std::vector<Case> cases = {
        {"apart", {{1, 2}, {5, 6}}, {{1, 2}, {5, 6}}},
        {"touching after", {{1, 2}, {3, 4}}, {{1, 4}}},
        {"touching before", {{3, 4}, {1, 2}}, {{1, 4}}},
        {"overlapping", {{1, 5}, {4, 9}}, {{1, 9}}},
        {"inside", {{1, 9}, {3, 4}}, {{1, 9}}},
        {"bridging three", {{1, 2}, {5, 6}, {9, 10}, {3, 8}}, {{1, 10}}},
        {"in between", {{1, 2}, {9, 10}, {5, 6}}, {{1, 2}, {5, 6}, {9, 10}}},
        {"empty range", {{4, 3}}, {}},
        {"single rows", {{7, 7}, {6, 6}, {8, 8}}, {{6, 8}}},
    };
    for (const Case &c : cases) {
        RowIndexSet set;
        for (const auto &[first, last] : c.inserts)
            set.insert(first, last);
        EXPECT_EQ(set.ranges(), c.expected) << c.name;
    }
}

TEST(RowIndexSet, RemoveSplitsAndTrimsRanges)
{
    struct Case {
        const char *name;
        qint64 first;
        qint64 last;
        Ranges expected;
    };
    // Starting from rows 10-19 and 30-39.
    const std::vector<Case> cases = {
        {"middle splits", 14, 15, {{10, 13}, {16, 19}, {30, 39}}},
        {"head", 5, 11, {{12, 19}, {30, 39}}},
        {"tail", 18, 25, {{10, 17}, {30, 39}}},
        {"across both", 15, 34, {{10, 14}, {35, 39}}},
        {"whole range", 30, 39, {{10, 19}}},
        {"everything", 0, 100, {}},
        {"gap only", 20, 29, {{10, 19}, {30, 39}}},
        {"one row at the edge", 10, 10, {{11, 19}, {30, 39}}},
    };
    for (const Case &c : cases) {
        RowIndexSet set = RowIndexSet::range(10, 19);
        set.insert(30, 39);
        set.remove(c.first, c.last);
        EXPECT_EQ(set.ranges(), c.expected) << c.name;
    }
}

TEST(RowIndexSet, ContainsCountsAndIteratesInAscendingOrder)
{
    // The rows are given out of order, and the set still has to iterate from the smallest to the
    // largest.
    RowIndexSet set{9, 3, 4, 5, 0};
    EXPECT_EQ(rowsOf(set), (std::vector<qint64>{0, 3, 4, 5, 9}));
    EXPECT_EQ(set.count(), 5);
    EXPECT_EQ(set.first(), 0);
    EXPECT_EQ(set.last(), 9);
    for (qint64 row : {0, 3, 4, 5, 9})
        EXPECT_TRUE(set.contains(row)) << row;
    // Covers both sides of the ranges, the gaps between them and a negative row.
    for (qint64 row : {-1, 1, 2, 6, 8, 10})
        EXPECT_FALSE(set.contains(row)) << row;
    set.remove(4);
    EXPECT_EQ(rowsOf(set), (std::vector<qint64>{0, 3, 5, 9}));
    EXPECT_TRUE(RowIndexSet().isEmpty());
    EXPECT_EQ(RowIndexSet().begin(), RowIndexSet().end());
}

TEST(RowIndexSet, MillionRowsAreOneRange)
{
    RowIndexSet set;
    for (qint64 row = 0; row < 1'000'000; ++row)
        set.insert(row);
    // Adding rows one at a time must extend the existing range; otherwise a selection of a million
    // rows would cost a million entries.
    ASSERT_EQ(set.ranges().size(), 1u);
    EXPECT_EQ(set.count(), 1'000'000);
    EXPECT_TRUE(set.contains(999'999));
    EXPECT_FALSE(set.contains(1'000'000));
    EXPECT_EQ(set, RowIndexSet::range(0, 999'999));
    set.remove(500'000);
    EXPECT_EQ(set.ranges(), (Ranges{{0, 499'999}, {500'001, 999'999}}));
    EXPECT_EQ(set.count(), 999'999);
}

TEST(RowIndexSet, EqualityIsBySetNotByHistory)
{
    RowIndexSet built;
    built.insert(5, 9);
    built.insert(1, 3);
    // Row 4 closes the gap between 1-3 and 5-9, so the set becomes the single range 1-9. The other
    // set reaches the same range by cutting rows off 0-12.
    built.insert(4);
    RowIndexSet removed = RowIndexSet::range(0, 12);
    removed.remove(0);
    removed.remove(10, 12);
    EXPECT_EQ(built, removed);
    EXPECT_EQ(built, RowIndexSet::range(1, 9));
    EXPECT_NE(built, RowIndexSet::range(1, 8));
    EXPECT_NE(RowIndexSet(), RowIndexSet{0});
}
