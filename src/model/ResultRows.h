#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUtf8StringView>

#include <initializer_list>
#include <memory>

// The text SQL NULL reads as.
inline QString nullCellText()
{
    return QStringLiteral("NULL");
}

// The rows of a result or table page: cell texts as UTF-8, stored compactly
// (the text plus four bytes and a bit a cell), not as a QString per cell. SQL
// NULL reads as the text "NULL", as everywhere else, and carries a null flag
// that tells it from a text that reads "NULL": whatever writes a value out
// (an export, a copy, a row's identity) asks isNull. A cell of a binary
// column may hold bytes that are not UTF-8.
//
// Filled row by row (beginRow, then appendCell for each cell) on the thread
// that reads the server, then handed over by move. Each byte is written once:
// cells are copied straight into large blocks, growing in big steps, and
// nothing already stored is ever moved. The blocks of a large result are
// mapped from the kernel, so freeing the result gives its memory back to the
// system.
//
// A copy shares the stored rows and costs a pointer. Editing a row (setCell,
// replaceRow) puts the whole new row in a small overlay of edited rows that
// only this copy sees; the shared rows are never written again. Appending to
// or truncating a copy that shares its rows, or one with edits, first makes it
// a storage of its own (a full copy: rare, and never on the fetch path).
//
// Invariants:
// - Stored cell k ends cellEnd(k) bytes into the block it lies in and starts
//   where cell k - 1 ends, or at the block's start when it is the block's
//   first cell. A cell never spans two blocks, and blocks are filled in cell
//   order, so each block records the index of its first cell.
// - Row r's cells are stored cells firstCell(r) .. firstCell(r + 1) - 1. When
//   every row has the same number of cells n (any fetched result), firstCell(r)
//   is r * n and nothing is kept per row.
// - Stored cell k is SQL NULL when bit k of the null bits is set; the bits
//   end at the last null cell.
// - An edited row is read from the overlay alone; its stored cells stay as
//   they were for the copies that share them.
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
    // Whether the cell is SQL NULL; false for a column beyond the row's cells.
    bool isNull(qsizetype row, qsizetype column) const;
    // isNull of each of the row's cells.
    QList<bool> nullFlags(qsizetype row) const;
    // Same number of cells and the same texts.
    bool rowEquals(qsizetype row, const QStringList &cells) const;

    // Starts a new, empty row; appendCell adds the row's cells in order, a
    // text as it is, and appendNull an SQL NULL.
    void beginRow();
    void appendCell(QByteArrayView utf8);
    void appendNull();
    // Row `row` of from, null flags included.
    void appendRow(const ResultRows &from, qsizetype row);

    // The texts below come from the program's own text form (an editor, a
    // list of texts), where a cell of exactly "NULL" stands for SQL NULL.
    void appendRow(const QStringList &cells);
    void setCell(qsizetype row, qsizetype column, const QString &text);
    // The row may get another number of cells.
    void replaceRow(qsizetype row, const QStringList &cells);
    // Keeps the first count rows.
    void truncate(qsizetype count);
    // Gives the unused room at the end of the storage back to the system once
    // the last row is in. Nothing is copied.
    void squeeze();

    // Bytes held, capacity included: what the rows cost in memory.
    qsizetype allocatedBytes() const;

    // True while both read the same stored rows and the same edits: every
    // edit gives a result an identity of its own, so a view holding a copy can
    // tell that the rows it shows were replaced or changed.
    bool sharesStorageWith(const ResultRows &other) const;

private:
    struct Storage;
    struct Overlay;
    struct EditedRow;
    const EditedRow *editedRow(qsizetype row) const;
    Storage &storageForAppend();
    Overlay &overlayForEdit();
    void putEditedRow(qsizetype row, EditedRow edited);
    // Makes the first keptRows rows, edits applied, a storage of this object's own.
    void keepOwnCopy(qsizetype keptRows);

    std::shared_ptr<Storage> m_storage;
    std::shared_ptr<Overlay> m_overlay;  // null while no row was edited
};
