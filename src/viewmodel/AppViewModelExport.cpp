#include "viewmodel/AppViewModel.h"

#include "model/BoundedQueue.h"
#include "model/FileWriteError.h"
#include "model/PrivateSaveFile.h"
#include "model/StrictUtf8.h"
#include "model/TablePageSizes.h"
#include "service/DBError.h"
#include "service/Utf8Text.h"
#include "service/TableExportSQL.h"
#include "viewmodel/AppViewModelFetch.h"
#include "viewmodel/Attempt.h"
#include "viewmodel/AwaitFuture.h"
#include "viewmodel/CSVExportWriter.h"
#include "viewmodel/ExportErrors.h"
#include "viewmodel/InsertExportWriter.h"
#include "viewmodel/JSONExportWriter.h"
#include "viewmodel/TableExportStop.h"
#include "viewmodel/TableOrderKey.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>

namespace {

// Types whose comparison with a written value does not follow ORDER BY (an
// ENUM sorts by its member number but compares as text), whose text does not
// give the stored value back (floating point; a TIMESTAMP, written in the
// session's time zone, where the hour the clocks go back names two instants
// and compares out of their order) or that ORDER BY compares only in part
// (long texts): the key orders the rows, which come in one streamed SELECT.
bool comparesAsOrdered(const ColumnInfo &column)
{
    static const QSet<QString> unordered{
        QStringLiteral("enum"),     QStringLiteral("set"),  QStringLiteral("float"),      QStringLiteral("double"),
        QStringLiteral("real"),     QStringLiteral("json"), QStringLiteral("tinytext"),   QStringLiteral("text"),
        QStringLiteral("mediumtext"), QStringLiteral("longtext"), QStringLiteral("timestamp"),
    };
    return !column.isBinaryLike() && !unordered.contains(column.typeBaseName());
}

QString fileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

// The session's @@in_transaction, "0" or "1"; nullopt when it could not be
// read.
QCoro::Task<std::optional<QString>> sessionInTransaction(DatabaseService &db)
{
    auto inTransaction = std::make_shared<QString>();
    DatabaseService::RowHandler read = [inTransaction](const ResultRow &row) { *inTransaction = utf8Text(row.value(0)); };
    QFuture<void> asking = db.runSimpleQuery(QStringLiteral("SELECT @@in_transaction"), std::nullopt, std::move(read));
    const Attempt<void> asked = co_await attempt(awaitFuture(std::move(asking)));
    co_return asked.error ? std::nullopt : std::optional<QString>(*inTransaction);
}

// Whether the table's engine has transactions (InnoDB's do; MyISAM's and
// Aria's do not): only then does a consistent snapshot hold batches read by
// several statements to one state of the table. false when it cannot be read.
QCoro::Task<bool> keepsSnapshots(DatabaseService &db, QString database, QString table)
{
    auto transactional = std::make_shared<bool>(false);
    DatabaseService::SQLBuilder ask = [database, table](const SQLQuoting &quoting) {
        return QStringLiteral("SELECT e.TRANSACTIONS FROM information_schema.TABLES t JOIN information_schema.ENGINES e"
                              " ON e.ENGINE = t.ENGINE WHERE t.TABLE_SCHEMA = ")
            + quoting.literal(database) + QStringLiteral(" AND t.TABLE_NAME = ") + quoting.literal(table);
    };
    DatabaseService::RowHandler read = [transactional](const ResultRow &row) {
        *transactional = row.columnCount() > 0 && row.value(0) == QByteArrayView("YES");
    };
    QFuture<void> asking = db.runSimpleQuery(std::move(ask), std::nullopt, std::move(read));
    const Attempt<void> asked = co_await attempt(awaitFuture(std::move(asking)));
    co_return !asked.error && *transactional;
}

// Starts a read-only transaction on a consistent snapshot of the tables
// (InnoDB's), when the session holds no transaction: in one, its own reads
// rule and nothing may end it. false when none was started.
QCoro::Task<bool> beginReadSnapshot(DatabaseService &db)
{
    if (co_await sessionInTransaction(db) != QStringLiteral("0"))
        co_return false;
    const DatabaseService::RowHandler none = [](const ResultRow &) {};
    co_await awaitFuture(db.runSimpleQuery(QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY"),
                                           std::nullopt, none));
    co_return true;
}

// Ends the transaction beginReadSnapshot started, and says whether it was
// still open: a session lost and opened again between the batches has none,
// and its later batches read another state. It changed nothing, so a failed
// COMMIT (a lost connection) costs nothing.
QCoro::Task<bool> endReadSnapshot(DatabaseService &db)
{
    const std::optional<QString> inTransaction = co_await sessionInTransaction(db);
    const DatabaseService::RowHandler none = [](const ResultRow &) {};
    QFuture<void> committing = db.runSimpleQuery(QStringLiteral("COMMIT"), std::nullopt, none);
    co_await attempt(awaitFuture(std::move(committing)));
    co_return inTransaction == QStringLiteral("1");
}

void writeOrThrow(PrivateSaveFile &file, const QByteArray &bytes, const QString &fileName)
{
    if (!bytes.isEmpty() && file.write(bytes) != bytes.size())
        throw FileWriteError{fileName, file.errorString()};
}

}

