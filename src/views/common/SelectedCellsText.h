#pragma once

#include "grid/CellSelection.h"

#include <QString>

#include <functional>
#include <optional>

// The grid's selected cells as one block of text, the way a spreadsheet
// pastes it: one line for each row from the topmost selected row to the
// lowest, each holding the columns from the leftmost selected column to the
// rightmost joined by tabs, a cell that is not selected left empty.
struct SelectedCellsText {
    QString text;
    // How many selected cells the block holds.
    qint64 count = 0;

    // cellAt gives the raw text of a cell, or none for a position that holds
    // no cell (such cells are skipped); none when no selected cell remains.
    static std::optional<SelectedCellsText> of(const CellSelection &cells,
                                               const std::function<std::optional<QString>(qint64 row, qint64 column)> &cellAt);
};
