#pragma once

#include "model/ResultRows.h"

#include <QString>

#include <optional>

// Cells by position for decoders that give a cell the row lacks a fixed
// default instead of failing.
namespace RowCells {

inline std::optional<QString> optional(const ResultRows &rows, qsizetype row, qsizetype column)
{
    if (column < rows.cellCount(row))
        return rows.cell(row, column);
    return std::nullopt;
}

inline QString orDefault(const ResultRows &rows, qsizetype row, qsizetype column, const QString &fallback = {})
{
    return column < rows.cellCount(row) ? rows.cell(row, column) : fallback;
}

}
