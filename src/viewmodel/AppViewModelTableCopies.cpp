/*
 * Copies tables with statements that run on the server: a new table in the same database, a new
 * table in another one, or rows into an existing table. A new table gets its structure through
 * CREATE TABLE ... LIKE, its rows through INSERT ... SELECT, and is then opened once the object
 * lists are reloaded. The steps are coroutines awaited one after another, and a step without a
 * result ends the copy while leaving on the server what earlier steps made. QPointer guards notice
 * when the view model is destroyed during an await.
 */
#include "viewmodel/AppViewModel.h"

#include "service/SQLQuoting.h"
#include "viewmodel/Attempt.h"
#include "viewmodel/AwaitFuture.h"
#include "viewmodel/ErrorDescription.h"
#include "viewmodel/TableCopyColumns.h"

namespace {

const QString crossDatabaseDuplicateFailed = QStringLiteral("Cross-database duplicate failed");
const QString copyDataFailed = QStringLiteral("Copy data failed");

// INSERT INTO target (list)\nSELECT list\nFROM source
QString insertSelect(const QString &target, const QString &source, const QStringList &columns)
{
    // One list serves both sides, so values pair up by column name and not by table position.
    // Target and source go in as they are, so callers pass names that are already qualified.
    const QString list = TableCopyColumns::quotedList(columns);
    return QStringLiteral("INSERT INTO ") + target + QStringLiteral(" (") + list + QStringLiteral(")\nSELECT ") + list +
           QStringLiteral("\nFROM ") + source;
}

// In MySQL, LIKE takes over column definitions and indexes, but neither rows nor foreign keys.
QString createLike(const QString &target, const QString &source)
{
    return QStringLiteral("CREATE TABLE ") + target + QStringLiteral(" LIKE ") + source;
}

QString noSourceColumns(const QString &table)
{
    return QStringLiteral("Could not determine the source columns for ") + table + u'.';
}

}

// An empty result means that the read failed, which is already reported under failureStatus, or
// that the view model is gone. In both cases the caller has nothing left to do but return.
QCoro::Task<std::optional<QList<ColumnInfo>>> AppViewModel::describeForCopy(QString database, QString table,
                                                                             QString failureStatus)
{
    QPointer<AppViewModel> self(this);
    QFuture<QList<ColumnInfo>> future = m_db->describeColumns(database, table);
    Attempt<QList<ColumnInfo>> described = co_await attempt(awaitFuture(std::move(future)));
    if (!self)
        co_return std::nullopt;
    if (described.error) {
        reportFailure(describeError(described.error), failureStatus);
        co_return std::nullopt;
    }
    co_return std::move(*described.value);
}

// Passes an empty filter and no rules, so the whole table is counted. A failure is not reported
// here: the caller gets an empty count and hands it to rowCopyVerdict() as it is. No member is
// used after the await, so no guard is needed.
QCoro::Task<std::optional<qint64>> AppViewModel::countRowsForCopy(QString database, QString table)
{
    QFuture<qint64> future = m_db->countTableRows(database, table, QString(), {}, TableFilterJoinMode::and_, {});
    const Attempt<qint64> counted = co_await attempt(awaitFuture(std::move(future)));
    co_return counted.value;
}

