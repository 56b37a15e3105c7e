/*
 * Creates, renames, drops and truncates tables, then brings the selection, the sidebar lists and
 * the open tab in line with the server. Rename, drop and truncate share one path: run the
 * statement, adjust the local state through a callback, reload the lists, then reload the open
 * table where needed. A statement that fails ends the operation before the callback or any reload.
 * The closing status is set last, because the reloads in between set a status of their own.
 */
#include "viewmodel/AppViewModel.h"

#include "service/SQLQuoting.h"

namespace {

// Rename, drop and truncate do nothing for an item that is not a table, such as a view.
bool isTable(const SidebarItem &item)
{
    return item.kind == SidebarItem::Kind::table;
}

QString qualified(const SidebarItem &item)
{
    return qualifiedTableName(item.database, item.name);
}

}

QCoro::Task<> AppViewModel::createTable(QString tableName, QString columnName, QString columnType, bool primaryKey,
                                        bool autoIncrement)
{
    if (!m_selectedDatabase)
        co_return;
    // Copied before the first await, so that every later step works on the same database even if
    // the user selects another one meanwhile.
    const QString database = *m_selectedDatabase;
    const QString table = tableName.trimmed();
    const QString column = columnName.trimmed();
    const QString type = columnType.trimmed();
    if (table.isEmpty() || column.isEmpty() || type.isEmpty())
        co_return;
    QPointer<AppViewModel> self(this);

    // The type goes in as typed: it is the user's own SQL, and the server
    // refuses what it cannot parse (one statement per call).
    QStringList clauses{quoteIdentifier(column) + u' ' + type + QStringLiteral(" NOT NULL")};
    // Must extend the first clause, which is the column's definition; the key is a clause of its
    // own.
    if (autoIncrement)
        clauses.first() += QStringLiteral(" AUTO_INCREMENT");
    if (primaryKey)
        clauses.append(QStringLiteral("PRIMARY KEY (") + quoteIdentifier(column) + u')');
    // With table t, column id, type INT and both flags set, the part in parentheses is: id INT NOT
    // NULL AUTO_INCREMENT, PRIMARY KEY (id), with the names quoted.
    QString sql = QStringLiteral("CREATE TABLE ") + qualifiedTableName(database, table) + QStringLiteral(" (") +
                  clauses.join(QStringLiteral(", ")) + u')';
    // Made before the await: no temporary may live in the awaited expression.
    QCoro::Task<std::optional<QueryResult>> ran =
        runMaintenanceStatement(std::move(sql), database, QStringLiteral("Create table failed"));
    if (!co_await std::move(ran))
        co_return;

    // The lists reload before the table is opened, so that its entry can be there when it becomes
    // the selection.
    co_await loadDatabaseObjectLists(database);
    if (!self)
        co_return;
    const SidebarItem created{database, table, SidebarItem::Kind::table};
    co_await openCreatedTable(created);
    if (!self)
        co_return;
    finishTableChange(QStringLiteral("Created table ") + database + u'.' + table);
}

QCoro::Task<> AppViewModel::openCreatedTable(SidebarItem created)
{
    QPointer<AppViewModel> self(this);
    // Nothing of the table open before carries over: its filters would be
    // applied to the new table's page.
    openItemClean(created);
    co_await loadTableStructure(created);
    // The tab is read after the structure has loaded, so it is the one active now. Testing self
    // first keeps the member from being read once the view model is gone.
    if (self && m_activeTab == ContentTab::content)
        co_await loadTableContent(created, 0, false);
}

// Yields true only if the statement ran and the view model still exists after the lists reloaded,
// so a caller may use its members on true without a check of its own.
QCoro::Task<bool> AppViewModel::changeTable(SidebarItem item, QString sql, QString failureStatus,
                                            std::function<void()> afterStatement)
{
    QPointer<AppViewModel> self(this);
    QCoro::Task<std::optional<QueryResult>> ran =
        runMaintenanceStatement(std::move(sql), item.database, std::move(failureStatus));
    if (!co_await std::move(ran) || !self)
        co_return false;
    // Runs with no await between the check of self and the call, which is why the callbacks can
    // capture the bare this. An empty function is allowed.
    if (afterStatement)
        afterStatement();
    co_await loadDatabaseObjectLists(item.database);
    co_return bool(self);
}

void AppViewModel::finishTableChange(const QString &status)
{
    setStatusMessage(status);
    setIsLoading(false);
}