// The batches of one whole-table export: the query of the next batch and
// what the key paging needs to continue after a batch.
struct AppViewModel::ExportBatches {
    TableExportBatchQuery query;
    QList<ColumnInfo> key;

    // The key values of the batch's last kept row, read for the next batch.
    void continueAfter(const FetchedPage &fetched, qsizetype lastRow)
    {
        ++query.page.page;
        if (!query.keyPaging)
            return;
        query.after.clear();
        for (const ColumnInfo &column : key) {
            const qsizetype at = fetched.rows.columnNames.indexOf(column.field);
            const QString value = fetched.rows.rows.cell(lastRow, at);
            query.after.append({value, AppViewModel::isBareNumberValue(value, column)});
        }
    }
};

void AppViewModel::checkExportTarget(QueryExportFormat format, const std::optional<SidebarItem> &target,
                                     const QStringList &columns)
{
    if (format != QueryExportFormat::insertStatements)
        return;
    if (!target || target->kind != SidebarItem::Kind::table)
        throw ExportErrors::noInsertTarget();
    if (columns.isEmpty())
        throw ExportErrors::noColumns();
}

std::unique_ptr<ExportTextWriter> AppViewModel::exportWriter(QueryExportFormat format,
                                                             const std::optional<SidebarItem> &target,
                                                             QList<CellBytes> bytes) const
{
    std::unique_ptr<ExportTextWriter> writer;
    switch (format) {
    case QueryExportFormat::csv:
        writer = std::make_unique<CSVExportWriter>();
        break;
    case QueryExportFormat::json:
        writer = std::make_unique<JSONExportWriter>();
        break;
    case QueryExportFormat::insertStatements:
        if (!target || target->kind != SidebarItem::Kind::table)
            throw ExportErrors::noInsertTarget();
        writer = std::make_unique<InsertExportWriter>(*target, cachedStructure(*target), m_db->sqlQuoting());
        break;
    }
    writer->setByteColumns(std::move(bytes));
    return writer;
}

QString AppViewModel::exportText(const QStringList &columns, const ResultRows &rows, QueryExportFormat format,
                                 const std::optional<SidebarItem> &target, const std::optional<RowIndexSet> &only,
                                 const QList<CellBytes> &bytes) const
{
    const std::unique_ptr<ExportTextWriter> writer = exportWriter(format, target, bytes);
    writer->refuseRoundedValues(columns, rows);
    writer->begin(columns);
    writer->writeRows(rows, only);
    writer->finish();
    if (format != QueryExportFormat::json)
        return utf8Text(writer->output());
    std::optional<QString> text = decodedUtf8(writer->output());
    if (!text)
        throw ExportErrors::jsonEncoding();
    return std::move(*text);
}

QCoro::Task<QString> AppViewModel::tableRowsExportText(QStringList columns, ResultRows rows, QueryExportFormat format,
                                                       SidebarItem table, std::optional<RowIndexSet> only)
{
    // The target's checks come before any read.
    checkExportTarget(format, table, columns);
    QPointer<AppViewModel> self(this);
    QCoro::Task<RowsWithBytes> reading = readBinaryBytes(std::move(columns), std::move(rows), std::move(only), table);
    const RowsWithBytes read = co_await std::move(reading);
    if (!self)
        throw OperationCancelledError();
    co_return exportText(read.columns, read.rows, format, table, std::nullopt, read.bytes);
}

