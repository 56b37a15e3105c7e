#pragma once

#include "model/ResultRows.h"
#include "model/RowIndexSet.h"
#include "viewmodel/CellBytes.h"

#include <QByteArray>
#include <QStringList>

#include <optional>
#include <utility>

// Writes one export text piece by piece: begin with the columns, then one row
// at a time, then finish. The text accrues as UTF-8 in output(); a caller
// that streams to a file takes it after each batch, so the text of a whole
// table is never held at once, and the pieces joined are exactly the text
// the same rows give in one go.
class ExportTextWriter {
public:
    virtual ~ExportTextWriter() = default;

    // Fails (AppError) when the format cannot write these columns.
    virtual void begin(const QStringList &columns) = 0;
    // Row `row` of rows, all its cells or only those under the columns, as the
    // format says.
    virtual void writeRow(const ResultRows &rows, qsizetype row) = 0;
    virtual void finish() = 0;

    // Every row of rows, or the rows of `only` that rows holds, in ascending
    // order; gives how many it wrote.
    qint64 writeRows(const ResultRows &rows, const std::optional<RowIndexSet> &only);
    // How many rows writeRows would write.
    static qint64 rowsTaken(const ResultRows &rows, const std::optional<RowIndexSet> &only);

    using Bytes = CellBytes;
    // Per column position; columns beyond the list hold text. Set before begin.
    void setByteColumns(QList<Bytes> columns) { m_byteColumns = std::move(columns); }

    // Fails (roundedFloat) when a column holds rounded FLOAT values and
    // any row of rows has one: none of them is written as data.
    void refuseRoundedValues(const QStringList &columns, const ResultRows &rows) const;

    QByteArray &output() { return m_output; }
    QByteArray takeOutput() { return std::exchange(m_output, QByteArray()); }

protected:
    Bytes bytesOf(qsizetype column) const
    {
        return column < m_byteColumns.size() ? m_byteColumns[column] : Bytes::none;
    }
    // The binary value of a cell of a byte column as upper-case hexadecimal.
    // Fails (binaryBytesUnreadable) for a HEX() cell that is not one: a
    // placeholder must never be written as the value.
    static void appendHex(QByteArray &out, QByteArrayView cell, Bytes form);
    // Whether a value of this column is written by its bytes.
    bool writesBytes(qsizetype column) const { return bytesOf(column) == Bytes::raw || bytesOf(column) == Bytes::hex; }

    QByteArray m_output;

private:
    QList<Bytes> m_byteColumns;
};
