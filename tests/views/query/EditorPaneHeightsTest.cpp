/*
 * Checks how the editor pane's height follows from a stored height, the available height and a
 * drag, using plain numbers and no widgets. The limits come from functions called on the class,
 * while an EditorPaneHeights object carries the state between calls: appear, then dragChanged,
 * dragEnded and storedHeightChanged.
 */
#include "views/query/EditorPaneHeights.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Infinity falls back to 210 as NaN does; it is not cut to 320 like the finite 10000.
TEST(EditorPaneHeights, StartingHeightHoldsTheStoredValueTo210Through320)
{
    const struct {
        double stored;
        double starting;
    } cases[] = {
        {150, 210}, {400, 320}, {260, 260}, {-5, 210}, {10000, 320},
        {std::numeric_limits<double>::quiet_NaN(), 210}, {std::numeric_limits<double>::infinity(), 210},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(EditorPaneHeights::startingHeight(c.stored), c.starting);
    }
}

// In these rows the maximum is 35% of the available height but at least 210: 1000 gives 350, while
// 400 would give 140 and so gets 210. The results get what is left less 8, but at least 120: 1000
// - 350 - 8 = 642, and 300 - 210 - 8 = 82 is raised to 120.
TEST(EditorPaneHeights, BoundsFollowTheAvailableHeight)
{
    const struct {
        double available;
        double maximum;
        double resultsMinimum;
        double editor;
    } cases[] = {
        {1000, 350, 642, 210},
        {400, 210, 182, 210},
        {300, 210, 120, 210},  // the column then needs more than it has
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.available);
        EXPECT_DOUBLE_EQ(EditorPaneHeights::maximumHeight(210, c.available), c.maximum);
        EXPECT_DOUBLE_EQ(EditorPaneHeights::resultsMinimumHeight(210, c.available), c.resultsMinimum);
        EditorPaneHeights heights;
        heights.appear(210, c.available);
        EXPECT_DOUBLE_EQ(heights.editorHeight(210, c.available), c.editor);
    }
}

TEST(EditorPaneHeights, DragsStayWithinTheBounds)
{
    const struct {
        double available;
        double translation;
        double editor;
    } cases[] = {
        {1000, -500, 120}, {1000, 500, 350}, {1000, 60, 270}, {400, -200, 120}, {400, 200, 210},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.available << " " << c.translation);
        EditorPaneHeights heights;
        heights.appear(210, c.available);
        // A translation counts from the start of the drag, not from the last call: 30 and then 60
        // ends at 270, not at 300.
        heights.dragChanged(c.translation / 2, 210, c.available);
        heights.dragChanged(c.translation, 210, c.available);
        EXPECT_TRUE(heights.isDragging());
        EXPECT_DOUBLE_EQ(heights.editorHeight(210, c.available), c.editor);
    }
}

TEST(EditorPaneHeights, ReleasingStoresTheHeightAndTheEditorSettlesAtTheStartingHeight)
{
    const struct {
        double available;
        double release;
        double stored;
        double settled;
    } cases[] = {
        {1000, 300, 300, 300},
        {1000, 150, 150, 210},
        {1500, 500, 500, 320},  // maximum 525
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.release);
        EditorPaneHeights heights;
        heights.appear(210, c.available);
        heights.dragChanged(c.release - 210, 210, c.available);
        // The stored height does not move the editor while dragging.
        heights.storedHeightChanged(260, c.available);
        EXPECT_DOUBLE_EQ(heights.editorHeight(210, c.available), c.release);
        const double stored = heights.dragEnded(210, c.available);
        EXPECT_FALSE(heights.isDragging());
        EXPECT_DOUBLE_EQ(stored, c.stored);
        EXPECT_DOUBLE_EQ(heights.editorHeight(210, c.available), c.release);
        // The released height holds until the stored height is reported back; only then does 150
        // settle at 210 and 500 at 320.
        heights.storedHeightChanged(stored, c.available);
        EXPECT_DOUBLE_EQ(heights.editorHeight(stored, c.available), c.settled);
    }
}

TEST(EditorPaneHeights, AResizeAfterADragReturnsToTheStartingHeight)
{
    EditorPaneHeights heights;
    heights.appear(210, 1000);
    heights.dragChanged(100, 210, 1000);
    heights.dragEnded(210, 1000);
    // The drag left 310, which still fits under 35% of 900 (315), so the return to 210 comes from
    // the resize dropping the dragged height and not from the limit.
    heights.availableHeightChanged(210, 900);
    EXPECT_DOUBLE_EQ(heights.editorHeight(210, 900), 210);
}

}
