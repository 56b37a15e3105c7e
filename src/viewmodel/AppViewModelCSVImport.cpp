#include "viewmodel/AppViewModel.h"

#include "model/AppError.h"
#include "model/StrictUtf8.h"
#include "service/SchemaSQL.h"
#include "viewmodel/AwaitFuture.h"
#include "viewmodel/CSVColumnMapping.h"
#include "viewmodel/CSVImportReader.h"
#include "viewmodel/CSVImportStatement.h"
#include "viewmodel/ErrorDescription.h"
#include "viewmodel/StatementFailure.h"
#include "viewmodel/WriteBuiltAhead.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <deque>
#include <memory>

namespace {

constexpr qsizetype keptWarningSamples = 3;
// MySQL 8.0.20+ marks VALUES() in ON DUPLICATE KEY UPDATE as deprecated: a
// note about our statement, not about the values.
constexpr unsigned deprecatedSyntaxWarning = 1287;
// What INSERT IGNORE says of each row it skips for an existing key.
constexpr unsigned duplicateKeyWarning = 1062;

QString rowRange(qint64 first, qint64 last)
{
    return QString::number(first) + u'-' + QString::number(last);
}

bool isTransactionalEngine(const QString &engine)
{
    static const QStringList transactional{QStringLiteral("innodb"), QStringLiteral("xtradb"),
                                           QStringLiteral("rocksdb"), QStringLiteral("tokudb")};
    return transactional.contains(engine.toLower());
}

// Rows [start, end) of total failed: the server's text, what went in before
// and what became of the batch.
QString batchFailureText(const WriteResult &write, qint64 start, qint64 end, qint64 total,
                         const CSVImportResult &before, const QString &engine)
{
    const QString batch = rowRange(start + 1, end);
    QString text = QStringLiteral("Import failed near rows ") + batch + QStringLiteral(": ")
        + statementFailure(write).value_or(QString());
    if (!text.endsWith(u'.'))
        text += u'.';
    if (start == 0)
        text += QStringLiteral(" Nothing was imported before it");
    else
        text += QStringLiteral(" Rows ") + rowRange(1, start) + QStringLiteral(" were imported before it (")
            + before.summary() + u')';
    if (end < total)
        text += QStringLiteral("; nothing after row ") + QString::number(end) + QStringLiteral(" was sent.");
    else
        text += u'.';
    switch (write.failure) {
    case WriteResult::Failure::connectionLost:
        text += QStringLiteral(" The server may or may not have applied rows ") + batch
            + QStringLiteral("; they were not sent again.");
        break;
    case WriteResult::Failure::notSent:
        text += QStringLiteral(" Rows ") + batch + QStringLiteral(" were not sent.");
        break;
    case WriteResult::Failure::rejected:
    case WriteResult::Failure::none:
        if (isTransactionalEngine(engine))
            text += QStringLiteral(" None of rows ") + batch + QStringLiteral(" was kept.");
        else if (!engine.isEmpty())
            text += QStringLiteral(" Rows of ") + batch + QStringLiteral(" before the failing one may have been kept (")
                + engine + QStringLiteral(" does not undo a failed statement).");
        else
            text += QStringLiteral(" Rows of ") + batch + QStringLiteral(" before the failing one may have been kept.");
        break;
    }
    return text;
}

// The file could not be read on after row `imported`: what went in before.
QString readFailureText(QString reason, qint64 imported, const CSVImportResult &before)
{
    if (!reason.endsWith(u'.'))
        reason += u'.';
    if (imported == 0)
        return reason + QStringLiteral(" Nothing was imported.");
    return QStringLiteral("Import stopped after row ") + QString::number(imported) + QStringLiteral(": ") + reason
        + QStringLiteral(" Rows ") + rowRange(1, imported) + QStringLiteral(" were imported before it (")
        + before.summary() + QStringLiteral("); nothing after row ") + QString::number(imported)
        + QStringLiteral(" was sent.");
}

// Why the rows cannot go (CSVImportStatement::refusal), checked over the
// whole file, a piece at a time; none when all can.
std::optional<QString> refusalOfEveryRow(const CSVImportStatement &statement, const CSVImportDocument &document,
                                         bool header)
{
    constexpr qsizetype rowsPerPiece = 4096;
    std::optional<QString> refused;
    qint64 before = 0;
    document.readPieces(header, rowsPerPiece, [&](CSVImportDocument piece) {
        const std::span<const qsizetype> rows = piece.dataRows(false);
        refused = statement.refusal(piece, rows, before);
        before += qint64(rows.size());
        return !refused;
    });
    return refused;
}

// Adds one successful batch of m rows to the counts.
void countBatch(CSVImportResult &result, const WriteResult &write, qint64 m)
{
    const qint64 a = write.affectedRows;
    switch (result.duplicateHandling) {
    case CSVImportDuplicateHandling::abort:
        result.insertedRows += m;
        break;
    case CSVImportDuplicateHandling::skip: {
        // A duplicate left as it was counts 0 affected rows.
        const qint64 inserted = std::clamp<qint64>(a, 0, m);
        result.insertedRows += inserted;
        result.skippedRows += m - inserted;
        break;
    }
    case CSVImportDuplicateHandling::replace: {
        // A new row counts 1, a changed one 2 and also one duplicate of the
        // info line, an unchanged one 0. One row alone gets no info line.
        const qint64 changed = write.duplicates.value_or(a == 2 ? 1 : 0);
        const qint64 inserted = std::clamp<qint64>(a - 2 * changed, 0, m);
        result.insertedRows += inserted;
        result.replacedRows += m - inserted;
        break;
    }
    }
}

// Whether the server numbers the rows: the table has an auto-increment
// column the file does not fill. InnoDB reserves such numbers for a bulk
// write in growing blocks and drops what is left at its end, so every batch
// would leave a gap in the numbers; a text INSERT gets just as many as it
// has rows.
bool serverNumbersRows(const QList<ColumnInfo> &structure, const QList<CSVColumnMapping::ResolvedColumn> &resolved)
{
    return std::ranges::any_of(structure, [&](const ColumnInfo &column) {
        return column.isAutoIncrement() && std::ranges::none_of(resolved, [&](const auto &entry) {
                   return entry.second.field == column.field;
               });
    });
}

// skipped: the batch's rows skipped for an existing key, one warning each
// that is no news.
void noteWarnings(CSVImportResult &result, const WriteResult &write, qint64 start, qint64 end, qint64 skipped)
{
    qint64 count = write.warningCount - skipped;
    for (const WriteWarning &warning : write.warnings) {
        if (warning.code == deprecatedSyntaxWarning)
            --count;
        if (warning.code == deprecatedSyntaxWarning || warning.code == duplicateKeyWarning)
            continue;
        if (result.warningSamples.size() < keptWarningSamples)
            result.warningSamples.append(QStringLiteral("Rows ") + rowRange(start + 1, end) + QStringLiteral(": ")
                                         + warning.message);
    }
    result.warningCount += std::max<qint64>(count, 0);
}

}

