/*
 * Puts cells or rows on the clipboard as plain text, CSV, JSON or INSERT statements, and reports
 * the number copied in the status line. An optional set of row indexes narrows a copy; without it
 * all rows are taken. The three export formats end in putCopiedText, which writes the clipboard
 * and picks the wording. Copies from a table go through copyTableRows, which first waits for the
 * binary values or the finished INSERT text.
 */
#include "viewmodel/AppViewModel.h"

#include "model/NameValueLines.h"
#include "model/StrictUtf8.h"
#include "viewmodel/ExportErrors.h"
#include "viewmodel/JSONExportWriter.h"
#include "viewmodel/TextPasteboard.h"

namespace {

// "Copied row as CSV" for one, "Copied 3 rows as CSV" for any other count.
QString copiedStatus(qint64 count, const QString &one, const QString &noun, const QString &suffix = QString())
{
    if (count == 1)
        return one;
    return QStringLiteral("Copied ") + QString::number(count) + u' ' + noun + suffix;
}

}

void AppViewModel::copyCells(const QStringList &values)
{
    // With nothing to copy, the clipboard and the status keep what they had.
    if (values.isEmpty())
        return;
    TextPasteboard::write(values.join(u'\n'));
    setStatusMessage(copiedStatus(values.size(), QStringLiteral("Copied cell"), QStringLiteral("cells")));
}

// The caller has already joined the cells into `text`; `count` only words the status, and a count
// below 1 copies nothing.
void AppViewModel::copyCellText(const QString &text, qint64 count)
{
    if (count < 1)
        return;
    TextPasteboard::write(text);
    setStatusMessage(copiedStatus(count, QStringLiteral("Copied cell"), QStringLiteral("cells")));
}

// Writes each row as a block of name and value lines, with an empty line between blocks.
void AppViewModel::copyRows(const QStringList &columns, const ResultRows &rows, const std::optional<RowIndexSet> &only)
{
    QStringList blocks;
    const auto addBlock = [&](qsizetype row) {
        blocks.append(joinedNameValueLines(columns, rows.row(row)).join(u'\n'));
    };
    if (only) {
        for (const qint64 row : *only) {
            // Stopping here rather than skipping relies on the set running in ascending order:
            // after the first index past the end, the rest are past it too. With 3 rows and the
            // set 1, 4, 7, only row 1 is copied.
            if (row >= rows.rowCount())
                break;
            addBlock(row);
        }
    } else {
        for (qsizetype row = 0; row < rows.rowCount(); ++row)
            addBlock(row);
    }
    TextPasteboard::write(blocks.join(QStringLiteral("\n\n")));
    // Counts the blocks made, not the indexes asked for, so indexes beyond the last row do not
    // inflate the number.
    setStatusMessage(copiedStatus(blocks.size(), QStringLiteral("Copied row"), QStringLiteral("rows")));
}

void AppViewModel::copyRowsAsCSV(const QStringList &columns, const ResultRows &rows,
                                 const std::optional<RowIndexSet> &only, const QList<CellBytes> &bytes)
{
    const QString text = exportText(columns, rows, QueryExportFormat::csv, std::nullopt, only, bytes);
    putCopiedText(QueryExportFormat::csv, text, ExportTextWriter::rowsTaken(rows, only));
}

void AppViewModel::copyRowsAsJSON(const QStringList &columns, const ResultRows &rows,
                                  const std::optional<RowIndexSet> &only, const QList<CellBytes> &bytes)
{
    // Counted first because the shape depends on it: one row becomes a bare object, any other
    // count, zero included, an array.
    const qint64 count = ExportTextWriter::rowsTaken(rows, only);
    JSONExportWriter writer(count == 1 ? JSONExportWriter::Shape::singleObject : JSONExportWriter::Shape::array);
    writer.setByteColumns(bytes);
    writer.refuseRoundedValues(columns, rows);
    writer.begin(columns);
    writer.writeRows(rows, only);
    writer.finish();
    // Text that does not decode as UTF-8 is not copied: the clipboard keeps its content and the
    // status tells of the failure.
    const std::optional<QString> text = decodedUtf8(writer.output());
    if (!text) {
        setStatusMessage(QStringLiteral("Unable to copy rows as JSON"));
        return;
    }
    putCopiedText(QueryExportFormat::json, *text, count);
}

