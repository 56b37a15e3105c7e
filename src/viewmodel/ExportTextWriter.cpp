#include "viewmodel/ExportTextWriter.h"

#include <algorithm>

qint64 ExportTextWriter::writeRows(const ResultRows &rows, const std::optional<RowIndexSet> &only)
{
    const qsizetype count = rows.rowCount();
    if (!only) {
        for (qsizetype row = 0; row < count; ++row)
            writeRow(rows, row);
        return count;
    }
    qint64 written = 0;
    for (const RowIndexSet::Range &range : only->ranges()) {
        for (qint64 row = range.first; row <= range.last && row < count; ++row) {
            writeRow(rows, row);
            ++written;
        }
    }
    return written;
}

qint64 ExportTextWriter::rowsTaken(const ResultRows &rows, const std::optional<RowIndexSet> &only)
{
    const qint64 count = rows.rowCount();
    if (!only)
        return count;
    qint64 taken = 0;
    for (const RowIndexSet::Range &range : only->ranges()) {
        if (range.first < count)
            taken += std::min(range.last, count - 1) - range.first + 1;
    }
    return taken;
}
