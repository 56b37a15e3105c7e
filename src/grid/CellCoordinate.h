#pragma once

#include <QHashFunctions>
#include <QtGlobal>

#include <compare>

// One cell of the grid: a row of the shown rows and a data column, both
// 0-based positions. Ordered as cells are copied: by row, then by column.
struct CellCoordinate {
    qint64 row = 0;
    qint64 col = 0;

    auto operator<=>(const CellCoordinate &) const = default;
};

inline size_t qHash(const CellCoordinate &cell, size_t seed = 0) noexcept
{
    return qHashMulti(seed, cell.row, cell.col);
}
