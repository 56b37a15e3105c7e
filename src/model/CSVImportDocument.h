#pragma once

#include "model/ResultRows.h"

#include <QByteArrayView>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUtf8StringView>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <span>

// A delimited text file, parsed: every row in file order (the header row
// included), the delimiter chosen among comma, semicolon, tab and vertical bar,
// and the width of the widest row.
//
// Characters are user-perceived characters: CR LF is one line break, and a
// quote or delimiter fused with a combining mark (or preceded by a Prepend
// character) is ordinary text.
//
// The loader reads the file in chunks and stores the fields as UTF-8 in one
// compact buffer (the text plus four bytes a field). Rows are padded
// virtually: a field beyond a row's own count reads as empty, and
// sourceColumnCount keeps the count the file gave.
//
// A document loaded from a file counts every row but keeps only the first
// ones, enough to preview and map the columns: a file of any size costs
// little memory. The import reads the file again, piece by piece
// (readPieces). A document made from bytes or rows keeps every row.
//
// Errors: AppError code 101 when the bytes are no text in any encoding tried;
// FileReadError when the file cannot be read.
class CSVImportDocument {
public:
    CSVImportDocument() = default;  // no rows, comma

    // Reads a regular file, keeping its first rows. Meant for a background
    // thread; checks cancel once per chunk and gives nothing when it was set.
    static std::optional<CSVImportDocument> load(const QString &path, const std::atomic_bool *cancel = nullptr);
    // The same reading over bytes held in memory, handed over chunkSize bytes at a time.
    static CSVImportDocument fromBytes(QByteArrayView bytes, qsizetype chunkSize = 1 << 20);

    // The plain reference the loader must agree with: each candidate's full
    // parse of the decoded text, the best consistency, then the best score,
    // make.
    static CSVImportDocument parse(const QString &text);
    // The rows with a non-blank field that have the most common field count
    // of two or more; 0 when no row has two fields.
    static qint64 fieldCountConsistency(const QList<QStringList> &rows);
    // 1000 × rows + 100 × rows with a non-blank field + width of the widest row.
    static qint64 delimiterScore(const QList<QStringList> &rows);
    static CSVImportDocument make(const QList<QStringList> &rows, QChar delimiter);

    // Every row of the file; the fields of only the first keptRowCount().
    qsizetype rowCount() const { return m_rowCount; }
    qsizetype keptRowCount() const { return m_rows.rowCount(); }
    bool keepsEveryRow() const { return keptRowCount() == rowCount(); }
    qsizetype columnCount() const { return m_columnCount; }
    QChar delimiter() const { return m_delimiter; }
    // Of a kept row.
    qsizetype sourceColumnCount(qsizetype row) const { return m_rows.cellCount(row); }
    QList<qsizetype> sourceColumnCounts() const;

    // A field of a kept row; empty beyond the row's own fields.
    QUtf8StringView fieldView(qsizetype row, qsizetype column) const { return m_rows.cellView(row, column); }
    QString field(qsizetype row, qsizetype column) const { return m_rows.cell(row, column); }
    // A row padded to columnCount fields.
    QStringList row(qsizetype row) const;
    // Every kept row, padded: a full copy, for small documents and checks.
    QList<QStringList> rawRows() const;

    // The indexes of the kept rows to import: not the header row in header
    // mode, and no row whose fields are all blank.
    std::span<const qsizetype> dataRows(bool firstRowIsHeader) const;
    // How many rows of the whole file are to import.
    qsizetype dataRowCount(bool firstRowIsHeader) const;
    // One name per column: the header row's trimmed cells in header mode,
    // "Column N" otherwise and for blank header cells.
    QStringList columnNames(bool firstRowIsHeader) const;
    // 0-based columns whose first-row cell is blank.
    QList<qsizetype> blankHeaderIndexes() const;
    // 1-based numbers of the first rows (six at most) whose own field count
    // differs from columnCount; the header row is never one in header mode.
    QList<qsizetype> raggedRowNumbers(bool firstRowIsHeader) const;
    // "Comma", "Semicolon", "Tab", "Pipe", or the delimiter itself.
    QString delimiterName() const;

    // Hands onPiece the rows to import of the whole file, in file order,
    // rowsPerPiece at a time (the last piece may hold fewer): each piece a
    // document of those rows alone, so that its dataRows(false) are all its
    // rows. A loaded document reads its file again, holding about one piece
    // at a time; onPiece returns false to stop the reading. Throws
    // FileReadError when the file cannot be read or no longer holds what
    // was loaded from it.
    using PieceHandler = std::function<bool(CSVImportDocument piece)>;
    void readPieces(bool firstRowIsHeader, qsizetype rowsPerPiece, const PieceHandler &onPiece) const;

    friend bool operator==(const CSVImportDocument &, const CSVImportDocument &);

private:
    friend class CSVDocumentBuilder;
    struct SourceFile;

    void cutPieces(bool firstRowIsHeader, qsizetype rowsPerPiece, const PieceHandler &onPiece) const;

    ResultRows m_rows;
    qsizetype m_rowCount = 0;
    qsizetype m_columnCount = 0;
    QChar m_delimiter = u',';
    QList<qsizetype> m_nonBlankRows;  // every kept row with a non-blank field, ascending
    qsizetype m_nonBlankCount = 0;  // of the whole file
    QList<qsizetype> m_firstRaggedRows;  // 0-based, seven at most
    std::shared_ptr<const SourceFile> m_source;  // the file a loaded document reads again
};

// The rows of text split at the delimiter, quotes honoured; never trimmed.
// A quote opens a quoted field only as a field's first character: at a
// row's start or right after the delimiter; any other quote is text. With
// quotedFields, also the quoted fields that end where their field does (at
// the delimiter, a row's end or the text's), as a file quoted for that
// delimiter has them.
QList<QStringList> parseCSVRows(const QString &text, QChar delimiter, qint64 *quotedFields = nullptr);

// Trimming as the CSV import does it: whitespace (Z*) and U+0009..U+000D, U+0085.
bool isCSVWhitespace(char32_t codePoint);
QString trimmedCSVText(QStringView text);
bool isBlankCSVText(QStringView text);