QCoro::Task<> AppViewModel::renameTable(SidebarItem item, QString newName)
{
    const QString name = newName.trimmed();
    // The comparison is case-sensitive: " orders " for the table orders is no change, while
    // "Orders" goes to the server.
    if (!isTable(item) || name.isEmpty() || name == item.name)
        co_return;
    QPointer<AppViewModel> self(this);
    QString sql = QStringLiteral("RENAME TABLE ") + qualified(item) + QStringLiteral(" TO ") +
                  qualifiedTableName(item.database, name);
    const SidebarItem renamed{item.database, name, SidebarItem::Kind::table};
    // Noted before the statement runs, because the callback moves the selection to the new name.
    const bool wasSelected = isSelectedItem(item);
    // The open table follows its new name before the lists reload, which
    // close a selection they no longer hold.
    std::function<void()> follow = [this, item, renamed] {
        if (isSelectedItem(item))
            setSelectedItem(renamed);
    };
    QCoro::Task<bool> changed = changeTable(item, std::move(sql), QStringLiteral("Rename failed"), std::move(follow));
    if (!co_await std::move(changed))
        co_return;
    // Both tests are needed: the table was open at the start, and the user has not opened another
    // one while the lists reloaded.
    if (wasSelected && isSelectedItem(renamed)) {
        co_await loadTableStructure(renamed);
        if (!self)
            co_return;
        if (m_activeTab == ContentTab::content) {
            co_await loadTableContent(renamed, 0, false);
            if (!self)
                co_return;
        }
    }
    finishTableChange(QStringLiteral("Renamed table to ") + name);
}

QCoro::Task<> AppViewModel::dropTable(SidebarItem item)
{
    if (!isTable(item))
        co_return;
    QString sql = QStringLiteral("DROP TABLE ") + qualified(item);
    // Closed before the lists reload, so nothing shows a table that is gone.
    std::function<void()> close = [this, item] {
        // Tested when the statement has finished, not when it was asked for: a table opened in the
        // meantime stays open.
        if (isSelectedItem(item)) {
            clearSelectedItemState();
            setSelectedRowIndex(std::nullopt);
        }
    };
    QCoro::Task<bool> changed = changeTable(item, std::move(sql), QStringLiteral("Drop failed"), std::move(close));
    if (!co_await std::move(changed))
        co_return;
    finishTableChange(QStringLiteral("Dropped ") + item.database + u'.' + item.name);
}

QCoro::Task<> AppViewModel::truncateTable(SidebarItem item)
{
    if (!isTable(item))
        co_return;
    QPointer<AppViewModel> self(this);
    QString sql = QStringLiteral("TRUNCATE TABLE ") + qualified(item);
    // The grid empties at once, before any reload.
    std::function<void()> empty = [this, item] {
        if (!isSelectedItem(item))
            return;
        // Comes before the data check, since the row selection has to go even when no page is
        // loaded.
        setSelectedRowIndex(std::nullopt);
        if (!m_tableData)
            return;
        // Columns and page size are kept so the grid holds its layout, while the old rows are not
        // copied. Filter and sort come from the view model's current settings, not from the old
        // page.
        TableData emptied;
        emptied.columns = m_tableData->columns;
        emptied.pageSize = m_tableData->pageSize;
        emptied.totalRows = 0;
        emptied.totalRowsExact = true;
        emptied.page = 0;
        emptied.filterText = m_tableFilterText;
        emptied.sortColumn = m_tableSortColumn;
        emptied.sortAscending = m_tableSortAscending;
        emptied.hasMoreRowsHint = false;
        setTableData(std::move(emptied));
    };
    QCoro::Task<bool> changed = changeTable(item, std::move(sql), QStringLiteral("Truncate failed"), std::move(empty));
    if (!co_await std::move(changed))
        co_return;
    // Another item may have been opened during the awaits; it is then left alone and only the
    // status is set.
    if (isSelectedItem(item)) {
        co_await reloadInActiveMode(item);
        if (!self)
            co_return;
    }
    finishTableChange(QStringLiteral("Truncated ") + item.database + u'.' + item.name);
}

QCoro::Task<> AppViewModel::reloadInActiveMode(SidebarItem item)
{
    switch (m_activeTab) {
    case ContentTab::content:
        co_await loadTableContent(item, 0, false);
        break;
    case ContentTab::structure:
        co_await loadTableStructure(item);
        break;
    // Nothing is reloaded here; after a truncate, the emptied page set by the callback stays as it
    // is.
    case ContentTab::query:
        break;
    }
}
