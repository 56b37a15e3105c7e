#pragma once

#include "viewmodel/AppViewModel.h"

#include <memory>
#include <vector>

// The rows of one SELECT of the view model's own (a table page, an export
// batch) and whether the server had more: the rows beyond those asked for
// are counted, not kept.
struct AppViewModel::FetchedPage {
    RowCollector rows;
    qint64 fetched = 0;
    // Per kept cell, row by row: whether it is SQL NULL, which the text
    // "NULL" cannot tell from a text that reads NULL.
    std::vector<bool> nullCells;

    bool isNull(qsizetype row, qsizetype column) const
    {
        return nullCells[size_t(row * rows.columnNames.size() + column)];
    }
};

// A SELECT on its way and the rows it has brought so far.
struct AppViewModel::RunningFetch {
    QFuture<void> ran;
    std::shared_ptr<FetchedPage> page;
};