QCoro::Task<CSVImportResult> AppViewModel::importCSV(CSVImportDocument document, QMap<int, QString> mapping,
                                                     CSVImportOptions options)
{
    if (!m_selectedItem || m_selectedItem->kind != SidebarItem::Kind::table)
        throw AppError{110, QStringLiteral("Select a table before importing CSV data.")};
    const SidebarItem table = *m_selectedItem;
    const CSVColumnMapping::Mapping mapped = CSVColumnMapping::mappedEntries(mapping);
    if (mapped.isEmpty())
        throw AppError{111, QStringLiteral("Map at least one CSV column to a table column.")};
    if (const QStringList duplicates = CSVColumnMapping::duplicateTargetNames(mapped); !duplicates.isEmpty())
        throw AppError{112, QStringLiteral("The target column `") + duplicates.first()
                                + QStringLiteral("` is mapped more than once.")};
    const bool header = options.firstRowIsHeader;
    const qint64 total = document.dataRowCount(header);
    if (total == 0)
        throw AppError{113, QStringLiteral("There are no CSV rows to import.")};
    const QList<CSVColumnMapping::ResolvedColumn> resolved = CSVColumnMapping::resolvedColumns(mapped, m_tableStructure);
    if (resolved.isEmpty())
        throw AppError{114, QStringLiteral("None of the mapped target columns exist on the selected table.")};
    const CSVImportStatement statement(table, resolved, options);

    QPointer<AppViewModel> self(this);
    setIsImportingCSV(true);
    setCsvImportProgress(CSVImportProgress{0, total, QStringLiteral("Preparing CSV import\u2026")});
    setCsvImportResult(std::nullopt);
    setErrorMessage(std::nullopt);
    setStatusMessage(QStringLiteral("Importing CSV into ") + table.name + QStringLiteral("\u2026"));

    // Every row is read before the first is sent: a pool thread's work.
    if (statement.mayRefuse()) {
        QFuture<std::optional<QString>> checking =
            QtConcurrent::run([statement, document, header] { return refusalOfEveryRow(statement, document, header); });
        const Attempt<std::optional<QString>> checked = co_await attempt(awaitFuture(std::move(checking)));
        if (!self)
            throw OperationCancelledError();
        if (checked.error || *checked.value) {
            setStatusMessage(QStringLiteral("CSV import failed"));
            finishCSVImport();
        }
        if (checked.error)
            std::rethrow_exception(checked.error);
        if (const std::optional<QString> &refused = *checked.value)
            throw AppError{116, *refused + QStringLiteral(" Nothing was imported.")};
    }
    const QString engine = co_await csvImportTableEngine(table);
    if (!self)
        throw OperationCancelledError();

    const qint64 batchSize = std::max(options.batchSize, 1);
    CSVImportResult result;
    result.totalRows = total;
    result.duplicateHandling = options.duplicateHandling;
    // Four batches are queued at a time, each made ahead on a pool thread, so
    // the connection goes from one reply straight to the next batch. They go
    // in file order on the one connection, and the sequence keeps everything
    // after a failed batch from being sent. Their rows are read from the
    // file as they are needed, a few batches ahead. A server that runs bulk writes
    // gets each batch's values apart from one prepared INSERT, which spares
    // it parsing them out of the text, unless it numbers the rows.
    const bool bulk = m_db->offersBulkWrites() && !serverNumbersRows(m_tableStructure, resolved);
    const QByteArray bulkStatement = bulk ? statement.bulkStatement() : QByteArray();
    const auto sequence = std::make_shared<DatabaseService::WriteSequence>();
    struct Batch {
        qint64 start = 0;
        qint64 end = 0;
        QFuture<WriteResult> sent;
    };
    std::deque<Batch> queued;
    qint64 nextStart = 0;
    const auto queueBatch = [&](const CSVImportReader::Batch &piece) {
        const qint64 start = nextStart;
        const qint64 end = start + qint64(piece->dataRows(false).size());
        nextStart = end;
        QFuture<WriteResult> sent;
        if (bulk) {
            QFuture<BulkRows> values = QtConcurrent::run(
                [statement, piece] { return statement.bulkRows(*piece, piece->dataRows(false)); });
            sent = m_db->executeBulkWrite(bulkStatement, [values] { return values.result(); }, table.database,
                                          sequence);
        } else {
            const DatabaseService::WriteBuilder build = [statement, piece](const SQLQuoting &quoting) {
                return statement.sql(*piece, piece->dataRows(false), quoting);
            };
            sent = m_db->executeWrite(writeBuiltAhead(build, m_db->sqlQuoting()), table.database, sequence);
        }
        queued.push_back(Batch{start, end, std::move(sent)});
    };
    CSVImportReader reader(document, header, batchSize);
    // A file that can no longer be read stops the queueing; what was queued
    // still goes, and the failure then says how far the import got.
    std::exception_ptr readFailure;
    constexpr size_t queuedBatches = 4;
    for (;;) {
        while (!readFailure && queued.size() < queuedBatches && nextStart < total) {
            const Attempt<CSVImportReader::Batch> read = co_await attempt(reader.next());
            if (!self) {
                sequence->failed = true;
                throw OperationCancelledError();
            }
            if (read.error)
                readFailure = read.error;
            else if (!*read.value)
                readFailure = std::make_exception_ptr(AppError{117, QStringLiteral("The file ended early.")});
            else
                queueBatch(*read.value);
        }
        if (queued.empty())
            break;
        const qint64 start = queued.front().start;
        const qint64 end = queued.front().end;
        QFuture<WriteResult> sent = std::move(queued.front().sent);
        queued.pop_front();
        const Attempt<WriteResult> outcome = co_await attempt(awaitFuture(std::move(sent)));
        if (!self) {
            sequence->failed = true;
            if (outcome.error)
                std::rethrow_exception(outcome.error);
            throw OperationCancelledError();
        }
        if (outcome.error) {
            sequence->failed = true;
            setStatusMessage(QStringLiteral("CSV import failed"));
            finishCSVImport();
            std::rethrow_exception(outcome.error);
        }
        const WriteResult &write = *outcome.value;
        if (!write.succeeded()) {
            const QString text = batchFailureText(write, start, end, total, result, engine);
            setStatusMessage(QStringLiteral("CSV import failed"));
            finishCSVImport();
            throw AppError{115, text};
        }
        const qint64 skippedBefore = result.skippedRows;
        countBatch(result, write, end - start);
        noteWarnings(result, write, start, end, result.skippedRows - skippedBefore);
        setCsvImportProgress(CSVImportProgress{
            end, total,
            QStringLiteral("Imported %1 of %2 rows").arg(QString::number(end), QString::number(total))});
    }
    if (readFailure) {
        setStatusMessage(QStringLiteral("CSV import failed"));
        finishCSVImport();
        throw AppError{117, readFailureText(describeError(readFailure), nextStart, result)};
    }

    co_await loadTableContent(table, m_tableData ? m_tableData->page : 0, false);
    if (!self)
        throw OperationCancelledError();
    setCsvImportResult(result);
    setStatusMessage(QStringLiteral("CSV import finished: ") + result.summary());
    finishCSVImport();
    co_return result;
}

void AppViewModel::finishCSVImport()
{
    setIsImportingCSV(false);
    setCsvImportProgress(std::nullopt);
}

QCoro::Task<QString> AppViewModel::csvImportTableEngine(SidebarItem table)
{
    const DatabaseService::SQLBuilder build = [table](const SQLQuoting &quoting) {
        return SchemaSQL::tableEngine(table.database, table.name, quoting);
    };
    auto engine = std::make_shared<QString>();
    const DatabaseService::RowHandler onRow = [engine](const ResultRow &row) {
        if (row.columnCount() > 0)
            *engine = utf8Text(row.value(0));
    };
    QFuture<void> read = m_db->runSimpleQuery(build, table.database, onRow);
    const Attempt<void> outcome = co_await attempt(awaitFuture(std::move(read)));
    // Only the failure texts use it: an unreadable engine leaves them vaguer.
    co_return outcome.error ? QString() : *engine;
}