QCoro::Task<AppViewModel::RowsWithBytes> AppViewModel::readBinaryBytes(QStringList columns, ResultRows rows,
                                                                       std::optional<RowIndexSet> only,
                                                                       SidebarItem table)
{
    QPointer<AppViewModel> self(this);
    co_await ensureQueryEditableStructure(table);
    if (!self)
        throw OperationCancelledError();
    const QList<ColumnInfo> structure = cachedStructure(table);
    const QList<IndexInfo> indexes = cachedIndexes(table);
    RowsWithBytes read;
    read.columns = columns;
    QStringList binaryColumns;
    QList<qsizetype> binaryPositions;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const ColumnInfo *column = columnNamed(structure, columns[i]);
        const bool binary = column && column->isBinaryLike();
        read.bytes.append(binary ? CellBytes::hex : CellBytes::none);
        if (binary) {
            binaryColumns.append(columns[i]);
            binaryPositions.append(i);
        }
    }
    QList<qsizetype> reading;  // the rows of read.rows whose bytes are read
    for (qsizetype row = 0; row < rows.rowCount(); ++row) {
        if (only && !only->contains(row))
            continue;
        const bool holdsBytes = std::any_of(binaryPositions.cbegin(), binaryPositions.cend(), [&](qsizetype i) {
            return i < rows.cellCount(row) && !rows.isNull(row, i);
        });
        if (holdsBytes) {
            if (!rowIdentityPredicates(rows.row(row), rows.nullFlags(row), columns, indexes, structure,
                                       m_db->sqlQuoting()))
                throw ExportErrors::binaryBytesUnreadable();
            reading.append(read.rows.rowCount());
        }
        read.rows.appendRow(rows, row);
    }
    // The bytes of many rows come back in one statement: one branch a row,
    // each tagged with its place in the batch, so a row that matched twice
    // or not at all is told.
    QStringList selected;
    for (const QString &name : std::as_const(binaryColumns))
        selected.append(QStringLiteral("HEX(") + quoteIdentifier(name) + u')');
    constexpr qsizetype rowsPerRead = 200;
    for (qsizetype first = 0; first < reading.size(); first += rowsPerRead) {
        const QList<qsizetype> batch = reading.mid(first, rowsPerRead);
        QList<QStringList> batchCells;
        QList<QList<bool>> batchNulls;
        for (const qsizetype at : batch) {
            batchCells.append(read.rows.row(at));
            batchNulls.append(read.rows.nullFlags(at));
        }
        // GCC 12: named before co_await
        DatabaseService::SQLBuilder build = [=](const SQLQuoting &quoting) {
            QStringList branches;
            for (qsizetype k = 0; k < batchCells.size(); ++k) {
                const QStringList identity =
                    rowIdentityPredicates(batchCells[k], batchNulls[k], columns, indexes, structure, quoting)
                        .value_or(QStringList());
                branches.append(QStringLiteral("(SELECT ") + QString::number(k) + QStringLiteral(", ")
                                + selected.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                                + qualifiedTableName(table.database, table.name) + QStringLiteral(" WHERE ")
                                + identity.join(QStringLiteral(" AND ")) + QStringLiteral(" LIMIT 2)"));
            }
            return branches.join(QStringLiteral(" UNION ALL "));
        };
        QFuture<QueryResult> fetching = m_db->executeQuery(std::move(build), m_db->currentDatabase());
        const QueryResult fetched = co_await awaitFuture(std::move(fetching));
        if (!self)
            throw OperationCancelledError();
        if (fetched.error)
            throw DBError::queryFailed(*fetched.error);
        if (fetched.rows.rowCount() != batch.size())
            throw ExportErrors::binaryBytesUnreadable();
        QList<bool> seen(batch.size(), false);
        for (qsizetype r = 0; r < fetched.rows.rowCount(); ++r) {
            bool valid = false;
            const qsizetype k = fetched.rows.cell(r, 0).toLongLong(&valid);
            if (!valid || k < 0 || k >= batch.size() || seen[k])
                throw ExportErrors::binaryBytesUnreadable();
            seen[k] = true;
            for (qsizetype b = 0; b < binaryPositions.size(); ++b) {
                const qsizetype column = binaryPositions[b];
                if (column < read.rows.cellCount(batch[k]) && !fetched.rows.isNull(r, b + 1))
                    read.rows.setCell(batch[k], column, fetched.rows.cell(r, b + 1));
            }
        }
    }
    co_return read;
}