QCoro::Task<> AppViewModel::duplicateTable(SidebarItem item, QString newName, bool includeData)
{
    // Trimmed before the checks: " orders " for the table orders counts as the same name and ends
    // the call without a statement.
    const QString name = newName.trimmed();
    if (item.kind != SidebarItem::Kind::table || name.isEmpty() || name == item.name)
        co_return;
    QPointer<AppViewModel> self(this);
    const QString failed = includeData ? QStringLiteral("Duplicate failed") : QStringLiteral("Copy schema failed");
    const QString source = qualifiedTableName(item.database, item.name);
    const QString target = qualifiedTableName(item.database, name);

    QCoro::Task<std::optional<QueryResult>> created =
        runMaintenanceStatement(createLike(target, source), item.database, failed);
    if (!co_await std::move(created))
        co_return;
    if (includeData) {
        QCoro::Task<std::optional<QList<ColumnInfo>>> describing = describeForCopy(item.database, item.name, failed);
        const std::optional<QList<ColumnInfo>> columns = co_await std::move(describing);
        if (!self || !columns)
            co_return;
        const QStringList copied = TableCopyColumns::copyable(*columns);
        // With no columns the statement would read INSERT INTO t () SELECT FROM s, so the copy
        // stops here. The table created above stays, without rows.
        if (copied.isEmpty()) {
            reportFailure(noSourceColumns(item.name), failed);
            co_return;
        }
        QCoro::Task<std::optional<QueryResult>> inserted =
            runMaintenanceStatement(insertSelect(target, source, copied), item.database, failed);
        if (!co_await std::move(inserted))
            co_return;
    }

    co_await loadDatabaseObjectLists(item.database);
    if (!self)
        co_return;
    const SidebarItem copy{item.database, name, SidebarItem::Kind::table};
    co_await openCreatedTable(copy);
    if (!self)
        co_return;
    // Set last, so that it replaces status text left by the steps before it.
    setStatusMessage((includeData ? QStringLiteral("Duplicated table to ") : QStringLiteral("Copied schema to ")) + name);
    setIsLoading(false);
}

QCoro::Task<> AppViewModel::duplicateTableAcrossDatabases(SidebarItem sourceItem, QString targetDatabase,
                                                          QString targetName, bool includeRows)
{
    const QString database = targetDatabase.trimmed();
    const QString name = targetName.trimmed();
    // The same name is fine in another database: sales.orders may go to archive.orders, but
    // sales.orders to sales.orders ends here.
    if (sourceItem.kind != SidebarItem::Kind::table || database.isEmpty() || name.isEmpty() ||
        (database == sourceItem.database && name == sourceItem.name))
        co_return;
    QPointer<AppViewModel> self(this);
    const QString failed = includeRows ? crossDatabaseDuplicateFailed : QStringLiteral("Cross-database schema copy failed");
    const QString source = qualifiedTableName(sourceItem.database, sourceItem.name);
    const QString target = qualifiedTableName(database, name);

    // Both names carry their database, so LIKE finds the source although the statement is run for
    // the target's database.
    QCoro::Task<std::optional<QueryResult>> created = runMaintenanceStatement(createLike(target, source), database, failed);
    if (!co_await std::move(created))
        co_return;
    if (includeRows) {
        QFuture<QList<ColumnInfo>> describing = m_db->describeColumns(sourceItem.database, sourceItem.name);
        const Attempt<QList<ColumnInfo>> columns = co_await attempt(awaitFuture(std::move(describing)));
        if (!self)
            co_return;
        // A failed read becomes an empty list, so it ends in the same message as a table with
        // nothing to copy. That is why the columns are read here directly: describeForCopy() would
        // report the server's error instead.
        const QStringList copied = columns.value ? TableCopyColumns::copyable(*columns.value) : QStringList();
        if (copied.isEmpty()) {
            reportFailure(noSourceColumns(sourceItem.name), crossDatabaseDuplicateFailed);
            co_return;
        }
        // Three numbers are compared afterwards: the source's rows counted before the insert, the
        // rows the insert reports, and the target's rows counted after it. The target was created
        // just above, and CREATE TABLE fails on an existing name, so its count holds no rows from
        // before this copy.
        RowCopyCounts counts;
        QCoro::Task<std::optional<qint64>> countingSource = countRowsForCopy(sourceItem.database, sourceItem.name);
        counts.source = co_await std::move(countingSource);
        if (!self)
            co_return;
        QCoro::Task<std::optional<QueryResult>> inserted =
            runMaintenanceStatement(insertSelect(target, source, copied), database, crossDatabaseDuplicateFailed);
        const std::optional<QueryResult> insert = co_await std::move(inserted);
        if (!self || !insert)
            co_return;
        counts.affected = insert->affectedRows;
        QCoro::Task<std::optional<qint64>> countingTarget = countRowsForCopy(database, name);
        counts.target = co_await std::move(countingTarget);
        if (!self)
            co_return;
        // Both failing verdicts return before the lists are reloaded and the table is opened.
        // Their messages say that the structure exists, since nothing drops it again.
        switch (rowCopyVerdict(counts)) {
        case RowCopyVerdict::complete:
            break;
        case RowCopyVerdict::noRowsReported:
            reportFailure(QStringLiteral("The table structure was created, but MySQL reported that 0 rows were copied."),
                          crossDatabaseDuplicateFailed);
            co_return;
        case RowCopyVerdict::incomplete:
            reportFailure(QStringLiteral("The table structure was created, but the row copy did not complete."),
                          crossDatabaseDuplicateFailed);
            co_return;
        }
    }

    co_await loadDatabaseObjectLists(database);
    if (!self)
        co_return;
    // Another database is selected first, which resets the table state.
    if (m_selectedDatabase != database) {
        co_await selectDatabase(database);
        if (!self)
            co_return;
    }
    const SidebarItem copy{database, name, SidebarItem::Kind::table};
    co_await openCreatedTable(copy);
    if (!self)
        co_return;
    setStatusMessage((includeRows ? QStringLiteral("Duplicated table to ") : QStringLiteral("Copied schema to ")) +
                     database + u'.' + name);
    setIsLoading(false);
}

