/*
 * Passes each new state value, together with the signal that belongs to it, to assign or
 * assignAlways. The error, the status line and the active tab are tied together beyond that.
 * showFailure marks the status as belonging to a failure, clearing the error then empties that
 * status too, and a later setStatusMessage breaks the tie. enterMode drops both messages when the
 * tab changes. m_statusIsFailure holds the tie, so the order of the calls around it matters.
 */
#include "viewmodel/AppViewModel.h"

// Observed writes of the state; AppViewModel.h states the rule.

void AppViewModel::setIsConnected(bool value)
{
    assign(m_isConnected, std::move(value), &AppViewModel::isConnectedChanged);
}

void AppViewModel::setIsConnectionLost(bool value)
{
    assign(m_isConnectionLost, std::move(value), &AppViewModel::isConnectionLostChanged);
}

void AppViewModel::setConnectedHost(QString value)
{
    assign(m_connectedHost, std::move(value), &AppViewModel::connectedHostChanged);
}

// preflightProductionSafeguards takes the safeguards switch and the row limit from this value at
// its start; with none set it returns without a warning.
void AppViewModel::setCurrentConnectionConfig(std::optional<SavedConnection> value)
{
    assign(m_currentConnectionConfig, std::move(value), &AppViewModel::currentConnectionConfigChanged);
}

// Fills the view model's copy only: mirrorSavedConnections passes in what it loads from the store,
// and writing here saves nothing.
void AppViewModel::setSavedConnections(QList<SavedConnection> value)
{
    assign(m_savedConnections, std::move(value), &AppViewModel::savedConnectionsChanged);
}

void AppViewModel::setConnectionGroups(QStringList value)
{
    assign(m_connectionGroups, std::move(value), &AppViewModel::connectionGroupsChanged);
}

void AppViewModel::setDatabases(QStringList value)
{
    assign(m_databases, std::move(value), &AppViewModel::databasesChanged);
}

// countAffectedRows counts in this database, and preflightProductionSafeguards falls back to it
// for statements with no USE before them. The preflight reads it anew for each statement, so a
// change during a wait applies to the later ones.
void AppViewModel::setSelectedDatabase(std::optional<QString> value)
{
    assign(m_selectedDatabase, std::move(value), &AppViewModel::selectedDatabaseChanged);
}

// Takes the whole map: to change one database's tables, pass a full copy with that entry changed,
// or the other databases drop out.
void AppViewModel::setTablesForDatabase(QHash<QString, QStringList> value)
{
    assign(m_tablesForDatabase, std::move(value), &AppViewModel::tablesForDatabaseChanged);
}

void AppViewModel::setViewsForDatabase(QHash<QString, QStringList> value)
{
    assign(m_viewsForDatabase, std::move(value), &AppViewModel::viewsForDatabaseChanged);
}

void AppViewModel::setQueryAutocompleteColumnsByItemID(QHash<SidebarItemKey, QStringList> value)
{
    assign(m_queryAutocompleteColumnsByItemID, std::move(value), &AppViewModel::queryAutocompleteColumnsByItemIDChanged);
}

void AppViewModel::setQueryEditableStructuresByItemID(QHash<SidebarItemKey, QList<ColumnInfo>> value)
{
    assignAlways(m_queryEditableStructuresByItemID, std::move(value), &AppViewModel::queryEditableStructuresByItemIDChanged);
}

void AppViewModel::setQueryEditableIndexesByItemID(QHash<SidebarItemKey, QList<IndexInfo>> value)
{
    assign(m_queryEditableIndexesByItemID, std::move(value), &AppViewModel::queryEditableIndexesByItemIDChanged);
}

void AppViewModel::setSelectedItem(std::optional<SidebarItem> value)
{
    assign(m_selectedItem, std::move(value), &AppViewModel::selectedItemChanged);
}

// Stores the tab and leaves the error and status as they are; enterMode is the way in that clears
// them.
void AppViewModel::storeActiveTab(ContentTab value)
{
    assign(m_activeTab, std::move(value), &AppViewModel::activeTabChanged);
}

