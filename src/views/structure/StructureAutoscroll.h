#pragma once

#include <optional>

// When a column drag hovers a row near the top or the bottom of the grid's
// visible area, the grid scrolls one row at a time, so rows out of sight
// can be reached.
namespace StructureAutoscroll {

// Depth of the top and bottom bands that scroll, and the pause between
// two passes.
constexpr int edgeBand = 54;
constexpr int stepIntervalMs = 120;

// The hovered row: its index and its top and bottom edges in the viewport's
// coordinates.
struct RowFrame {
    int index = 0;
    int top = 0;
    int bottom = 0;
};

enum class Step { up, down, none, stop };

// One pass: stop without a laid-out hovered row; up while a row above it
// exists and its top is inside the top band; else down while a row below it
// exists and its bottom is inside the bottom band; else nothing. Both tests
// are strict, and the top band wins.
Step step(const std::optional<RowFrame> &hovered, int viewportHeight, int rowCount);

}
