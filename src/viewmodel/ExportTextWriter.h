#pragma once

#include "model/ResultRows.h"
#include "model/RowIndexSet.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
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

    // Whether a cell is SQL NULL, for a source that can tell it from a text
    // that reads "NULL"; without one, a cell of exactly "NULL" is NULL. Only
    // formats that write NULL apart from text ask.
    using NullTest = std::function<bool(qsizetype row, qsizetype column)>;
    void setNullTest(NullTest test) { m_nullTest = std::move(test); }

    QByteArray &output() { return m_output; }
    QByteArray takeOutput() { return std::exchange(m_output, QByteArray()); }

protected:
    bool isNull(const ResultRows &rows, qsizetype row, qsizetype column) const
    {
        return m_nullTest ? m_nullTest(row, column) : rows.cellBytes(row, column) == "NULL";
    }

    QByteArray m_output;

private:
    NullTest m_nullTest;
};