namespace {

// Writes the writer's batch as exportText gives it: JSON only as valid UTF-8
// (else code 6), the other formats through its text, so bytes that are not
// UTF-8 come out as that conversion makes them. The batch is emptied, its
// buffer kept for the next.
void writeExportBatch(PrivateSaveFile &file, ExportTextWriter &writer, QueryExportFormat format, const QString &fileName)
{
    QByteArray &bytes = writer.output();
    if (isUtf8(bytes)) {
        writeOrThrow(file, bytes, fileName);
    } else {
        if (format == QueryExportFormat::json)
            throw ExportErrors::jsonEncoding();
        writeOrThrow(file, repairedUtf8(bytes), fileName);
    }
    bytes.resize(0);
}

void writeExportRows(ExportTextWriter &writer, const QString &path, const QStringList &columns, const ResultRows &rows,
                     const std::vector<qint32> *rowNumbers, QueryExportFormat format)
{
    const QString fileName = fileNameOf(path);
    // Put in the destination's place at commit; private, since it holds the
    // result's data.
    PrivateSaveFile file(path);
    if (!file.open())
        throw FileWriteError{fileName, file.errorString()};
    file.syncWhileWriting();
    writer.begin(columns);
    const qsizetype count = rowNumbers ? qsizetype(rowNumbers->size()) : rows.rowCount();
    for (qsizetype first = 0; first < count; first += AppViewModel::exportBatchRows) {
        const qsizetype end = std::min(count, first + AppViewModel::exportBatchRows);
        for (qsizetype i = first; i < end; ++i)
            writer.writeRow(rows, rowNumbers ? (*rowNumbers)[size_t(i)] : i);
        writeExportBatch(file, writer, format, fileName);
    }
    writer.finish();
    writeExportBatch(file, writer, format, fileName);
    if (!file.commit())
        throw FileWriteError{fileName, file.errorString()};
}

}

QCoro::Task<> AppViewModel::exportRowsToFile(QString path, QStringList columns, ResultRows rows,
                                             std::shared_ptr<const std::vector<qint32>> rowNumbers,
                                             QueryExportFormat format, std::optional<SidebarItem> target,
                                             QList<CellBytes> bytes)
{
    QPointer<AppViewModel> self(this);
    if (format == QueryExportFormat::insertStatements) {
        checkExportTarget(format, target, columns);
        // The target's column types decide how values are written (a BIT's
        // number bare, a generated column left out).
        // GCC 12: named before co_await
        const SidebarItem table = *target;
        QCoro::Task<> ensuring = ensureQueryEditableStructure(table);
        co_await std::move(ensuring);
        if (!self)
            co_return;
    }
    // Made here: the INSERT writer reads the target's columns and this
    // connection's quoting. It then belongs to the worker alone.
    std::shared_ptr<ExportTextWriter> writer = exportWriter(format, target, std::move(bytes));
    writer->refuseRoundedValues(columns, rows);
    QFuture<void> writing = QtConcurrent::run([writer, path, columns, rows, rowNumbers, format] {
        writeExportRows(*writer, path, columns, rows, rowNumbers.get(), format);
    });
    co_await awaitFuture(std::move(writing));
    if (self)
        setStatusMessage(QStringLiteral("Exported results to ") + fileNameOf(path));
}

QCoro::Task<qint64> AppViewModel::countRowsForTableExport()
{
    if (!m_selectedItem)
        throw ExportErrors::noTableData();
    const SidebarItem item = *m_selectedItem;
    const QStringList filterColumns = quickFilterColumns(item, cachedStructure(item));
    co_return co_await awaitFuture(m_db->countTableRows(item.database, item.name, m_tableFilterText, m_tableFilters,
                                                        m_tableFilterJoinMode, filterColumns));
}