// Columns, rows and selection are taken by value, as the coroutine suspends before it uses them
// for the text.
QCoro::Task<> AppViewModel::copyRowsAsInsertStatements(QStringList columns, ResultRows rows,
                                                       std::optional<SidebarItem> target,
                                                       std::optional<RowIndexSet> only, QList<CellBytes> bytes)
{
    // An empty target must not get past this check, since it is dereferenced below without a test.
    checkExportTarget(QueryExportFormat::insertStatements, target, columns);
    QPointer<AppViewModel> self(this);
    // The target's column types decide how values are written.
    // GCC 12: named before co_await
    QCoro::Task<> ensuring = ensureQueryEditableStructure(*target);
    co_await std::move(ensuring);
    if (!self)
        co_return;
    // Built only after the wait above, when the target's column types are available to it.
    const QString text = exportText(columns, rows, QueryExportFormat::insertStatements, target, only, bytes);
    putCopiedText(QueryExportFormat::insertStatements, text, ExportTextWriter::rowsTaken(rows, only));
}

// Copies rows of a table rather than of a query result. INSERT statements are produced as finished
// text by tableRowsExportText; CSV and JSON first get their binary columns read, then join the
// ordinary copy methods.
QCoro::Task<> AppViewModel::copyTableRows(QueryExportFormat format, QStringList columns, ResultRows rows,
                                          SidebarItem table, std::optional<RowIndexSet> only)
{
    QPointer<AppViewModel> self(this);
    if (format == QueryExportFormat::insertStatements) {
        // Taken before `rows` and `only` are moved into the call below, after which neither may be
        // counted.
        const qint64 count = ExportTextWriter::rowsTaken(rows, only);
        QCoro::Task<QString> writing =
            tableRowsExportText(std::move(columns), std::move(rows), format, table, std::move(only));
        const QString text = co_await std::move(writing);
        putCopiedText(format, text, count);
        co_return;
    }
    QCoro::Task<RowsWithBytes> reading = readBinaryBytes(std::move(columns), std::move(rows), std::move(only), table);
    const RowsWithBytes read = co_await std::move(reading);
    if (!self)
        co_return;
    // The selection was handed to readBinaryBytes, so nullopt is passed from here on. Its indexes
    // refer to the original rows: applied again to a result of two rows, a selection of 2 and 5
    // would match nothing.
    if (format == QueryExportFormat::csv)
        copyRowsAsCSV(read.columns, read.rows, std::nullopt, read.bytes);
    else
        copyRowsAsJSON(read.columns, read.rows, std::nullopt, read.bytes);
}

// Shared last step of the export formats; `rows` only words the status, so it must be the number
// of rows that went into `text`.
void AppViewModel::putCopiedText(QueryExportFormat format, const QString &text, qint64 rows)
{
    TextPasteboard::write(text);
    switch (format) {
    case QueryExportFormat::csv:
        setStatusMessage(copiedStatus(rows, QStringLiteral("Copied row as CSV"), QStringLiteral("rows"),
                                      QStringLiteral(" as CSV")));
        break;
    case QueryExportFormat::json:
        setStatusMessage(copiedStatus(rows, QStringLiteral("Copied row as JSON"), QStringLiteral("rows"),
                                      QStringLiteral(" as JSON")));
        break;
    case QueryExportFormat::insertStatements:
        setStatusMessage(copiedStatus(rows, QStringLiteral("Copied INSERT statement"),
                                      QStringLiteral("INSERT statements")));
        break;
    }
}
