#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <QUtf8StringView>

#include <initializer_list>
#include <vector>

// The rows of a result or table page: cell texts as UTF-8 in a few large
// buffers (chunks) with offsets, so that a million rows of eight columns take
// the bytes of their text plus 48 bytes a row, not a QString per cell. SQL
// NULL is the text "NULL", as everywhere else.
//
// Filled row by row (beginRow, then appendCell for each cell) on the thread
// that reads the server, then handed over by move. Growing never copies the
// rows already stored. Copies share the storage until one of them changes
// (implicit sharing, down to each chunk), so a copy is cheap and independent.
//
// Invariants:
// - The cells of row r are entries rows[r].firstCell .. rows[r+1].firstCell - 1
//   of cellEnds (the last row's run to the end of cellEnds), in row order.
// - cellEnds[k] is where cell k ends, counted in bytes from its row's start;
//   cell c of a row spans [c == 0 ? 0 : end(c - 1), end(c)). A row stays below
//   4 GiB (the server's packets are at most 1 GiB).
// - A row's bytes lie together in one chunk, at rows[r].chunk and .offset.
//   Only the last chunk is ever appended to. Changing a row writes it anew at
//   the end and leaves the old bytes unused until a compaction drops them.
class ResultRows {
public:
    ResultRows();
    ResultRows(std::initializer_list<QStringList> rows);
    ResultRows(const ResultRows &);
    ResultRows(ResultRows &&) noexcept;
    ResultRows &operator=(const ResultRows &);
    ResultRows &operator=(ResultRows &&) noexcept;
    ~ResultRows();

    qsizetype rowCount() const;
    bool isEmpty() const { return rowCount() == 0; }
    qsizetype cellCount(qsizetype row) const;

    // A cell's bytes, valid until this object changes; an empty view for a
    // column beyond the row's cells.
    QByteArrayView cellBytes(qsizetype row, qsizetype column) const;
    QUtf8StringView cellView(qsizetype row, qsizetype column) const;
    QString cell(qsizetype row, qsizetype column) const;
    QStringList row(qsizetype row) const;
    // Same number of cells and the same texts.
    bool rowEquals(qsizetype row, const QStringList &cells) const;

    // Room for the offsets of rows and cells, when the caller knows their number.
    void reserve(qsizetype rows, qsizetype cells);
    // Starts a new, empty row; appendCell adds the row's cells in order.
    void beginRow();
    void appendCell(QByteArrayView utf8);
    void appendRow(const QStringList &cells);

    void setCell(qsizetype row, qsizetype column, const QString &text);
    // The row may get another number of cells.
    void replaceRow(qsizetype row, const QStringList &cells);
    // Keeps the first count rows.
    void truncate(qsizetype count);
    // Gives spare capacity back once the last row is in.
    void squeeze();

    // True while both are copies of one stored result that neither changed since.
    bool sharesStorageWith(const ResultRows &other) const { return d == other.d; }

    // Bytes held, capacity included: what the rows cost in memory.
    qsizetype allocatedBytes() const;

private:
    struct Data;
    Data &mutableData();
    void rewriteRow(qsizetype row, const QList<QByteArray> &cells);
    void compactIfWasteful();
    void compact();

    QSharedDataPointer<Data> d;
};