namespace {

void showExportRowsLoaded(AppViewModel &vm, TableExportProgress &progress, qint64 loaded)
{
    vm.setStatusMessage(QStringLiteral("Preparing export: ") + QString::number(loaded) + QStringLiteral(" rows loaded…"));
    progress.phase = TableExportProgress::Phase::loadingRows;
    progress.loadedRows = loaded;
    vm.setTableExportProgress(progress);
}

// The rows of one streamed SELECT in batches, from the service's worker to
// the thread that formats and writes them. At most two batches wait, so the
// server waits for a slow disk instead of the rows piling up in memory.
struct TableExportRowStream {
    TableExportRowStream(qint64 batchRows, std::shared_ptr<const std::atomic_bool> stop)
        : batchRows(batchRows)
        , stop(std::move(stop))
    {
    }

    // On the worker, for each row.
    void collect(const ResultRow &row)
    {
        // A cancelled export stops reading at once.
        if (stop->load())
            throw OperationCancelledError();
        filling.append(row);
        if (filling.rows.rowCount() >= batchRows && !ready.put(std::exchange(filling, RowCollector())))
            throw OperationCancelledError();
    }

    // Formats and writes every batch until the stream ends; the rows
    // written. A failure stops the reading too.
    qint64 writeAll(ExportTextWriter &writer, PrivateSaveFile &file, const QString &fileName,
                    const std::function<void(qint64)> &written)
    {
        qint64 rows = 0;
        try {
            bool first = true;
            while (std::optional<RowCollector> batch = ready.take()) {
                if (std::exchange(first, false))
                    writer.begin(batch->columnNames);
                writer.writeRows(batch->rows, std::nullopt);
                writeOrThrow(file, writer.takeOutput(), fileName);
                rows += batch->rows.rowCount();
                written(rows);
            }
        } catch (...) {
            ready.abort();
            throw;
        }
        return rows;
    }

    const qint64 batchRows;
    const std::shared_ptr<const std::atomic_bool> stop;
    RowCollector filling;  // the worker's until the statement has ended
    BoundedQueue<RowCollector> ready{2};
};

// Writes the rows of one SELECT into file as they come, formatted on a pool
// thread while the service reads on; the rows written. Progress is shown as
// they go. Returns only once the writer has stopped using file.
QCoro::Task<qint64> exportRowsStreamed(AppViewModel &vm, TableExportBatchQuery query, ExportTextWriter &writer,
                                       PrivateSaveFile &file, TableExportProgress &progress,
                                       std::shared_ptr<const std::atomic_bool> stop)
{
    QPointer<AppViewModel> self(&vm);
    auto stream = std::make_shared<TableExportRowStream>(query.page.pageSize, stop);
    // Counts reach the window as they are written; one that arrives after a
    // larger one (the last, given below) is stale, and so is one after the
    // export stopped.
    auto shown = std::make_shared<TableExportProgress>(progress);
    AppViewModel *const model = &vm;
    const auto written = [model, shown, stop](qint64 rows) {
        QMetaObject::invokeMethod(model, [model, shown, stop, rows] {
            if (rows > shown->loadedRows && !stop->load())
                showExportRowsLoaded(*model, *shown, rows);
        }, Qt::QueuedConnection);
    };
    QFuture<qint64> writing = QtConcurrent::run([stream, &writer, &file, fileName = progress.outputFileName, written] {
        return stream->writeAll(writer, file, fileName, written);
    });
    QFuture<void> reading = vm.db().runSimpleQuery(
        [query = std::move(query)](const SQLQuoting &quoting) { return tableExportBatchSelect(query, quoting); },
        vm.db().currentDatabase(), [stream](const ResultRow &row) { stream->collect(row); });

    // The writer uses the caller's file: it is waited for on every road.
    std::exception_ptr readFailure;
    try {
        co_await awaitFuture(std::move(reading));
    } catch (...) {
        readFailure = std::current_exception();
    }
    if (readFailure || !self)
        stream->ready.abort();
    else
        stream->ready.putLast(std::move(stream->filling));
    std::exception_ptr writeFailure;
    qint64 loaded = 0;
    try {
        loaded = co_await awaitFuture(std::move(writing));
    } catch (...) {
        writeFailure = std::current_exception();
    }
    if (stream->stop->load())
        throw ExportErrors::Cancelled();
    // The writer's failure stopped the reading: it is the one to tell.
    if (writeFailure)
        std::rethrow_exception(writeFailure);
    if (readFailure)
        std::rethrow_exception(readFailure);
    if (self && loaded > shown->loadedRows)
        showExportRowsLoaded(vm, *shown, loaded);
    progress = *shown;
    co_return loaded;
}

}

