/*
 * Checks a set of grid cells built from rectangles and single toggles. Both operations get the
 * rows, because rows may differ in length and a cell that a row lacks must not enter the set. The
 * expected lists are in row order, then column order, whatever the order of selecting.
 */
#include "grid/CellSelection.h"

#include <gtest/gtest.h>

namespace {

using Cells = QList<CellCoordinate>;

// Three rows of three, four and one cell.
ResultRows raggedRows()
{
    return ResultRows{{"a", "b", "c"}, {"d", "e", "f", "g"}, {"h"}};
}

}  // namespace

TEST(CellSelection, OverlappingRectanglesCountEachCellOnce)
{
    const ResultRows rows = raggedRows();
    CellSelection selection;
    selection.addRectangle(rows, {0, 0}, {1, 1});
    selection.addRectangle(rows, {1, 2}, {0, 1});  // corners in any order
    // Two rectangles of four cells share (0,1) and (1,1): 4 + 4 - 2 = 6.
    EXPECT_EQ(selection.count(), 6);
    EXPECT_EQ(selection.toList(), (Cells{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}));
}

TEST(CellSelection, RectanglesHoldOnlyCellsThatExist)
{
    const ResultRows rows = raggedRows();
    CellSelection selection;
    // The rectangle reaches past the data: row 0 gives columns 1 and 2, row 1 gives 1 to 3, row 2
    // has nothing from column 1 on, and rows 3 to 5 do not exist.
    selection.addRectangle(rows, {0, 1}, {5, 3});
    EXPECT_EQ(selection.toList(), (Cells{{0, 1}, {0, 2}, {1, 1}, {1, 2}, {1, 3}}));
    EXPECT_EQ(selection.count(), 5);
    EXPECT_FALSE(selection.contains({2, 1}));
    EXPECT_FALSE(selection.contains({0, 3}));
    selection.toggle(rows, {2, 2});  // no such cell
    EXPECT_EQ(selection.count(), 5);
}

TEST(CellSelection, ToggledCellsJoinAndLeaveInCopyOrder)
{
    const ResultRows rows = raggedRows();
    struct Case {
        const char *name;
        Cells toggles;
        Cells expected;
    };
    // Each case starts from the rectangle (0,0)-(1,1).
    const std::vector<Case> cases = {
        {"added before and after", {{2, 0}, {0, 2}}, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {2, 0}}},
        {"taken out of the rectangle", {{1, 0}}, {{0, 0}, {0, 1}, {1, 1}}},
        {"taken out and back", {{1, 0}, {1, 0}}, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {"added and taken out", {{1, 3}, {1, 3}}, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {"all taken out", {{0, 0}, {0, 1}, {1, 0}, {1, 1}}, {}},
    };
    for (const Case &c : cases) {
        CellSelection selection;
        selection.addRectangle(rows, {0, 0}, {1, 1});
        // Toggling the same cell twice must restore the earlier state, both for a cell of the
        // rectangle and for one outside it.
        for (const CellCoordinate &cell : c.toggles)
            selection.toggle(rows, cell);
        EXPECT_EQ(selection.toList(), c.expected) << c.name;
        EXPECT_EQ(selection.count(), c.expected.size()) << c.name;
        EXPECT_EQ(selection.isEmpty(), c.expected.isEmpty()) << c.name;
        for (const CellCoordinate &cell : c.expected)
            EXPECT_TRUE(selection.contains(cell)) << c.name;
    }
}

TEST(CellSelection, NewRectangleTakesBackCellsTakenOut)
{
    const ResultRows rows = raggedRows();
    CellSelection selection;
    selection.addRectangle(rows, {0, 0}, {1, 1});
    selection.toggle(rows, {0, 1});
    selection.toggle(rows, {2, 0});
    // Covers columns 0 and 1 of rows 0 to 2. It brings back (0,1), does not count (2,0) twice, and
    // leaves out (2,1), which does not exist.
    selection.addRectangle(rows, {0, 1}, {2, 0});
    EXPECT_EQ(selection.toList(), (Cells{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}}));
    EXPECT_EQ(selection.count(), 5);
    selection.clear();
    EXPECT_TRUE(selection.isEmpty());
    EXPECT_EQ(selection.begin(), selection.end());
}

TEST(CellSelection, RectangleOverManyRowsCountsWithoutListingCells)
{
    ResultRows rows;
    for (int row = 0; row < 20'000; ++row)
        rows.appendRow({"x", "y"});
    CellSelection selection;
    selection.addRectangle(rows, {0, 0}, {19'999, 1});
    selection.toggle(rows, {10'000, 1});
    // 20,000 rows of two cells are 40,000, less the one taken out.
    EXPECT_EQ(selection.count(), 39'999);
    EXPECT_TRUE(selection.contains({19'999, 1}));
    EXPECT_FALSE(selection.contains({10'000, 1}));
    auto cell = selection.begin();
    // With two cells a row, 20,000 steps end on (10000,0). The next step has to pass over the
    // removed (10000,1) and go on to the following row.
    std::advance(cell, 20'000);  // past rows 0 to 9,999
    EXPECT_EQ(*cell, (CellCoordinate{10'000, 0}));
    EXPECT_EQ(*++cell, (CellCoordinate{10'001, 0}));
}