// Entering the mode that is already active keeps its messages, so a repeated call does not wipe an
// error still on show.
void AppViewModel::enterMode(ContentTab mode)
{
    // An error and a note belong to the mode they were made in: the next
    // mode opens without them.
    if (mode != m_activeTab) {
        setErrorMessage(std::nullopt);
        // Needed besides the line above, which empties the status only when it came with a
        // failure: a plain note such as "Saved filter Paid" would otherwise stay.
        setStatusMessage(QString());
    }
    // Has to come after the comparison, which needs the old tab: stored first, the two would be
    // equal and the messages would never be cleared.
    storeActiveTab(mode);
}

void AppViewModel::setTableData(std::optional<TableData> value)
{
    assignAlways(m_tableData, std::move(value), &AppViewModel::tableDataChanged);
}

void AppViewModel::setTableStructure(QList<ColumnInfo> value)
{
    assignAlways(m_tableStructure, std::move(value), &AppViewModel::tableStructureChanged);
}

void AppViewModel::setTableIndexes(QList<IndexInfo> value)
{
    assign(m_tableIndexes, std::move(value), &AppViewModel::tableIndexesChanged);
}

void AppViewModel::setTableForeignKeys(QList<ForeignKeyInfo> value)
{
    assign(m_tableForeignKeys, std::move(value), &AppViewModel::tableForeignKeysChanged);
}

void AppViewModel::setTableDetails(std::optional<TableDetails> value)
{
    assignAlways(m_tableDetails, std::move(value), &AppViewModel::tableDetailsChanged);
}

void AppViewModel::setTableFilterText(QString value)
{
    assign(m_tableFilterText, std::move(value), &AppViewModel::tableFilterTextChanged);
}

void AppViewModel::setTableFilters(QList<TableFilterRule> value)
{
    assign(m_tableFilters, std::move(value), &AppViewModel::tableFiltersChanged);
}

void AppViewModel::setTableFilterJoinMode(TableFilterJoinMode value)
{
    assign(m_tableFilterJoinMode, std::move(value), &AppViewModel::tableFilterJoinModeChanged);
}

void AppViewModel::setTableSortColumn(std::optional<QString> value)
{
    assign(m_tableSortColumn, std::move(value), &AppViewModel::tableSortColumnChanged);
}

void AppViewModel::setTableSortAscending(bool value)
{
    assign(m_tableSortAscending, std::move(value), &AppViewModel::tableSortAscendingChanged);
}

void AppViewModel::setTableContentScrollPosition(QPointF value)
{
    assign(m_tableContentScrollPosition, std::move(value), &AppViewModel::tableContentScrollPositionChanged);
}

void AppViewModel::setContentNeedsRefresh(bool value)
{
    assign(m_contentNeedsRefresh, std::move(value), &AppViewModel::contentNeedsRefreshChanged);
}

void AppViewModel::setQueryTabs(QList<QueryTab> value)
{
    assignAlways(m_queryTabs, std::move(value), &AppViewModel::queryTabsChanged);
}

void AppViewModel::setSelectedQueryTabID(std::optional<QUuid> value)
{
    assign(m_selectedQueryTabID, std::move(value), &AppViewModel::selectedQueryTabIDChanged);
}

void AppViewModel::setQueryHistory(QList<QueryHistoryEntry> value)
{
    assign(m_queryHistory, std::move(value), &AppViewModel::queryHistoryChanged);
}

void AppViewModel::setSavedQueries(QList<SavedQuery> value)
{
    assign(m_savedQueries, std::move(value), &AppViewModel::savedQueriesChanged);
}

// Sets the list that savedFiltersForCurrentTable searches; the store is not written from here.
void AppViewModel::setSavedTableFilters(QList<SavedTableFilter> value)
{
    assign(m_savedTableFilters, std::move(value), &AppViewModel::savedTableFiltersChanged);
}

void AppViewModel::setIsImportingDatabase(bool value)
{
    assign(m_isImportingDatabase, std::move(value), &AppViewModel::isImportingDatabaseChanged);
}

void AppViewModel::setImportProgress(std::optional<DatabaseImportProgress> value)
{
    assignAlways(m_importProgress, std::move(value), &AppViewModel::importProgressChanged);
}