QCoro::Task<> AppViewModel::exportTableToFile(QString path, QueryExportFormat format, std::optional<qint64> totalRows)
{
    if (!m_selectedItem)
        throw ExportErrors::noTableData();
    const SidebarItem item = *m_selectedItem;
    if (format == QueryExportFormat::insertStatements && item.kind != SidebarItem::Kind::table)
        throw ExportErrors::noInsertTarget();
    QPointer<AppViewModel> self(this);

    // The filters and sort of this moment hold for every batch: one file is
    // the answer to one query, whatever the user changes meanwhile.
    ExportBatches batches;
    TablePageQuery &page = batches.query.page;
    page.database = item.database;
    page.table = item.name;
    page.filterText = m_tableFilterText;
    page.rules = m_tableFilters;
    page.joinMode = m_tableFilterJoinMode;
    page.sortColumn = m_tableSortColumn;
    page.sortAscending = m_tableSortAscending;
    page.pageSize = TablePageSizes::readExportBatch(m_stores.preferences);
    // Binary values are written by their bytes in every format.
    batches.query.binaryAsHex = true;

    const QString fileName = fileNameOf(path);
    // Cancel raises it while the export runs; it goes when the export
    // ends, however it ends.
    const QPointer<TableExportStop> stopper = new TableExportStop(*this);
    const auto detach = qScopeGuard([stopper] { delete stopper.data(); });
    const std::shared_ptr<const std::atomic_bool> stop = stopper->flag();
    const auto stopIfCancelled = [&stop] {
        if (stop->load())
            throw ExportErrors::Cancelled();
    };
    TableExportProgress progress{item.name, fileName, TableExportProgress::Phase::preparing, 0, totalRows};
    setStatusMessage(QStringLiteral("Preparing export from ") + item.name + QStringLiteral("…"));
    setTableExportProgress(progress);

    try {
        // Its columns and key decide the select list and the order.
        co_await ensureQueryEditableStructure(item);
        if (!self)
            co_return;
        page.columns = cachedStructure(item);
        // Named columns read each FLOAT by its exact value; a view's are
        // not cached.
        if (page.columns.isEmpty())
            page.columns = co_await awaitFuture(m_db->describeColumns(item.database, item.name));
        if (!self)
            co_return;
        page.filterColumns = quickFilterColumns(item, page.columns);
        if (item.kind == SidebarItem::Kind::table && !page.columns.isEmpty()) {
            batches.key = tableOrderKey(cachedIndexes(item), page.columns);
            for (const ColumnInfo &column : batches.key)
                batches.query.keyColumns.append(column.field);
            const bool sorted = page.sortColumn && !page.sortColumn->isEmpty();
            const bool keyAlone = !sorted
                || (batches.key.size() == 1 && batches.key.first().field.compare(*page.sortColumn, Qt::CaseInsensitive) == 0);
            batches.query.keyPaging = !batches.key.isEmpty() && keyAlone
                && std::all_of(batches.key.cbegin(), batches.key.cend(), comparesAsOrdered);
        }
        // Without transactions no snapshot spans the batches: the one
        // streamed SELECT reads one state, under the table's lock.
        if (batches.query.keyPaging) {
            // GCC 12: named before co_await
            QCoro::Task<bool> asking = keepsSnapshots(*m_db, item.database, item.name);
            batches.query.keyPaging = co_await std::move(asking);
            if (!self)
                co_return;
        }
        QList<CellBytes> bytes;
        for (const ColumnInfo &column : std::as_const(page.columns))
            bytes.append(column.isBinaryLike() ? CellBytes::hex : CellBytes::none);
        const std::unique_ptr<ExportTextWriter> writer = exportWriter(format, item, bytes);

        // Put in the destination's place at commit; private, since it holds
        // the table's data.
        PrivateSaveFile file(path);
        if (!file.open())
            throw FileWriteError{fileName, file.errorString()};
        file.syncWhileWriting();

        qint64 loaded = 0;
        if (!batches.query.keyPaging) {
            // GCC 12: named before co_await
            QCoro::Task<qint64> streaming = exportRowsStreamed(*this, batches.query, *writer, file, progress, stop);
            loaded = co_await std::move(streaming);
            if (!self)
                co_return;
        }
        const qint64 batch = page.pageSize;
        const auto fetchNext = [this, &batches, batch] {
            return startFetch([query = batches.query](const SQLQuoting &quoting) {
                return tableExportBatchSelect(query, quoting);
            }, batch, batches.query.page.columns);
        };
        // The batches read one state of the table, as the one streamed
        // SELECT does: rows another session moves meanwhile are neither
        // written twice nor missed.
        bool snapshot = false;
        if (batches.query.keyPaging) {
            // GCC 12: named before co_await
            QCoro::Task<bool> beginning = beginReadSnapshot(*m_db);
            snapshot = co_await std::move(beginning);
            if (!self)
                co_return;
        }
        std::exception_ptr batchFailure;
        try {
            std::optional<RunningFetch> running;
            if (batches.query.keyPaging)
                running = fetchNext();
            while (running) {
                co_await awaitFuture(running->ran);
                if (!self)
                    co_return;
                stopIfCancelled();
                const std::shared_ptr<FetchedPage> fetched = std::move(running->page);
                if (const qsizetype rounded = fetched->rows.roundedColumns.indexOf(true); rounded >= 0)
                    throw ExportErrors::roundedFloat(fetched->rows.columnNames.value(rounded));
                const qsizetype kept = fetched->rows.rows.rowCount();
                const bool more = fetched->fetched > batch;
                const bool first = batches.query.page.page == 0;
                running.reset();
                // The next batch runs on the server while this one is formatted
                // and written on a worker; the window only hands batches on.
                if (more) {
                    batches.continueAfter(*fetched, kept - 1);
                    running = fetchNext();
                }
                QFuture<void> writing = QtConcurrent::run([&writer = *writer, fetched, first, &file, &fileName] {
                    if (first)
                        writer.begin(fetched->rows.columnNames);
                    writer.writeRows(fetched->rows.rows, std::nullopt);
                    writeOrThrow(file, writer.takeOutput(), fileName);
                });
                co_await awaitFuture(std::move(writing));
                if (!self)
                    co_return;
                loaded += kept;
                showExportRowsLoaded(*this, progress, loaded);
                if (!self)
                    co_return;
            }
        } catch (...) {
            batchFailure = std::current_exception();
        }
        const bool snapshotHeld = !snapshot || co_await endReadSnapshot(*m_db);
        if (!self)
            co_return;
        if (batchFailure)
            std::rethrow_exception(batchFailure);
        if (!snapshotHeld)
            throw ExportErrors::snapshotLost();

        stopIfCancelled();
        progress.phase = TableExportProgress::Phase::writingFile;
        progress.totalRows = totalRows.value_or(loaded);
        setTableExportProgress(progress);
        // The commit waits for the disk (the whole file is synced before it
        // replaces the destination): a worker waits, not the window. Nothing
        // else touches the file meanwhile.
        QFuture<bool> committing = QtConcurrent::run([&writer = *writer, &file, &fileName] {
            writer.finish();
            writeOrThrow(file, writer.takeOutput(), fileName);
            // The commit writes what is still buffered first; its failure
            // (a full disk, a size limit) leaves the destination as it was.
            return file.commit();
        });
        const bool committed = co_await awaitFuture(std::move(committing));
        if (!committed)
            throw FileWriteError{fileName, file.errorString()};
        if (!self)
            co_return;
    } catch (const ExportErrors::Cancelled &cancelled) {
        // Whatever was read is dropped with the unfinished file.
        if (self) {
            setStatusMessage(cancelled.errorDescription());
            setTableExportProgress(std::nullopt);
        }
        throw;
    } catch (...) {
        // Counts still queued must not bring the progress back, and the
        // failure is the line's last word, not the progress before it.
        if (stopper)
            stopper->raise();
        if (self) {
            setTableExportProgress(std::nullopt);
            setStatusMessage(QStringLiteral("Export failed"));
        }
        throw;
    }
    setStatusMessage(QStringLiteral("Exported results to ") + fileName);
    setTableExportProgress(std::nullopt);
}

