#include "viewmodel/AppViewModel.h"

#include "service/SQLQuoting.h"

namespace {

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
    if (autoIncrement)
        clauses.first() += QStringLiteral(" AUTO_INCREMENT");
    if (primaryKey)
        clauses.append(QStringLiteral("PRIMARY KEY (") + quoteIdentifier(column) + u')');
    QString sql = QStringLiteral("CREATE TABLE ") + qualifiedTableName(database, table) + QStringLiteral(" (") +
                  clauses.join(QStringLiteral(", ")) + u')';
    // Made before the await: no temporary may live in the awaited expression.
    QCoro::Task<std::optional<QueryResult>> ran =
        runMaintenanceStatement(std::move(sql), database, QStringLiteral("Create table failed"));
    if (!co_await std::move(ran))
        co_return;

    co_await loadDatabaseObjectLists(database);
    if (!self)
        co_return;
    const SidebarItem created{database, table, SidebarItem::Kind::table};
    co_await openCreatedTable(created);
    if (!self)
        co_return;
    setStatusMessage(QStringLiteral("Created table ") + database + u'.' + table);
    setIsLoading(false);
}

QCoro::Task<> AppViewModel::openCreatedTable(SidebarItem created)
{
    QPointer<AppViewModel> self(this);
    // Nothing of the table open before carries over: its filters would be
    // applied to the new table's page.
    openItemClean(created);
    co_await loadTableStructure(created);
    if (self && m_activeTab == ContentTab::content)
        co_await loadTableContent(created, 0, false);
}

QCoro::Task<> AppViewModel::renameTable(SidebarItem item, QString newName)
{
    const QString name = newName.trimmed();
    if (!isTable(item) || name.isEmpty() || name == item.name)
        co_return;
    QPointer<AppViewModel> self(this);
    QString sql = QStringLiteral("RENAME TABLE ") + qualified(item) + QStringLiteral(" TO ") +
                  qualifiedTableName(item.database, name);
    QCoro::Task<std::optional<QueryResult>> ran =
        runMaintenanceStatement(std::move(sql), item.database, QStringLiteral("Rename failed"));
    if (!co_await std::move(ran))
        co_return;

    co_await loadDatabaseObjectLists(item.database);
    if (!self)
        co_return;
    if (isSelectedItem(item)) {
        const SidebarItem renamed{item.database, name, SidebarItem::Kind::table};
        setSelectedItem(renamed);
        co_await loadTableStructure(renamed);
        if (!self)
            co_return;
        if (m_activeTab == ContentTab::content) {
            co_await loadTableContent(renamed, 0, false);
            if (!self)
                co_return;
        }
    }
    setStatusMessage(QStringLiteral("Renamed table to ") + name);
    setIsLoading(false);
}

QCoro::Task<> AppViewModel::dropTable(SidebarItem item)
{
    if (!isTable(item))
        co_return;
    QPointer<AppViewModel> self(this);
    QString sql = QStringLiteral("DROP TABLE ") + qualified(item);
    QCoro::Task<std::optional<QueryResult>> ran =
        runMaintenanceStatement(std::move(sql), item.database, QStringLiteral("Drop failed"));
    if (!co_await std::move(ran))
        co_return;

    // Closed before the lists reload, so nothing shows a table that is gone.
    if (isSelectedItem(item)) {
        clearSelectedItemState();
        setSelectedRowIndex(std::nullopt);
    }
    co_await loadDatabaseObjectLists(item.database);
    if (!self)
        co_return;
    setStatusMessage(QStringLiteral("Dropped ") + item.database + u'.' + item.name);
    setIsLoading(false);
}

QCoro::Task<> AppViewModel::truncateTable(SidebarItem item)
{
    if (!isTable(item))
        co_return;
    QPointer<AppViewModel> self(this);
    QString sql = QStringLiteral("TRUNCATE TABLE ") + qualified(item);
    QCoro::Task<std::optional<QueryResult>> ran =
        runMaintenanceStatement(std::move(sql), item.database, QStringLiteral("Truncate failed"));
    if (!co_await std::move(ran))
        co_return;

    co_await loadDatabaseObjectLists(item.database);
    if (!self)
        co_return;
    if (isSelectedItem(item)) {
        setSelectedRowIndex(std::nullopt);
        if (m_tableData) {
            // The grid empties at once, before any reload.
            TableData empty;
            empty.columns = m_tableData->columns;
            empty.pageSize = m_tableData->pageSize;
            empty.totalRows = 0;
            empty.totalRowsExact = true;
            empty.page = 0;
            empty.filterText = m_tableFilterText;
            empty.sortColumn = m_tableSortColumn;
            empty.sortAscending = m_tableSortAscending;
            empty.hasMoreRowsHint = false;
            setTableData(std::move(empty));
        }
        co_await reloadInActiveMode(item);
        if (!self)
            co_return;
    }
    setStatusMessage(QStringLiteral("Truncated ") + item.database + u'.' + item.name);
    setIsLoading(false);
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
    case ContentTab::query:
        break;
    }
}