void AppViewModel::setIsImportingCSV(bool value)
{
    assign(m_isImportingCSV, std::move(value), &AppViewModel::isImportingCSVChanged);
}

void AppViewModel::setCsvImportProgress(std::optional<CSVImportProgress> value)
{
    assignAlways(m_csvImportProgress, std::move(value), &AppViewModel::csvImportProgressChanged);
}

void AppViewModel::setServerCollations(ServerNameList value)
{
    assign(m_serverCollations, std::move(value), &AppViewModel::serverCollationsChanged);
}

void AppViewModel::setServerEngines(ServerNameList value)
{
    assign(m_serverEngines, std::move(value), &AppViewModel::serverEnginesChanged);
}

void AppViewModel::setCsvImportResult(std::optional<CSVImportResult> value)
{
    assignAlways(m_csvImportResult, std::move(value), &AppViewModel::csvImportResultChanged);
}

void AppViewModel::setTableExportProgress(std::optional<TableExportProgress> value)
{
    assign(m_tableExportProgress, std::move(value), &AppViewModel::tableExportProgressChanged);
}

// preflightProductionSafeguards raises this and isRunningQuery before its first wait and lowers
// both after the session database is restored, so neither drops between two statements.
void AppViewModel::setIsLoading(bool value)
{
    assign(m_isLoading, std::move(value), &AppViewModel::isLoadingChanged);
}

void AppViewModel::setIsRunningQuery(bool value)
{
    assign(m_isRunningQuery, std::move(value), &AppViewModel::isRunningQueryChanged);
}

// Clearing an error also empties the status shown with it. After showFailure(e, "Import failed"),
// passing nullopt empties both; if setStatusMessage("Done") came in between, "Done" stays.
// Replacing one error with another leaves the status alone, and an optional holding an empty
// string counts as an error, not as a clear.
void AppViewModel::setErrorMessage(std::optional<QString> value)
{
    // Worked out before the assign, which moves value away and overwrites the old error this test
    // needs.
    const bool cleared = !value && m_errorMessage;
    assign(m_errorMessage, std::move(value), &AppViewModel::errorMessageChanged);
    if (cleared && m_statusIsFailure)
        setStatusMessage(QString());
}

// Any status set through here counts as an ordinary note, even one with the same text as the
// failure before it, so clearing the error later leaves it in place.
void AppViewModel::setStatusMessage(QString value)
{
    m_statusIsFailure = false;
    assign(m_statusMessage, std::move(value), &AppViewModel::statusMessageChanged);
}

// Shows an error and its status as a pair that a later setErrorMessage(std::nullopt) takes down
// together.
void AppViewModel::showFailure(QString error, QString status)
{
    setErrorMessage(std::move(error));
    setStatusMessage(std::move(status));
    // Must stay last, since setStatusMessage resets the flag; set any earlier, it would be lost
    // and the status would outlive its error.
    m_statusIsFailure = true;
}

void AppViewModel::setSelectedRowIndex(std::optional<int> value)
{
    assign(m_selectedRowIndex, std::move(value), &AppViewModel::selectedRowIndexChanged);
}

// preflightProductionSafeguards returns its warning and does not store it here, so its caller
// decides what becomes pending.
void AppViewModel::setPendingProductionQueryWarning(std::optional<ProductionQueryWarning> value)
{
    assignAlways(m_pendingProductionQueryWarning, std::move(value), &AppViewModel::pendingProductionQueryWarningChanged);
}

void AppViewModel::setLatestTableContentRequestID(QUuid value)
{
    assign(m_latestTableContentRequestID, std::move(value), &AppViewModel::latestTableContentRequestIDChanged);
}

void AppViewModel::setContentStructurePreloadTasks(QHash<SidebarItemKey, TaskHandle> value)
{
    assign(m_contentStructurePreloadTasks, std::move(value), &AppViewModel::contentStructurePreloadTasksChanged);
}

void AppViewModel::setQueryAutocompleteWarmupTasks(QHash<QString, TaskHandle> value)
{
    assign(m_queryAutocompleteWarmupTasks, std::move(value), &AppViewModel::queryAutocompleteWarmupTasksChanged);
}