// Adds rows to a table that already exists in the source's database; rows it holds stay, since the
// statement is a plain INSERT. Both tables are described first, so a target that cannot be read
// ends the copy before anything is written.
QCoro::Task<> AppViewModel::copyTableData(SidebarItem sourceItem, QString targetName)
{
    const QString name = targetName.trimmed();
    if (sourceItem.kind != SidebarItem::Kind::table || name.isEmpty() || name == sourceItem.name)
        co_return;
    QPointer<AppViewModel> self(this);
    setErrorMessage(std::nullopt);
    setIsLoading(true);

    QCoro::Task<std::optional<QList<ColumnInfo>>> describingSource =
        describeForCopy(sourceItem.database, sourceItem.name, copyDataFailed);
    const std::optional<QList<ColumnInfo>> sourceColumns = co_await std::move(describingSource);
    if (!self || !sourceColumns)
        co_return;
    QCoro::Task<std::optional<QList<ColumnInfo>>> describingTarget =
        describeForCopy(sourceItem.database, name, copyDataFailed);
    const std::optional<QList<ColumnInfo>> targetColumns = co_await std::move(describingTarget);
    if (!self || !targetColumns)
        co_return;
    // Only columns found for both tables are named in the INSERT. MySQL fills a target column that
    // is left out with its default, or refuses the insert in strict mode when a required one has
    // none.
    const QStringList common = TableCopyColumns::common(*sourceColumns, *targetColumns);
    if (common.isEmpty()) {
        reportFailure(QStringLiteral("No compatible columns found between ") + sourceItem.name + QStringLiteral(" and ") +
                          name + u'.',
                      copyDataFailed);
        co_return;
    }

    const QString target = qualifiedTableName(sourceItem.database, name);
    const QString source = qualifiedTableName(sourceItem.database, sourceItem.name);
    QCoro::Task<std::optional<QueryResult>> inserted =
        runMaintenanceStatement(insertSelect(target, source, common), sourceItem.database, copyDataFailed);
    if (!co_await std::move(inserted))
        co_return;

    const SidebarItem copiedTo{sourceItem.database, name, SidebarItem::Kind::table};
    // Only a target that is on screen needs reading again, because its rows or structure were
    // loaded before the insert. Content restarts at page 0 without the fast preview, and the query
    // tab shows nothing that depends on it.
    if (m_selectedItem && m_selectedItem->database == copiedTo.database && m_selectedItem->name == copiedTo.name) {
        if (m_activeTab == ContentTab::content)
            co_await loadTableContent(copiedTo, 0, false);
        else if (m_activeTab == ContentTab::structure)
            co_await loadTableStructure(copiedTo);
        if (!self)
            co_return;
    }
    // Follows the reload because loadTableContent() writes its own status text, which would
    // otherwise replace this one.
    setStatusMessage(QStringLiteral("Copied data to ") + name);
    setIsLoading(false);
}
