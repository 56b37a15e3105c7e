/*
 * Holds what the export formats share: choosing the rows, writing binary cells as hexadecimal and
 * refusing rounded FLOAT values. writeRows passes the chosen rows to the format's writeRow, and
 * rowsTaken counts the same choice without writing, so both must clip ranges alike.
 */
#include "viewmodel/ExportTextWriter.h"

#include "viewmodel/ExportErrors.h"

#include <algorithm>

namespace {

bool isHexDigits(QByteArrayView text)
{
    // Two digits make a byte, so an odd length can't be HEX() output. Empty text passes, as an
    // empty binary value does.
    if (text.size() % 2 != 0)
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    });
}

}

void ExportTextWriter::appendHex(QByteArray &out, QByteArrayView cell, Bytes form)
{
    if (form == Bytes::raw) {
        out += cell.toByteArray().toHex().toUpper();
        return;
    }
    if (!isHexDigits(cell))
        throw ExportErrors::binaryBytesUnreadable();
    out += cell.toByteArray().toUpper();
}

void ExportTextWriter::refuseRoundedValues(const QStringList &columns, const ResultRows &rows) const
{
    for (qsizetype column = 0; column < m_byteColumns.size(); ++column) {
        if (m_byteColumns[column] != Bytes::rounded)
            continue;
        for (qsizetype row = 0; row < rows.rowCount(); ++row) {
            // NULLs and missing cells hold no rounded number, so a column of NULLs alone is let
            // through.
            if (column < rows.cellCount(row) && !rows.isNull(row, column))
                throw ExportErrors::roundedFloat(columns.value(column));
        }
    }
}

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
        // Ranges include their last row and may reach past the rows held: with 10 rows, 8 to 12
        // counts min(12, 9) - 8 + 1 = 2.
        if (range.first < count)
            taken += std::min(range.last, count - 1) - range.first + 1;
    }
    return taken;
}
