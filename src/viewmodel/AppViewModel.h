#pragma once

#include "model/ColumnInfo.h"
#include "model/ContentTab.h"
#include "model/DatabaseImportProgress.h"
#include "model/ForeignKeyInfo.h"
#include "model/RowIndexSet.h"
#include "model/IndexInfo.h"
#include "model/QueryExportFormat.h"
#include "viewmodel/CellBytes.h"
#include "model/QueryHistoryEntry.h"
#include "model/QueryTab.h"
#include "model/SavedConnection.h"
#include "model/SavedQuery.h"
#include "model/SavedTableFilter.h"
#include "model/SidebarItem.h"
#include "model/TableData.h"
#include "model/TableDetails.h"
#include "model/TableFilterJoinMode.h"
#include "model/TableFilterRule.h"
#include "model/CSVImportDocument.h"
#include "viewmodel/CSVImportOptions.h"
#include "viewmodel/CSVImportProgress.h"
#include "viewmodel/CSVImportResult.h"
#include "viewmodel/ColumnDraft.h"
#include "viewmodel/ProductionQueryWarning.h"
#include "viewmodel/ServerChangeNote.h"
#include "viewmodel/ServerNameList.h"
#include "viewmodel/TableExportProgress.h"
#include "viewmodel/TaskHandle.h"
#include "viewmodel/ParsedSQLStatement.h"
#include "viewmodel/ProductionQueryPlan.h"
#include "viewmodel/StatementRowLimit.h"
#include "service/ColumnDefinitionText.h"
#include "service/DatabaseService.h"
#include "service/TablePageSQL.h"
#include "viewmodel/AppStores.h"
#include "viewmodel/Attempt.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class ExportTextWriter;
class SqlCode;

// The view model of one workspace tab: the single source of truth for every
// view of the tab. Main thread only.
//
// Every observed property has a change signal. A write of a value equal to the
// stored one announces nothing; properties whose type has no equality
// (table data and structure, table details, editable structures, query tabs,
// import progress, CSV import records, the pending production warning)
// announce every write. In-place changes of operations announce without
// comparing (editInPlace).
//
// Operations live in one source file per area. They report through two texts:
// statusMessage (progress texts end with "…", results name the outcome or the
// failed operation) and errorMessage (the user-facing text of the last
// failure, cleared when an operation that can fail starts).
class AppViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isConnected READ isConnected WRITE setIsConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(bool isConnectionLost READ isConnectionLost WRITE setIsConnectionLost NOTIFY isConnectionLostChanged)
    Q_PROPERTY(QString connectedHost READ connectedHost WRITE setConnectedHost NOTIFY connectedHostChanged)
    Q_PROPERTY(std::optional<SavedConnection> currentConnectionConfig READ currentConnectionConfig WRITE setCurrentConnectionConfig NOTIFY currentConnectionConfigChanged)
    Q_PROPERTY(QList<SavedConnection> savedConnections READ savedConnections NOTIFY savedConnectionsChanged)
    Q_PROPERTY(QStringList connectionGroups READ connectionGroups NOTIFY connectionGroupsChanged)
    Q_PROPERTY(QStringList databases READ databases WRITE setDatabases NOTIFY databasesChanged)
    Q_PROPERTY(std::optional<QString> selectedDatabase READ selectedDatabase WRITE setSelectedDatabase NOTIFY selectedDatabaseChanged)
    Q_PROPERTY(QHash<QString, QStringList> tablesForDatabase READ tablesForDatabase WRITE setTablesForDatabase NOTIFY tablesForDatabaseChanged)
    Q_PROPERTY(QHash<QString, QStringList> viewsForDatabase READ viewsForDatabase WRITE setViewsForDatabase NOTIFY viewsForDatabaseChanged)
    Q_PROPERTY(QHash<SidebarItemKey, QStringList> queryAutocompleteColumnsByItemID READ queryAutocompleteColumnsByItemID WRITE setQueryAutocompleteColumnsByItemID NOTIFY queryAutocompleteColumnsByItemIDChanged)
    Q_PROPERTY(QHash<SidebarItemKey, QList<ColumnInfo>> queryEditableStructuresByItemID READ queryEditableStructuresByItemID WRITE setQueryEditableStructuresByItemID NOTIFY queryEditableStructuresByItemIDChanged)
    Q_PROPERTY(QHash<SidebarItemKey, QList<IndexInfo>> queryEditableIndexesByItemID READ queryEditableIndexesByItemID WRITE setQueryEditableIndexesByItemID NOTIFY queryEditableIndexesByItemIDChanged)
    Q_PROPERTY(std::optional<SidebarItem> selectedItem READ selectedItem WRITE setSelectedItem NOTIFY selectedItemChanged)
    Q_PROPERTY(ContentTab activeTab READ activeTab WRITE storeActiveTab NOTIFY activeTabChanged)
    Q_PROPERTY(std::optional<TableData> tableData READ tableData WRITE setTableData NOTIFY tableDataChanged)
    Q_PROPERTY(QList<ColumnInfo> tableStructure READ tableStructure WRITE setTableStructure NOTIFY tableStructureChanged)
    Q_PROPERTY(QList<IndexInfo> tableIndexes READ tableIndexes WRITE setTableIndexes NOTIFY tableIndexesChanged)
    Q_PROPERTY(QList<ForeignKeyInfo> tableForeignKeys READ tableForeignKeys WRITE setTableForeignKeys NOTIFY tableForeignKeysChanged)
    Q_PROPERTY(std::optional<TableDetails> tableDetails READ tableDetails WRITE setTableDetails NOTIFY tableDetailsChanged)
    Q_PROPERTY(ServerNameList serverCollations READ serverCollations WRITE setServerCollations NOTIFY serverCollationsChanged)
    Q_PROPERTY(ServerNameList serverEngines READ serverEngines WRITE setServerEngines NOTIFY serverEnginesChanged)
    Q_PROPERTY(QString tableFilterText READ tableFilterText WRITE setTableFilterText NOTIFY tableFilterTextChanged)
    Q_PROPERTY(QList<TableFilterRule> tableFilters READ tableFilters WRITE setTableFilters NOTIFY tableFiltersChanged)
    Q_PROPERTY(TableFilterJoinMode tableFilterJoinMode READ tableFilterJoinMode WRITE setTableFilterJoinMode NOTIFY tableFilterJoinModeChanged)
    Q_PROPERTY(std::optional<QString> tableSortColumn READ tableSortColumn WRITE setTableSortColumn NOTIFY tableSortColumnChanged)
    Q_PROPERTY(bool tableSortAscending READ tableSortAscending WRITE setTableSortAscending NOTIFY tableSortAscendingChanged)
    Q_PROPERTY(QPointF tableContentScrollPosition READ tableContentScrollPosition WRITE setTableContentScrollPosition NOTIFY tableContentScrollPositionChanged)
    Q_PROPERTY(bool contentNeedsRefresh READ contentNeedsRefresh WRITE setContentNeedsRefresh NOTIFY contentNeedsRefreshChanged)
    Q_PROPERTY(QList<QueryTab> queryTabs READ queryTabs WRITE setQueryTabs NOTIFY queryTabsChanged)
    Q_PROPERTY(std::optional<QUuid> selectedQueryTabID READ selectedQueryTabID WRITE setSelectedQueryTabID NOTIFY selectedQueryTabIDChanged)
    Q_PROPERTY(QList<QueryHistoryEntry> queryHistory READ queryHistory NOTIFY queryHistoryChanged)
    Q_PROPERTY(QList<SavedQuery> savedQueries READ savedQueries NOTIFY savedQueriesChanged)
    Q_PROPERTY(QList<SavedTableFilter> savedTableFilters READ savedTableFilters NOTIFY savedTableFiltersChanged)
    Q_PROPERTY(bool isImportingDatabase READ isImportingDatabase WRITE setIsImportingDatabase NOTIFY isImportingDatabaseChanged)
    Q_PROPERTY(std::optional<DatabaseImportProgress> importProgress READ importProgress WRITE setImportProgress NOTIFY importProgressChanged)
    Q_PROPERTY(bool isImportingCSV READ isImportingCSV WRITE setIsImportingCSV NOTIFY isImportingCSVChanged)
    Q_PROPERTY(std::optional<CSVImportProgress> csvImportProgress READ csvImportProgress WRITE setCsvImportProgress NOTIFY csvImportProgressChanged)
    Q_PROPERTY(std::optional<CSVImportResult> csvImportResult READ csvImportResult WRITE setCsvImportResult NOTIFY csvImportResultChanged)
    Q_PROPERTY(std::optional<TableExportProgress> tableExportProgress READ tableExportProgress WRITE setTableExportProgress NOTIFY tableExportProgressChanged)
    Q_PROPERTY(bool isLoading READ isLoading WRITE setIsLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isRunningQuery READ isRunningQuery WRITE setIsRunningQuery NOTIFY isRunningQueryChanged)
    Q_PROPERTY(std::optional<QString> errorMessage READ errorMessage WRITE setErrorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage WRITE setStatusMessage NOTIFY statusMessageChanged)
    Q_PROPERTY(std::optional<int> selectedRowIndex READ selectedRowIndex WRITE setSelectedRowIndex NOTIFY selectedRowIndexChanged)
    Q_PROPERTY(std::optional<ProductionQueryWarning> pendingProductionQueryWarning READ pendingProductionQueryWarning WRITE setPendingProductionQueryWarning NOTIFY pendingProductionQueryWarningChanged)
    Q_PROPERTY(QUuid latestTableContentRequestID READ latestTableContentRequestID WRITE setLatestTableContentRequestID NOTIFY latestTableContentRequestIDChanged)
    Q_PROPERTY(QHash<SidebarItemKey, TaskHandle> contentStructurePreloadTasks READ contentStructurePreloadTasks WRITE setContentStructurePreloadTasks NOTIFY contentStructurePreloadTasksChanged)
    Q_PROPERTY(QHash<QString, TaskHandle> queryAutocompleteWarmupTasks READ queryAutocompleteWarmupTasks WRITE setQueryAutocompleteWarmupTasks NOTIFY queryAutocompleteWarmupTasksChanged)

public:
    using ProductionQueryPlan = ::ProductionQueryPlan;
    using ParsedSQLStatement = ::ParsedSQLStatement;

    // With the app-wide stores of the process.
    explicit AppViewModel(QObject *parent = nullptr);
    explicit AppViewModel(AppStores stores, QObject *parent = nullptr);
    ~AppViewModel() override;

    // The view model's log category, "com.tallowmere.sqlvexel.app".
    static const QLoggingCategory &logger();

    bool isConnected() const { return m_isConnected; }
    // Connected, but the server connection is gone (the server ended it, or
    // opening it again failed) until an action opens it again; the service
    // says so after each operation.
    bool isConnectionLost() const { return m_isConnectionLost; }
    const QString &connectedHost() const { return m_connectedHost; }
    const std::optional<SavedConnection> &currentConnectionConfig() const { return m_currentConnectionConfig; }
    const QList<SavedConnection> &savedConnections() const { return m_savedConnections; }
    const QStringList &connectionGroups() const { return m_connectionGroups; }
    const QStringList &databases() const { return m_databases; }
    const std::optional<QString> &selectedDatabase() const { return m_selectedDatabase; }
    const QHash<QString, QStringList> &tablesForDatabase() const { return m_tablesForDatabase; }
    const QHash<QString, QStringList> &viewsForDatabase() const { return m_viewsForDatabase; }
    const QHash<SidebarItemKey, QStringList> &queryAutocompleteColumnsByItemID() const { return m_queryAutocompleteColumnsByItemID; }
    const QHash<SidebarItemKey, QList<ColumnInfo>> &queryEditableStructuresByItemID() const { return m_queryEditableStructuresByItemID; }
    const QHash<SidebarItemKey, QList<IndexInfo>> &queryEditableIndexesByItemID() const { return m_queryEditableIndexesByItemID; }
    const std::optional<SidebarItem> &selectedItem() const { return m_selectedItem; }
    ContentTab activeTab() const { return m_activeTab; }
    const std::optional<TableData> &tableData() const { return m_tableData; }
    const QList<ColumnInfo> &tableStructure() const { return m_tableStructure; }
    const QList<IndexInfo> &tableIndexes() const { return m_tableIndexes; }
    const QList<ForeignKeyInfo> &tableForeignKeys() const { return m_tableForeignKeys; }
    const std::optional<TableDetails> &tableDetails() const { return m_tableDetails; }
    const ServerNameList &serverCollations() const { return m_serverCollations; }
    const ServerNameList &serverEngines() const { return m_serverEngines; }
    const QString &tableFilterText() const { return m_tableFilterText; }
    const QList<TableFilterRule> &tableFilters() const { return m_tableFilters; }
    TableFilterJoinMode tableFilterJoinMode() const { return m_tableFilterJoinMode; }
    const std::optional<QString> &tableSortColumn() const { return m_tableSortColumn; }
    bool tableSortAscending() const { return m_tableSortAscending; }
    const QPointF &tableContentScrollPosition() const { return m_tableContentScrollPosition; }
    bool contentNeedsRefresh() const { return m_contentNeedsRefresh; }
    const QList<QueryTab> &queryTabs() const { return m_queryTabs; }
    const std::optional<QUuid> &selectedQueryTabID() const { return m_selectedQueryTabID; }
    const QList<QueryHistoryEntry> &queryHistory() const { return m_queryHistory; }
    const QList<SavedQuery> &savedQueries() const { return m_savedQueries; }
    const QList<SavedTableFilter> &savedTableFilters() const { return m_savedTableFilters; }
    bool isImportingDatabase() const { return m_isImportingDatabase; }
    const std::optional<DatabaseImportProgress> &importProgress() const { return m_importProgress; }
    bool isImportingCSV() const { return m_isImportingCSV; }
    const std::optional<CSVImportProgress> &csvImportProgress() const { return m_csvImportProgress; }
    const std::optional<CSVImportResult> &csvImportResult() const { return m_csvImportResult; }
    const std::optional<TableExportProgress> &tableExportProgress() const { return m_tableExportProgress; }
    bool isLoading() const { return m_isLoading; }
    bool isRunningQuery() const { return m_isRunningQuery; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const QString &statusMessage() const { return m_statusMessage; }
    const std::optional<int> &selectedRowIndex() const { return m_selectedRowIndex; }
    const std::optional<ProductionQueryWarning> &pendingProductionQueryWarning() const { return m_pendingProductionQueryWarning; }
    const QUuid &latestTableContentRequestID() const { return m_latestTableContentRequestID; }
    const QHash<SidebarItemKey, TaskHandle> &contentStructurePreloadTasks() const { return m_contentStructurePreloadTasks; }
    const QHash<QString, TaskHandle> &queryAutocompleteWarmupTasks() const { return m_queryAutocompleteWarmupTasks; }

    void setIsConnected(bool value);
    void setIsConnectionLost(bool value);
    void setConnectedHost(QString value);
    void setCurrentConnectionConfig(std::optional<SavedConnection> value);
    void setDatabases(QStringList value);
    void setSelectedDatabase(std::optional<QString> value);
    void setTablesForDatabase(QHash<QString, QStringList> value);
    void setViewsForDatabase(QHash<QString, QStringList> value);
    void setQueryAutocompleteColumnsByItemID(QHash<SidebarItemKey, QStringList> value);
    void setQueryEditableStructuresByItemID(QHash<SidebarItemKey, QList<ColumnInfo>> value);
    void setQueryEditableIndexesByItemID(QHash<SidebarItemKey, QList<IndexInfo>> value);
    void setSelectedItem(std::optional<SidebarItem> value);
    void storeActiveTab(ContentTab value);
    void setTableData(std::optional<TableData> value);
    void setTableStructure(QList<ColumnInfo> value);
    void setTableIndexes(QList<IndexInfo> value);
    void setTableForeignKeys(QList<ForeignKeyInfo> value);
    void setTableDetails(std::optional<TableDetails> value);
    void setServerCollations(ServerNameList value);
    void setServerEngines(ServerNameList value);
    void setTableFilterText(QString value);
    void setTableFilters(QList<TableFilterRule> value);
    void setTableFilterJoinMode(TableFilterJoinMode value);
    void setTableSortColumn(std::optional<QString> value);
    void setTableSortAscending(bool value);
    void setTableContentScrollPosition(QPointF value);
    void setContentNeedsRefresh(bool value);
    void setQueryTabs(QList<QueryTab> value);
    void setSelectedQueryTabID(std::optional<QUuid> value);
    void setIsImportingDatabase(bool value);
    void setImportProgress(std::optional<DatabaseImportProgress> value);
    void setIsImportingCSV(bool value);
    void setCsvImportProgress(std::optional<CSVImportProgress> value);
    void setCsvImportResult(std::optional<CSVImportResult> value);
    void setTableExportProgress(std::optional<TableExportProgress> value);
    void setIsLoading(bool value);
    void setIsRunningQuery(bool value);
    void setErrorMessage(std::optional<QString> value);
    void setStatusMessage(QString value);
    // Ends an action that failed or was refused: its error, and its own short
    // failure on the status line ("Row update failed"), which goes with the
    // error when that is dismissed or cleared, so no note of an earlier
    // action stays under it and none stays after it.
    void showFailure(QString error, QString status);
    void setSelectedRowIndex(std::optional<int> value);
    void setPendingProductionQueryWarning(std::optional<ProductionQueryWarning> value);
    void setLatestTableContentRequestID(QUuid value);
    void setContentStructurePreloadTasks(QHash<SidebarItemKey, TaskHandle> value);
    void setQueryAutocompleteWarmupTasks(QHash<QString, TaskHandle> value);

    // The tab's database service, the same object for the view model's life.
    DatabaseService &db() const { return *m_db; }

    // Connect and disconnect. Neither throws: outcomes are reported through
    // statusMessage and errorMessage. connect is ignored while isLoading.
    QCoro::Task<> connect(SavedConnection connection);
    QCoro::Task<> disconnect();
    // connect for a caller that asks for the passwords itself when the
    // keyring cannot be read: nothing is then sent or reported, and the
    // keyring's failure comes back; none otherwise.
    QCoro::Task<std::optional<QString>> connectUnlessKeyringFails(SavedConnection connection);
    // connect with the passwords the connection holds (typed for this run),
    // the keyring not read.
    QCoro::Task<> connectWithGivenPasswords(SavedConnection connection);
    // The connection with its passwords read from the keychain when it keeps
    // them there; throws ConnectionKeychainError when a read fails.
    static QCoro::Task<SavedConnection> fillKeychainCredentials(SavedConnection connection);
    // Replaces the query tabs by one fresh "Query 1" and selects it.
    void resetQueryTabs();

    // Saved connections and groups, changed through the app-wide store that
    // every tab mirrors; passwords go to the keychain when the connection
    // keeps them there. Both wait for the keychain only when it is involved
    // (a connection that never kept passwords there is stored at once), and
    // finish their change of the store even when the view model goes away
    // while the keychain answers.
    QCoro::Task<> saveConnection(SavedConnection connection);
    QCoro::Task<> deleteConnection(QUuid id);
    void addConnectionGroup(const QString &name);
    void moveConnectionToGroup(const QUuid &id, const std::optional<QString> &group);
    void moveConnectionGroup(const QString &dragged, const QString &target);
    void deleteConnectionGroup(const QString &name);

    // Database selection and the table and view lists. A database's lists
    // are read again each time it is chosen (tables come and go from other
    // clients); held lists stay on show meanwhile, and stay when new ones
    // cannot be read: errorMessage then says why, and the status line "Could
    // not load the tables of " and the database.
    QCoro::Task<> selectDatabase(QString name);
    QCoro::Task<> loadDatabaseObjectLists(QString database);
    // The lists the user sees, read again: the database list (forgetting the
    // databases gone since), then the selected database's lists. A database
    // list that cannot be read leaves every list as it was, with the error
    // and the status "Could not load the database list".
    QCoro::Task<> loadDatabaseObjectListsIfNeeded();
    QCoro::Task<> createDatabase(QString name);
    QCoro::Task<> dropDatabase(QString name);

    // Table operations (AppViewModelTables.cpp). Each sends one statement in
    // the table's database (createTable: the selected one) and reports it in
    // the status line; a statement that failed, or that the service could
    // not send, is a failure that reloads and selects nothing. A view, or a
    // name blank after trimming, does nothing at all.
    //
    // Creates the table with one NOT NULL first column (optionally
    // AUTO_INCREMENT and the primary key) and opens it with fresh table
    // state. The type is sent trimmed and as typed.
    QCoro::Task<> createTable(QString tableName, QString columnName, QString columnType, bool primaryKey,
                              bool autoIncrement);
    // Renames within the table's database; the open table follows the rename.
    QCoro::Task<> renameTable(SidebarItem item, QString newName);
    // The open table, when it is the dropped one, is closed before the lists
    // reload.
    QCoro::Task<> dropTable(SidebarItem item);
    // The open table, when it is the truncated one, shows an empty page at
    // once, then reloads in its mode.
    QCoro::Task<> truncateTable(SidebarItem item);

    // Table copies (AppViewModelTableCopies.cpp). Rows move inside the server
    // only, by one INSERT … SELECT that names the same columns on both sides:
    // the source's columns that take values, invisible ones included,
    // generated ones left out. A statement that failed or could not be sent
    // ends the run; a CREATE that did not succeed is never followed by an
    // INSERT. A view, a name blank after trimming or a copy onto itself does
    // nothing at all.
    //
    // A new table next to the source (CREATE TABLE … LIKE), with its rows on
    // request, opened with fresh table state.
    QCoro::Task<> duplicateTable(SidebarItem item, QString newName, bool includeData);
    // The same into targetDatabase, which becomes the current database. With
    // rows, a success needs the source's count, the rows the INSERT reported
    // and the new table's count to agree. The new table stays after a failure.
    QCoro::Task<> duplicateTableAcrossDatabases(SidebarItem sourceItem, QString targetDatabase, QString targetName,
                                                bool includeRows);
    // Adds the source's rows to the existing table targetName of the same
    // database, over the columns both have by exact name (and the target does
    // not generate); reloads the target when it is the open table.
    QCoro::Task<> copyTableData(SidebarItem sourceItem, QString targetName);

    // Dumps and imports (AppViewModelDumps.cpp).
    //
    // The database's tables, then its views, each kind by name without regard
    // to case (dumpObjectOrder). Fails as a whole with the first error of the
    // two lists (the tables' first); publishes nothing.
    QCoro::Task<QList<DatabaseDumpObject>> loadDumpObjects(QString database);
    // Dumps the item (a view as a view) of its database to outputPath with
    // the schema, data, views, routines and triggers; progress reaches the
    // handler on the main thread. On success the status names the item and
    // the file; a failure is rethrown unchanged and sets nothing.
    QCoro::Task<> runDatabaseDump(SidebarItem item, QString outputPath,
                                  DatabaseService::DumpProgressHandler progress = {});
    // What a dump of chosen tables from the sidebar writes: schema, data,
    // views, routines and triggers; no events, no CREATE DATABASE.
    static DatabaseDumpOptions objectDumpOptions();
    // Stops the running dump (it then fails with "Dump canceled."); the
    // status says whether one was running. Never fails.
    QCoro::Task<> cancelDump();
    // Hands a report made on any thread to handler on the main thread, in a
    // queued call; returns at once. Reports keep their order.
    static void relayDumpProgress(const DatabaseDumpProgress &progress,
                                  const DatabaseService::DumpProgressHandler &handler);
    // Replays the SQL file at inputPath into database with mysql.
    // isImportingDatabase and importProgress follow the import (each report
    // then reaches progress too) and return to idle when it ends, also on
    // failure; a report that arrives after that end is dropped. Whatever
    // the outcome (a failed file may have run its first statements), the
    // lists load again (loadDatabaseObjectListsIfNeeded) and so does the
    // selected object of that database (the page in the Content mode, the
    // structure in the Structure mode). On success the status names the file
    // and the database; a failure is rethrown unchanged, with the status
    // "Import failed". Refused while an import runs.
    QCoro::Task<> importDatabase(QString database, QString inputPath,
                                 DatabaseService::ImportProgressHandler progress);
    static constexpr int importAlreadyRunningCode = 130;
    // Imports are numbered from 1 in the order they start; the running
    // one's number, 0 while none runs.
    quint64 runningImportNumber() const { return m_runningImport; }
    // The service's progress callback of import number `import`: called on
    // any thread, it hands each report to the main thread in a queued call
    // and returns at once. There the report becomes importProgress and
    // reaches handler, unless that import is no longer the running one.
    static DatabaseService::ImportProgressHandler importProgressRelay(QPointer<AppViewModel> vm, quint64 import,
                                                                      DatabaseService::ImportProgressHandler handler);

    // CSV import (AppViewModelCSVImport.cpp).
    //
    // Writes the document's data rows into the selected table in batches of
    // options.batchSize rows (at least 1), one statement each, in file order;
    // mapping runs from source column index to target column name. Checks
    // the request first and throws AppError 110 to 114 before changing or
    // sending anything; publishes csvImportProgress after every batch; then
    // reloads the current page and publishes csvImportResult. A failing batch
    // ends the import with AppError 115, which says which rows went in before
    // it and what became of it; earlier batches stay in the table. The rows
    // are read from the document's file again as the batches go, a few
    // batches ahead; a file that changed since it was loaded ends the import
    // with AppError 117 (or FileReadError before anything was sent), which
    // says how far it got.
    QCoro::Task<CSVImportResult> importCSV(CSVImportDocument document, QMap<int, QString> mapping,
                                           CSVImportOptions options);
    // Back to idle: isImportingCSV false, csvImportProgress none.
    void finishCSVImport();

    // Table pages (AppViewModelTablePages.cpp). A content load is superseded,
    // never cancelled: each stores a fresh latestTableContentRequestID, and a
    // load that is no longer the newest, or whose item is no longer the
    // selected one, publishes nothing when it ends.
    //
    // Makes item the selected one with fresh filters, sort and page state and
    // loads what the active mode shows (nothing in the Query mode).
    QCoro::Task<> selectSidebarItem(SidebarItem item);
    // Loads and publishes one page of the item's rows with the current filters
    // and sort. A first page asked for with preferFastPreview comes as a
    // preview of at most 50 rows when pages are larger, and a follow-up
    // (not awaited) replaces it with the full page.
    QCoro::Task<> loadTableContent(SidebarItem item, qint64 page, bool preferFastPreview);
    // The follow-up: the full first page, published only while the preview's
    // request is the newest and its item the selected one. previewColumns:
    // those the preview read, named when none are known by then.
    QCoro::Task<> loadFullPageAfterPreview(SidebarItem item, QUuid requestID, qint64 fullPageSize,
                                           QList<ColumnInfo> previewColumns = {});

    // Table structure and the by-item caches (AppViewModelTableStructure.cpp).
    //
    // Columns and details, then (tables) indexes and foreign keys, into the
    // caches under the item's key; the published fields only while the item
    // is the selected one.
    QCoro::Task<> loadTableStructure(SidebarItem item);
    // The item's columns: the loaded ones while it is selected and they are
    // known, else the cached ones, else none. Never queries the server.
    QList<ColumnInfo> cachedStructure(const SidebarItem &item) const;
    // The same for the item's indexes.
    QList<IndexInfo> cachedIndexes(const SidebarItem &item) const;
    // Starts a background load of the item's columns (and a table's indexes)
    // unless they are known or already on their way. readColumns: the
    // columns a page load has just read, which are then not read again.
    void preloadContentStructure(std::optional<SidebarItem> item, QList<ColumnInfo> readColumns = {});
    // Fetches what editing a table's rows needs: its columns and indexes.
    // Never fails; a failed fetch leaves the caches as they were.
    QCoro::Task<> ensureQueryEditableStructure(SidebarItem item);

    // Column commands (AppViewModelColumns.cpp). Each acts on the table it is
    // given (the one its sheet, confirmation or drag was opened for) and does
    // nothing for a view. An edit or a move restates the column from the
    // server's own CREATE TABLE text, read afresh, never from DESCRIBE.
    //
    // Runs one ALTER in the table's database; on success reloads its
    // structure (and, in the Content mode, its page) while it is still the
    // selected table, then reports successText, followed by the warnings and
    // notes the server left ("Column updated with 1 warning: Data truncated
    // for column 'a' at row 1"); a failure, or a statement that could not be
    // sent, ends in "Schema change failed".
    QCoro::Task<> runSchemaChange(SidebarItem table, DatabaseService::SQLBuilder build, QString successText);
    QCoro::Task<> addColumn(SidebarItem table, ColumnDraft draft);
    // Replaces only what differs between the draft the editor started from
    // and the submitted one; sends nothing when nothing differs.
    QCoro::Task<> updateColumn(SidebarItem table, QString column, ColumnDraft startDraft, ColumnDraft draft);
    QCoro::Task<> dropColumn(SidebarItem table, QString field);
    // Moves `moved` to where `target` stands in the table's column order.
    QCoro::Task<> reorderColumn(SidebarItem table, QString moved, QString target);
    // The position clause of a move, from the column order: " FIRST" or
    // " AFTER `name`"; none when either name is missing or they are equal.
    static std::optional<QString> reorderPosition(const QStringList &order, const QString &moved, const QString &target);

    // Index, foreign-key and table-option commands (AppViewModelTableKeys.cpp),
    // each on the table its sheet was opened for, nothing for a view; they run
    // through runSchemaChange.
    //
    // kind is compared exactly: "UNIQUE" and "FULLTEXT" give those indexes,
    // any other text a plain one. Nothing happens without columns.
    QCoro::Task<> createIndex(SidebarItem table, QString name, QString kind, QStringList columns);
    // The primary index is dropped by DROP PRIMARY KEY, whatever its name.
    QCoro::Task<> dropIndex(SidebarItem table, IndexInfo index);
    // The name is trimmed; a blank one does nothing. The referenced table is
    // in the table's own database; the rules must be RESTRICT, CASCADE,
    // SET NULL or NO ACTION.
    QCoro::Task<> createForeignKey(SidebarItem table, QString name, QString column, QString referencedTable,
                                   QString referencedColumn, QString onDelete, QString onUpdate);
    QCoro::Task<> dropForeignKey(SidebarItem table, ForeignKeyInfo key);
    // Sends only what differs from the table's loaded details and primary
    // key (the key compared as a set of columns); with nothing changed no
    // statement runs. A comment of exactly "NULL" clears the comment.
    QCoro::Task<> updateTableOptions(SidebarItem table, QString engine, QString collation, QString comment,
                                     QStringList primaryKeyColumns);
    // The column names of database.table in the server's order; changes no
    // state and passes the service's error on.
    QCoro::Task<QStringList> loadReferencedColumns(QString table, QString database);
    // Reads the server's collations (SHOW COLLATION) and its usable storage
    // engines (SHOW ENGINES, support YES or DEFAULT) into serverCollations
    // and serverEngines, once per connection: nothing happens while they are
    // listed or being read. A failed read makes them unreadable (a later call
    // reads again) and sets no message. Never fails.
    QCoro::Task<> loadTableOptionChoices();

    // Trigger, routine and event commands (AppViewModelDatabaseObjects.cpp).
    // They reload nothing; the outcome is in statusMessage and errorMessage.
    QCoro::Task<> dropRoutineObject(DatabaseObjectInfo object, QString database);
    // name serves only the status text: the object is named by the definition.
    QCoro::Task<> createRoutineObject(QString definition, DatabaseObjectInfo::Kind kind, QString name,
                                      QString database);
    // A failed replace leaves the old object as it was (see
    // DatabaseService::replaceDatabaseObject). The object keeps its definer;
    // where this account may not name it, nothing is sent and the change of
    // definer comes back (no status, no error) for the user to agree to, in
    // a second call with definerMayChange.
    QCoro::Task<std::optional<DefinerChange>> updateRoutineObject(DatabaseObjectInfo object, QString definition,
                                                                  QString database, bool definerMayChange = false);

    // Statements of a query tab's text and the SQL each is sent as.
    static QList<ParsedSQLStatement> splitSQLStatements(const QString &script);
    static QStringList statementTexts(const QString &script);
    static QString normalizedSQL(const QString &text);
    static std::optional<qint64> statementLimitValue(const QString &text);
    static LimitedStatement applyAutomaticRowLimit(const QString &sql, const QuerySafetyMode &mode,
                                                   qint64 automaticLimit);
    // The statement with the row limit of the selected query tab's mode and
    // the "preferences.querySafetyLimit" setting, read anew each time.
    LimitedStatement effectiveStatementSQL(const QString &sql) const;
    // The index of the tab whose id is selectedQueryTabID, else of the first
    // tab; none when there are no query tabs.
    std::optional<qsizetype> selectedQueryTabIndex() const;

    // Production safeguards.
    static std::optional<ProductionQueryPlan> productionQueryPlan(const QString &statement);
    static ProductionQueryPlan dmlProductionQueryPlan(const QString &statement, ProductionQueryWarning::Kind kind);
    // The first warning of the run's statements on a safeguarded connection;
    // none when every statement passed, the safeguards are off or there is no
    // connection (nothing is sent or changed then). Statements numbered in
    // `confirmed` (from 1), and those before `firstStatement`, are not
    // examined. Each count runs in the database of the last USE before the
    // statement, else the selected database. Never fails.
    QCoro::Task<std::optional<ProductionQueryWarning>> preflightProductionSafeguards(
        QString sql, QStringList statements, QSet<qint64> confirmed = {}, qint64 firstStatement = 1);
    // The rows the plan's statement would touch, counted in the selected
    // database; none when there is no count or it fails.
    QCoro::Task<std::optional<qint64>> countAffectedRows(ProductionQueryPlan plan);

    // Query runs (AppViewModelQueryRun.cpp). One run at a time, from its
    // preflight to its end: any run asked for meanwhile is refused with the
    // status "A query is already running" and sends nothing. A run belongs to
    // the query tab selected when it starts; its row limit, page, scroll
    // position and result are that tab's (a closed tab takes nothing). A USE
    // in the text moves the run's own database, never selectedDatabase. A run
    // never sets errorMessage.
    //
    // Runs sql (the selected tab's text when none) statement by statement.
    QCoro::Task<> runQuery(std::optional<QString> sql = std::nullopt, bool skipSafeguards = false);
    // Kills the running statement and stops the run before its next one.
    QCoro::Task<> cancelQuery();
    // Runs the held statement's preview with the safeguards skipped.
    QCoro::Task<> previewPendingProductionQuery();
    // Runs the held text again with the statement shown confirmed; the
    // others are still checked, and a run that had begun goes on from there.
    QCoro::Task<> runPendingProductionQueryAnyway();
    // The warning's Cancel: nothing runs.
    void cancelPendingProductionQuery();
    // Runs once with the tab's row-limit mode unlimited; an automatic tab is
    // automatic again afterwards, a custom one stays unlimited.
    QCoro::Task<> runQueryWithoutLimit(std::optional<QString> sql = std::nullopt);
    // Runs the reads and USE statements of the selected tab's text again,
    // with its row limit and no preflight; nothing else is sent and no
    // history entry is made. Nothing happens when no read is left.
    QCoro::Task<> refreshSelectedQueryResult();
    // The selection (UTF-16 units; location < 0 for none) or the whole text,
    // trimmed; none when blank.
    static std::optional<QString> executableSQLText(const QString &text, qsizetype selectionLocation,
                                                    qsizetype selectionLength, bool useWholeText);
    static std::optional<SidebarItem> querySourceItem(const QString &statement,
                                                      const std::optional<QString> &selectedDatabase,
                                                      const QHash<QString, QStringList> &tablesForDatabase);
    // Logs the diagnostics line of a SELECT result (info level, only when
    // enabled), worked out on a worker thread.
    void logQueryResultDiagnostics(const QueryResult &result, const QString &executedSQL);
    // Puts sql first in the app-wide history (once per text and database,
    // at most 100 entries).
    void appendQueryHistory(const QString &sql, const std::optional<QString> &database);
    // The selected query tab's fields; nothing without a tab.
    void setSelectedQueryTabText(QString text);
    // The text of the tab with id, selected or not; nothing when it is gone.
    void setQueryTabText(const QUuid &id, QString text);
    void setSelectedQueryTabResult(std::optional<QueryResult> result);
    // At least 0; another page also scrolls back to (0, 0).
    void setSelectedQueryTabResultPage(qint64 page);
    void setSelectedQueryTabScrollPosition(double x, double y);
    void setQueryTabSafetyMode(QuerySafetyMode mode);

    // Query tabs (AppViewModelQueryTabs.cpp).
    //
    // Appends a tab with text and the next "Query n" title, and selects it.
    void addQueryTab(const QString &text);
    // "Query " and one more than the largest number of a "Query n" title.
    QString nextQueryTabTitle() const;
    // Removes the tab and selects its neighbour when it was selected; the
    // only tab is reset instead (same id, scroll position and mode).
    void closeQueryTab(const QUuid &id);

    // History and saved queries (AppViewModelQueryLibrary.cpp), changed
    // through the app-wide stores every tab mirrors.
    //
    // Put the entry's SQL into the editor (a new tab when asked), after
    // switching to its database when the connection lists it, in the Query
    // mode. Nothing runs.
    QCoro::Task<> loadHistoryEntry(QueryHistoryEntry entry, bool inNewTab);
    QCoro::Task<> loadSavedQuery(SavedQuery query, bool inNewTab);
    void deleteHistoryEntry(const QueryHistoryEntry &entry);
    // Empties the app-wide history (every tab's) at once, unasked.
    void clearQueryHistory();
    // Name and SQL must not be blank; everything is trimmed, a blank
    // database is none.
    void saveQuery(const QString &name, const QString &group, const QString &sql,
                   const std::optional<QString> &database);
    // Sorts the stored library in its order.
    void persistSavedQueries();
    void updateSavedQuery(const QUuid &id, const QString &name, const QString &group, const QString &sql,
                          const std::optional<QString> &database);
    // New SQL and database for the saved query with query's id.
    void replaceSavedQuery(const SavedQuery &query, const QString &sql, const std::optional<QString> &database);
    void deleteSavedQuery(const QUuid &id);

    // Row editing (AppViewModelRowEditing.cpp). Rows are named by the cells
    // they showed, never by an index alone: the page may be replaced while an
    // edit waits. A statement is sent once; an UPDATE or DELETE that finds no
    // row reloads the page and fails, never reports success.
    //
    // Sets the shown row's cell in column to newValue. true when saved or
    // equal to the shown text already.
    // shownNulls flags the shown row's SQL NULL cells (ResultRows::nullFlags).
    QCoro::Task<bool> editCell(int row, int column, QString newValue, QStringList shownRow,
                               QStringList shownColumns, QList<bool> shownNulls);
    // Inserts a row of the selected table from the row editor's values; a
    // column without a value gets the server's default (no values at all
    // insert a row of defaults).
    QCoro::Task<bool> insertRow(QHash<QString, QString> values);
    // Updates the row (the selected one when row and columns are absent) to
    // the row editor's values, through a primary or unique index only, then
    // reloads page (the loaded page when absent). nulls flags row's SQL NULL
    // cells.
    QCoro::Task<bool> updateRow(QHash<QString, QString> values, std::optional<QStringList> row = std::nullopt,
                                QList<bool> nulls = {}, std::optional<QStringList> columns = std::nullopt,
                                std::optional<qint64> page = std::nullopt);
    // Deletes the page's row at rowIndex (the selected row when absent).
    QCoro::Task<> deleteSelectedRow(std::optional<int> rowIndex = std::nullopt);
    // Deletes the shown row; rowIndex only names it in the log. shownNulls as
    // for editCell. Of several rows that are identical in every column
    // (a table without a key), one is deleted.
    QCoro::Task<bool> deleteRow(QStringList shownRow, QStringList shownColumns, int rowIndex,
                                QList<bool> shownNulls);

    // Query-result row editing (AppViewModelQueryResultEditing.cpp). A result
    // is edited only against its own sourceItem, and only through the columns
    // the server reports as that table's own (queryResultTableColumns); the
    // query editor first awaits ensureQueryEditableStructure for the source.
    //
    // The source table's columns the result shows and that may be changed
    // (never an auto-increment one), in the table's order.
    QList<ColumnInfo> queryResultEditableColumns(const QueryResult &result) const;
    // The editable column the result's position index shows: the position
    // must be the source table's column of that name (queryResultTableColumns),
    // not a computed or aliased one; none otherwise.
    std::optional<ColumnInfo> queryResultEditableColumn(const QueryResult &result, qsizetype index) const;
    // Whether the row can be told apart through a primary or unique index
    // whose columns the result shows with values other than SQL NULL (by
    // their flags in nulls).
    bool isQueryResultRowEditable(const QStringList &row, const QList<bool> &nulls, const QueryResult &result) const;
    // Updates the row to the editor's values with one UPDATE … LIMIT 1 and
    // patches the shown result, or refreshes the selected tab's reads
    // (refreshSelectedQueryResult) keeping its page. true for "Row updated"
    // and "No row changes"; false with errorMessage set when refused, failed
    // or when no row matched any more (the result is then refreshed).
    // oldNulls flags oldRow's SQL NULL cells.
    QCoro::Task<bool> updateQueryResultRow(QHash<QString, QString> values, QStringList oldRow, QList<bool> oldNulls,
                                           QueryResult result);
    // Sets the cell at position index of the row to text as
    // updateQueryResultRow does; false with errorMessage set when the cell
    // cannot be edited (QueryResultEditRefusal::ofCell).
    QCoro::Task<bool> updateQueryResultCell(QStringList row, QList<bool> nulls, QueryResult result, qsizetype index,
                                            QString text);
    // Replaces the first row equal to oldRow of the selected tab's result,
    // when that result still is the edited one (same columns, origins and
    // source), with the saved values and a fresh refreshID. false otherwise.
    bool applyUpdatedRowToQueryResult(const QHash<QString, QString> &values, const QStringList &oldRow,
                                      const QList<bool> &oldNulls, const QueryResult &result,
                                      const QList<ColumnInfo> &editableColumns);

    // Value rules and row identity (AppViewModelValueRules.cpp): they read no
    // state and do no input or output. A shown row is its cell texts and a
    // null flag per cell: a text that reads "NULL" is text. A typed value of
    // "NULL" (any case) in a nullable column is the user asking for NULL.
    // Type tests compare the type's base name.
    //
    // The kind of value a column of the type takes, as a phrase.
    static QString expectedValueDescription(const QString &type);
    // "yyyy-MM-dd" of a date that exists.
    static bool isValidDateValue(const QString &text);
    // "yyyy-MM-dd HH:mm:ss", with a fraction of 1 to 6 digits or none.
    static bool isValidDateTimeValue(const QString &text);
    // None when the column takes the typed value, else the message to show.
    static std::optional<QString> validateColumnValue(const QString &value, const ColumnInfo &column);
    // The messages by column name, for the columns values has an entry for
    // (a column without one is left as it is). With startValues
    // (initialRowValues of the row being edited), only the values that differ
    // from them are checked.
    static QHash<QString, QString> validateEditedRow(
        const QHash<QString, QString> &values, const QList<ColumnInfo> &columns,
        const std::optional<QHash<QString, QString>> &startValues = std::nullopt);
    // The message shown of several: the first by column name.
    static std::optional<QString> firstValidationMessage(const QHash<QString, QString> &messages);
    // The texts a row editor starts from: an SQL NULL cell (by its flag in
    // nulls) as the empty text, a text that reads "NULL" as that text.
    static QHash<QString, QString> initialRowValues(const QStringList &row, const QList<bool> &nulls,
                                                    const QStringList &columns, const QList<ColumnInfo> &structure);
    // The literal of a typed value, quoted for the session the statement goes to.
    static QString sqlLiteral(const QString &value, const ColumnInfo &column, const SQLQuoting &quoting);
    // "`col` = 'cell'" for the first primary or unique index whose every
    // column holds a value on the shown row (not SQL NULL by its flag in
    // nulls); indexes over a binary-like column are passed over. None when
    // no index qualifies.
    static std::optional<QStringList> rowIdentityPredicates(const QStringList &row, const QList<bool> &nulls,
                                                            const QStringList &columns,
                                                            const QList<IndexInfo> &indexes,
                                                            const QList<ColumnInfo> &structure,
                                                            const SQLQuoting &quoting);
    // One predicate per shown column whose value compares exactly by its
    // shown text (comparesByShownText): IS NULL for an SQL NULL cell, by its
    // flag in nulls; none when no column qualifies.
    static std::optional<QStringList> fallbackRowPredicates(const QStringList &row, const QStringList &columns,
                                                            const QList<ColumnInfo> &structure,
                                                            const SQLQuoting &quoting, const QList<bool> &nulls);
    // Why a value of the column is never written from a text (bytes, a
    // generated column); none when it can be.
    static std::optional<QString> writeRefusal(const ColumnInfo &column);
    // Whether a shown value finds the stored one: not for bytes (a page shows
    // a placeholder) nor for floating point (the text is rounded).
    static bool comparesByShownText(const ColumnInfo &column);
    // Whether a key column's value is compared and written as a bare number:
    // an integer or BIT column's value the integer reading rule accepts, or a
    // DECIMAL's plain decimal number.
    static bool isBareNumberValue(const QString &value, const ColumnInfo &column);

    // Export texts and whole-table export (AppViewModelExport.cpp). Errors
    // are AppError values of codes 3 to 6 (ExportErrors.h), the service's
    // errors and FileWriteError.
    //
    // The text of the rows (those in `only` when given, in ascending order) in
    // format. INSERT needs a table target (code 4) and columns (code 5), both
    // checked before any row; its literals are quoted for this connection's
    // session, BIT values written bare. bytes says per column how its cells
    // hold binary values (a query result's byteColumns as rawCellBytes).
    // Never touches the server.
    QString exportText(const QStringList &columns, const ResultRows &rows, QueryExportFormat format,
                       const std::optional<SidebarItem> &target,
                       const std::optional<RowIndexSet> &only = std::nullopt,
                       const QList<CellBytes> &bytes = {}) const;
    // The text of exportText for rows of a page of table (also the INSERT
    // target), with the bytes of every binary value read from the table by
    // the row's key: a page shows a placeholder in their place, which must
    // never be written. Code 7 when a row's bytes cannot be read.
    QCoro::Task<QString> tableRowsExportText(QStringList columns, ResultRows rows, QueryExportFormat format,
                                             SidebarItem table, std::optional<RowIndexSet> only = std::nullopt);
    // Writes the rows to path in format, their bytes exactly exportText's
    // for the same rows, in batches on a worker thread into a file next to
    // path that takes path's place only once the last byte is in: on any
    // failure (a formatter error, a full disk, a file-size limit, a missing
    // folder) whatever was at path stays as it was and the error goes to the
    // caller. rowNumbers gives the rows of `rows` in the order written (all in
    // their own order when null); the rows are a shared copy, so a change of
    // the result meanwhile changes nothing in the file. Reports "Exported
    // results to " and the file name, when this object still exists.
    // bytes as for exportText.
    QCoro::Task<> exportRowsToFile(QString path, QStringList columns, ResultRows rows,
                                   std::shared_ptr<const std::vector<qint32>> rowNumbers, QueryExportFormat format,
                                   std::optional<SidebarItem> target, QList<CellBytes> bytes);
    // Rows formatted per batch of a streamed export.
    static constexpr qsizetype exportBatchRows = 4096;
    // The rows a whole-table export of the selected item would write under the
    // current filters; code 3 without a selected item.
    QCoro::Task<qint64> countRowsForTableExport();
    // Writes the selected table or view under the filters and sort of the
    // moment it starts to path, batch by batch, publishing its progress in
    // tableExportProgress. The file is written next to path and put in its
    // place only when the last batch is in; on any failure whatever was at
    // path stays as it was and the error goes to the caller.
    QCoro::Task<> exportTableToFile(QString path, QueryExportFormat format, std::optional<qint64> totalRows);

    // Copies to the text pasteboard (AppViewModelCopies.cpp): each writes one
    // text and reports in the status line. Rows are those in `only` when
    // given.
    //
    // The values joined by LF; nothing without values.
    void copyCells(const QStringList &values);
    // A text the caller built of count cells; nothing for a count below 1.
    void copyCellText(const QString &text, qint64 count);
    // Each row as "name: cell" lines, rows apart by an empty line.
    void copyRows(const QStringList &columns, const ResultRows &rows,
                  const std::optional<RowIndexSet> &only = std::nullopt);
    // bytes as for exportText.
    void copyRowsAsCSV(const QStringList &columns, const ResultRows &rows,
                       const std::optional<RowIndexSet> &only = std::nullopt, const QList<CellBytes> &bytes = {});
    // One row as an object, any other number as an array.
    void copyRowsAsJSON(const QStringList &columns, const ResultRows &rows,
                        const std::optional<RowIndexSet> &only = std::nullopt, const QList<CellBytes> &bytes = {});
    // The text of exportText; fails with its errors before the pasteboard
    // or the status change.
    QCoro::Task<> copyRowsAsInsertStatements(QStringList columns, ResultRows rows, std::optional<SidebarItem> target,
                                             std::optional<RowIndexSet> only = std::nullopt,
                                             QList<CellBytes> bytes = {});
    // The copies above (not copyRows) of rows of a page of table, with the
    // bytes of binary values read back as tableRowsExportText does; fails
    // with its errors before the pasteboard or the status change.
    QCoro::Task<> copyTableRows(QueryExportFormat format, QStringList columns, ResultRows rows, SidebarItem table,
                                std::optional<RowIndexSet> only = std::nullopt);

    // Detail mode, sort and refresh (AppViewModelDetailModes.cpp). Each awaits
    // the load it starts; none fails.
    //
    // The user moves to mode: the error and the status line of the mode left
    // behind are cleared. Loads nothing.
    void enterMode(ContentTab mode);
    // Shows mode (enterMode) and loads what it needs and does not hold yet.
    // Any mode but Query cancels every completion warm-up.
    QCoro::Task<> setActiveTab(ContentTab mode);
    // Steps the sort on column through ascending, descending and unsorted
    // (another column starts ascending) and reloads the first page in full.
    QCoro::Task<> toggleSort(std::optional<QString> column);
    // Reads the lists again (loadDatabaseObjectListsIfNeeded) and reloads
    // the selected item in the current mode (the first page in the Content mode), unless
    // another item or database was chosen while the lists loaded.
    QCoro::Task<> refreshContent();

    // Completion columns (AppViewModelCompletionColumns.cpp).
    //
    // Describes a table whose completion columns are not cached, unless the
    // tab is loading. Failures leave the cache as it was, silently.
    QCoro::Task<> loadAutocompleteColumns(SidebarItem item);
    // In the Query mode with a database selected, starts one background
    // warm-up for that database (unless one runs) that fills the completion
    // columns of its tables and views after a short delay.
    void scheduleAutocompleteWarmup();
    // Drops the database's cache entries of items no longer listed, then
    // describes each item not cached, one at a time, while the Query mode,
    // the database and the task (raised by a mode change) still want it.
    // Failures are skipped silently.
    QCoro::Task<> fillAutocompleteColumns(QString database, QList<SidebarItem> items, TaskHandle task = TaskHandle());
    // The column names the query editor completes for the item, sorted
    // without regard to letter case: the loaded structure and page for a
    // table, else the cached completion columns.
    QStringList queryEditorCompletionColumns(const std::optional<SidebarItem> &item) const;

    // Saved table filters (AppViewModelSavedTableFilters.cpp), changed
    // through the app-wide store that every tab mirrors: each operation hands
    // the store its one change, so tabs never overwrite each other's filters.
    //
    // The item's filters, newest update first, then by name.
    QList<SavedTableFilter> savedFiltersForCurrentTable(const SidebarItem &item) const;
    // Saves rules under the trimmed name: over the item's filter of that name
    // in any letter case, else as a new filter. A blank name does nothing.
    void saveTableFilter(const QString &name, const SidebarItem &item, const QList<TableFilterRule> &rules,
                         TableFilterJoinMode joinMode);
    // Overwrites the filter with id, moving it to item. A blank name or an
    // unknown id does nothing.
    void updateTableFilter(const QUuid &id, const QString &name, const SidebarItem &item,
                           const QList<TableFilterRule> &rules, TableFilterJoinMode joinMode);
    // Removes the filter with id; an unknown id does nothing.
    void deleteTableFilter(const QUuid &id);

signals:
    void isConnectedChanged();
    void isConnectionLostChanged();
    void connectedHostChanged();
    void currentConnectionConfigChanged();
    void savedConnectionsChanged();
    void connectionGroupsChanged();
    void databasesChanged();
    void selectedDatabaseChanged();
    void tablesForDatabaseChanged();
    void viewsForDatabaseChanged();
    void queryAutocompleteColumnsByItemIDChanged();
    void queryEditableStructuresByItemIDChanged();
    void queryEditableIndexesByItemIDChanged();
    void selectedItemChanged();
    void activeTabChanged();
    void tableDataChanged();
    void tableStructureChanged();
    void tableIndexesChanged();
    void tableForeignKeysChanged();
    void tableDetailsChanged();
    void serverCollationsChanged();
    void serverEnginesChanged();
    void tableFilterTextChanged();
    void tableFiltersChanged();
    void tableFilterJoinModeChanged();
    void tableSortColumnChanged();
    void tableSortAscendingChanged();
    void tableContentScrollPositionChanged();
    void contentNeedsRefreshChanged();
    void queryTabsChanged();
    void selectedQueryTabIDChanged();
    void queryHistoryChanged();
    void savedQueriesChanged();
    void savedTableFiltersChanged();
    void isImportingDatabaseChanged();
    void importProgressChanged();
    void isImportingCSVChanged();
    void csvImportProgressChanged();
    void csvImportResultChanged();
    void tableExportProgressChanged();
    void isLoadingChanged();
    void isRunningQueryChanged();
    void errorMessageChanged();
    void statusMessageChanged();
    void selectedRowIndexChanged();
    void pendingProductionQueryWarningChanged();
    void latestTableContentRequestIDChanged();
    void contentStructurePreloadTasksChanged();
    void queryAutocompleteWarmupTasksChanged();

private:
    void setSavedConnections(QList<SavedConnection> value);
    void setConnectionGroups(QStringList value);
    void setQueryHistory(QList<QueryHistoryEntry> value);
    void setSavedQueries(QList<SavedQuery> value);
    void setSavedTableFilters(QList<SavedTableFilter> value);

    // Connect steps. `disconnects` is the disconnect count when the connect
    // began (see abandonedByDisconnect).
    QCoro::Task<> openConnection(SavedConnection filled, quint64 disconnects);
    QCoro::Task<> retryDatabaseList(SavedConnection filled, quint64 disconnects);
    QCoro::Task<> failConnect(std::exception_ptr error, quint64 disconnects);
    bool abandonedByDisconnect(quint64 disconnects);
    void publishConnection(const SavedConnection &filled);
    void markDatabaseListUnavailableIfEmpty();

    // The database's table names and view names, asked for at once; throws
    // the tables' error first. Touches no state of the view model.
    QCoro::Task<std::pair<QStringList, QStringList>> listTablesAndViews(QString database);
    // Lists database's tables and views into the lists without a word on
    // the status line; false with errorMessage set when that failed.
    QCoro::Task<bool> relistDatabaseObjects(QString database);
    // After a script changed the catalogue: the database list when a
    // database came or went (forgetting the gone ones), then the object
    // lists already held of the selected database and of runDatabase.
    QCoro::Task<> relistAfterScript(bool databasesChanged, std::optional<QString> runDatabase);

    // Import steps.
    void finishImport();
    QCoro::Task<> reloadAfterImport(QString database);
    // Loads what the active mode shows of the item: its first page in the
    // Content mode, its structure in the Structure mode, nothing in Query.
    QCoro::Task<> reloadInActiveMode(SidebarItem item);

    // Database selection steps.
    static QCoro::Task<> useDatabase(QPointer<AppViewModel> self, QString name);
    QCoro::Task<bool> runDatabaseStatement(QString verb, QString database, QString failureStatus);
    // Clears errorMessage, sets isLoading and runs sql in database. A failure
    // (also a statement the service could not send) ends isLoading and is
    // reported with failureStatus. The result; none when it failed or the
    // view model went away meanwhile.
    QCoro::Task<std::optional<QueryResult>> runMaintenanceStatement(QString sql, std::optional<QString> database,
                                                                    QString failureStatus);
    // Ends an operation that failed: the error, the status, isLoading off.
    void reportFailure(const QString &error, const QString &status);
    // Makes item the selected one with none of the previous item's page,
    // structure, filters, sort or scroll position.
    void openItemClean(const SidebarItem &item);
    // Opens a table the operation just made, with none of the previous
    // table's state, and loads its structure and (in the Content mode) its
    // first page.
    QCoro::Task<> openCreatedTable(SidebarItem created);
    // A statement that changes one table (see runMaintenanceStatement);
    // once it has run, afterStatement, then the database's object lists are
    // reloaded. False when it failed or the view model went away.
    QCoro::Task<bool> changeTable(SidebarItem item, QString sql, QString failureStatus,
                                  std::function<void()> afterStatement);
    // Ends a table change that succeeded: its status, isLoading off.
    void finishTableChange(const QString &status);
    // The columns of a table; none after reporting why they could not be had
    // (with failureStatus).
    QCoro::Task<std::optional<QList<ColumnInfo>>> describeForCopy(QString database, QString table,
                                                                 QString failureStatus);
    QCoro::Task<std::optional<qint64>> countRowsForCopy(QString database, QString table);
    void forgetDatabase(const QString &database);
    void clearSelectedItemState();
    void clearFilterAndSort();

    // Table page steps.
    struct PageLoad;
    struct FetchedPage;
    bool isSelectedItem(const SidebarItem &item) const;
    QStringList quickFilterColumns(const SidebarItem &item, const QList<ColumnInfo> &known) const;
    TablePageQuery pageQuery(const SidebarItem &item, const QList<ColumnInfo> &known, qint64 page,
                             qint64 pageSize) const;
    QCoro::Task<FetchedPage> fetchPage(TablePageQuery query);
    QCoro::Task<FetchedPage> fetchTablePage(SidebarItem item, QList<ColumnInfo> known, qint64 page, qint64 pageSize);
    // Starts a SELECT that keeps its first `keep` rows and counts the rest.
    struct RunningFetch;
    // selected: the columns of its select list, when it names them.
    RunningFetch startFetch(DatabaseService::SQLBuilder build, qint64 keep, const QList<ColumnInfo> &selected);
    qint64 publishPage(const PageLoad &load, FetchedPage fetched);
    void reportPageFailure(const PageLoad &load, const QString &description);
    static void logPageLoad(const PageLoad &load, const std::optional<qint64> &keptRows,
                            const QString &failure = QString());

    // Export steps.
    // Throws what keeps an export of columns in format from starting: no
    // table target, or no column, for INSERT statements.
    static void checkExportTarget(QueryExportFormat format, const std::optional<SidebarItem> &target,
                                  const QStringList &columns);
    std::unique_ptr<ExportTextWriter> exportWriter(QueryExportFormat format, const std::optional<SidebarItem> &target,
                                                   QList<CellBytes> bytes) const;
    // Taken rows whose binary cells hold HEX() of their bytes, read by key.
    struct RowsWithBytes {
        QStringList columns;
        ResultRows rows;
        QList<CellBytes> bytes;
    };
    QCoro::Task<RowsWithBytes> readBinaryBytes(QStringList columns, ResultRows rows, std::optional<RowIndexSet> only,
                                               SidebarItem table);
    void putCopiedText(QueryExportFormat format, const QString &text, qint64 rows);
    struct ExportBatches;

    // Row editing steps.
    struct RowIdentity;
    struct CandidateCount {
        qint64 rows = 0;
        std::optional<QString> failure;
    };
    static std::optional<RowIdentity> rowIdentity(const QStringList &row, const QStringList &columns,
                                                  const QList<IndexInfo> &indexes, const QList<ColumnInfo> &structure,
                                                  bool allowFallback, const QList<bool> &nulls);
    QCoro::Task<CandidateCount> countFallbackCandidates(SidebarItem item, RowIdentity identity, bool distinct);
    // Whether the fallback finds exactly one row, or, with allowIdentical,
    // rows that are all alike byte for byte; else shows the failure, with
    // failureStatus on the status line.
    QCoro::Task<bool> fallbackIsUnique(SidebarItem item, RowIdentity identity, qint64 page, QString verb,
                                       bool allowIdentical, QString failureStatus);
    // Reloads the page, then shows the failure: the reload's own note
    // ("Loaded …") does not stand for the edit that failed.
    QCoro::Task<> reloadThenReport(SidebarItem item, qint64 page, QString message, QString failureStatus);
    // The statement's result or the reason it could not run; sent once.
    QCoro::Task<Attempt<QueryResult>> runStatement(DatabaseService::SQLBuilder build, QString database);
    // A row write, sent once: its counts and warnings come from its own reply.
    QCoro::Task<Attempt<WriteResult>> runRowWrite(DatabaseService::SQLBuilder build, QString database);
    // The note of a write that left warnings (ServerChangeNote), with the
    // written columns read back from the one row `where` finds (" WHERE …");
    // without where, or when it finds not exactly one row, the warnings alone.
    QCoro::Task<QString> serverChangeNote(SidebarItem item, QList<ColumnInfo> columns,
                                          QList<ServerChangeNote::Written> written, WriteResult write,
                                          std::optional<DatabaseService::SQLBuilder> where);
    // The editable columns (auto-increment ones never) whose value differs
    // from the shown row's, with their new texts, in the columns' order.
    using RowChanges = QList<std::pair<ColumnInfo, QString>>;
    static RowChanges rowChanges(const QList<ColumnInfo> &structure, const QHash<QString, QString> &values,
                                 const QStringList &row, const QList<bool> &nulls, const QStringList &columns);
    // Validates the changed values of the editable columns, identifies the row
    // through a primary or unique index (else noIdentityMessage) and sends
    // the UPDATE of the changed columns; refusals and failures set
    // errorMessage, nothing to change sets "No row changes".
    // keptByServer: the row was found, but the server changed nothing and
    // left warnings (a value it would not store under a lenient mode).
    enum class RowUpdateOutcome { refused, unchanged, updated, matchedNothing, keptByServer };
    struct RowUpdate {
        RowUpdateOutcome outcome = RowUpdateOutcome::refused;
        // The server's warnings and what it stored instead (ServerChangeNote).
        std::optional<QString> serverNote;
    };
    QCoro::Task<RowUpdate> updateIdentifiedRow(SidebarItem item, QList<ColumnInfo> editable,
                                               QList<ColumnInfo> structure, QHash<QString, QString> values,
                                               QStringList row, QList<bool> nulls, QStringList columns,
                                               QString noIdentityMessage);
    // The changes as written: the typed text, and whether it went as NULL.
    static QList<ServerChangeNote::Written> writtenValues(const RowChanges &changes);
    // " WHERE …" that finds the identified row after changes: a key by its
    // new values, the fallback by the columns left alone; none when nothing
    // is left to tell it by.
    static std::optional<DatabaseService::SQLBuilder> whereAfterUpdate(const RowIdentity &identity,
                                                                       const RowChanges &changes);
    // " WHERE …" that finds the row an INSERT of the inserted columns' values
    // made: by the first primary or unique index whose every column it gave
    // a value other than NULL or the server numbered (LAST_INSERT_ID() of
    // the session); none when no index qualifies.
    static std::optional<DatabaseService::SQLBuilder> whereAfterInsert(const QList<IndexInfo> &indexes,
                                                                       const QList<ColumnInfo> &structure,
                                                                       const QList<ColumnInfo> &inserted,
                                                                       const QHash<QString, QString> &values);
    // "UPDATE … SET … WHERE … LIMIT 1" of the item's identified row, sent once.
    QCoro::Task<Attempt<WriteResult>> runRowUpdate(SidebarItem item, RowChanges changes, RowIdentity identity);
    // Whether a typed value goes as the NULL keyword (sqlLiteral).
    static bool sendsNull(const QString &value, const ColumnInfo &column);
    // The text a saved value shows: "NULL" for one sent as NULL.
    static QString shownAfterUpdate(const QString &value, const ColumnInfo &column);
    // Sets the saved value in the page's row that still shows shownRow (its
    // texts and null flags); false when none does.
    bool patchShownCell(const SidebarItem &item, int row, int column, const QStringList &shownRow,
                        const QList<bool> &shownNulls, const QStringList &shownColumns, const QString &value,
                        const ColumnInfo &info);

    // CSV import steps.
    // The storage engine of the table, read once for the failure texts;
    // empty when it cannot be read.
    QCoro::Task<QString> csvImportTableEngine(SidebarItem table);

    // Structure steps.
    struct TableOptionsBaseline;
    // Awaits an object statement's future and reports its outcome.
    QCoro::Task<> runObjectChange(QFuture<void> change, QString successText, QString failureText);
    // The table's engine, collation, comment and primary key as the options
    // sheet started from them: the loaded ones of the selected table, else
    // read now; none after publishing why they could not be read.
    QCoro::Task<std::optional<TableOptionsBaseline>> tableOptionsBaseline(SidebarItem table);
    // Forgets the server's collations and engines (a new connection).
    void clearTableOptionChoices();
    // The first column of each row of sql that keep accepts; none when the
    // read failed.
    QCoro::Task<std::optional<QStringList>> readServerNames(QString sql, std::function<bool(const ResultRow &)> keep);
    // The column's element of the table's CREATE TABLE text, read now; none
    // after publishing why it could not be had (or when the model is gone).
    QCoro::Task<std::optional<ColumnDefinitionText>> freshColumnElement(SidebarItem table, QString column);
    static QCoro::Task<> preloadStructure(QPointer<AppViewModel> self, SidebarItem item,
                                          QList<ColumnInfo> readColumns);
    static QCoro::Task<> warmUpAutocomplete(QPointer<AppViewModel> self, TaskHandle task, QString database,
                                            QList<SidebarItem> items);
    bool autocompleteWarmupWanted(const TaskHandle &task, const QString &database) const;
    template <typename T>
    QList<T> cachedItemMetadata(const SidebarItem &item, const QList<T> &loaded,
                                const QHash<SidebarItemKey, QList<T>> &cache) const;
    template <typename Value>
    void storeForItem(QHash<SidebarItemKey, Value> AppViewModel::*cache,
                      void (AppViewModel::*setter)(QHash<SidebarItemKey, Value>), const SidebarItemKey &key,
                      Value value);
    void storeCompletionColumns(const SidebarItemKey &key, const QList<ColumnInfo> &columns);

    // The warning for one guarded statement (held filled but for the kind,
    // reason, estimate and preview), counted in database; none when it passes.
    QCoro::Task<std::optional<ProductionQueryWarning>> examineStatement(ProductionQueryWarning held,
                                                                        ProductionQueryPlan plan,
                                                                        std::optional<QString> database,
                                                                        bool databaseUnknown);
    QCoro::Task<std::optional<qint64>> countAffectedRowsIn(ProductionQueryPlan plan, std::optional<QString> database);

    // Query run steps.
    struct QueryRun;
    struct RunProgress;
    QCoro::Task<> runScript(QueryRun run);
    QCoro::Task<bool> executeRunStatement(const QueryRun &run, RunProgress &progress, qint64 k);
    QCoro::Task<std::optional<ProductionQueryWarning>> recheckBeforeSending(const QueryRun &run,
                                                                           const RunProgress &progress, qint64 k);
    // Runs the selected tab's reads again and keeps its page, or moves it to
    // the new result's last page when that is shorter.
    QCoro::Task<> refreshQueryResultKeepingPage();
    // Notes what a statement that ran changed of the sidebar's lists: tables
    // and views after CREATE, DROP, RENAME or ALTER, databases when it names
    // a DATABASE or SCHEMA.
    static void noteCatalogueChange(const SqlCode &code, RunProgress &progress);
    // In a script of several statements, makes the failed statement k's error
    // say which statement it was and how many before it ran.
    void noteScriptFailure(const QueryRun &run, RunProgress &progress, qint64 k);
    // Puts the run's final result into its tab and logs it.
    QueryResult finishRun(const QueryRun &run, const RunProgress &progress);
    // Edits the query tab with id as one change of queryTabs; false when no
    // tab has it.
    bool editQueryTab(const QUuid &id, const std::function<void(QueryTab &)> &edit);
    bool editSelectedQueryTab(const std::function<void(QueryTab &)> &edit);
    QCoro::Task<> loadIntoEditor(std::optional<QString> database, QString sql, bool inNewTab, QString status);
    static QCoro::Task<> restoreSessionDatabase(QPointer<AppViewModel> self, std::optional<QString> database);

    void mirrorSavedConnections();
    // Whether the stored record with this id kept its passwords in the keyring.
    bool keptPasswordsInKeychain(const QUuid &id) const;
    void mirrorConnectionGroups();
    void mirrorStores();
    static QueryTab firstQueryTab();

    std::unique_ptr<DatabaseService> m_db;
    AppStores m_stores;

    template <typename T>
    static bool sameValue(const T &a, const T &b)
    {
        return a == b;
    }
    // Points compare coordinate by coordinate as doubles, not fuzzily.
    static bool sameValue(const QPointF &a, const QPointF &b) { return a.x() == b.x() && a.y() == b.y(); }

    // A whole-value write: stored and announced only when it differs.
    template <typename T>
    void assign(T &field, T value, void (AppViewModel::*changed)())
    {
        if (sameValue(field, value))
            return;
        field = std::move(value);
        emit(this->*changed)();
    }
    // A whole-value write of a type without equality: always announced.
    template <typename T>
    void assignAlways(T &field, T value, void (AppViewModel::*changed)())
    {
        field = std::move(value);
        emit(this->*changed)();
    }
    // An in-place change (append, remove, one element or field): announced
    // without comparing.
    template <typename T, typename Edit>
    void editInPlace(T &field, void (AppViewModel::*changed)(), Edit edit)
    {
        edit(field);
        emit(this->*changed)();
    }

    bool m_isConnected = false;
    bool m_isConnectionLost = false;
    QString m_connectedHost;
    std::optional<SavedConnection> m_currentConnectionConfig;
    QList<SavedConnection> m_savedConnections;
    QStringList m_connectionGroups;
    QStringList m_databases;
    std::optional<QString> m_selectedDatabase;
    QHash<QString, QStringList> m_tablesForDatabase;
    QHash<QString, QStringList> m_viewsForDatabase;
    QHash<SidebarItemKey, QStringList> m_queryAutocompleteColumnsByItemID;
    QHash<SidebarItemKey, QList<ColumnInfo>> m_queryEditableStructuresByItemID;
    QHash<SidebarItemKey, QList<IndexInfo>> m_queryEditableIndexesByItemID;
    std::optional<SidebarItem> m_selectedItem;
    ContentTab m_activeTab = ContentTab::content;
    std::optional<TableData> m_tableData;
    QList<ColumnInfo> m_tableStructure;
    QList<IndexInfo> m_tableIndexes;
    QList<ForeignKeyInfo> m_tableForeignKeys;
    std::optional<TableDetails> m_tableDetails;
    ServerNameList m_serverCollations;
    ServerNameList m_serverEngines;
    // Raised whenever the lists above are cleared for a new connection, so a
    // read of the previous one publishes nothing.
    quint64 m_tableOptionChoicesGeneration = 0;
    // The generation whose read runs, if one does.
    std::optional<quint64> m_tableOptionChoicesRead;
    QString m_tableFilterText;
    QList<TableFilterRule> m_tableFilters;
    TableFilterJoinMode m_tableFilterJoinMode = TableFilterJoinMode::and_;
    std::optional<QString> m_tableSortColumn;
    bool m_tableSortAscending = true;
    QPointF m_tableContentScrollPosition;
    bool m_contentNeedsRefresh = false;
    QList<QueryTab> m_queryTabs;
    std::optional<QUuid> m_selectedQueryTabID;
    QList<QueryHistoryEntry> m_queryHistory;
    QList<SavedQuery> m_savedQueries;
    QList<SavedTableFilter> m_savedTableFilters;
    bool m_isImportingDatabase = false;
    quint64 m_importCount = 0;
    quint64 m_runningImport = 0;
    std::optional<DatabaseImportProgress> m_importProgress;
    bool m_isImportingCSV = false;
    std::optional<CSVImportProgress> m_csvImportProgress;
    std::optional<CSVImportResult> m_csvImportResult;
    std::optional<TableExportProgress> m_tableExportProgress;
    bool m_isLoading = false;
    bool m_isRunningQuery = false;
    std::optional<QString> m_errorMessage;
    QString m_statusMessage = QStringLiteral("Not connected");
    // The status line holds the short failure of the error shown.
    bool m_statusIsFailure = false;
    std::optional<int> m_selectedRowIndex;
    std::optional<ProductionQueryWarning> m_pendingProductionQueryWarning;
    QUuid m_latestTableContentRequestID = QUuid::createUuid();
    QHash<SidebarItemKey, TaskHandle> m_contentStructurePreloadTasks;
    QHash<QString, TaskHandle> m_queryAutocompleteWarmupTasks;
    // Counts disconnects, so a connect still on its way can tell it was
    // overtaken by one.
    quint64 m_disconnects = 0;
    // A query run is in progress, preflight included.
    bool m_queryRunInProgress = false;
    // A cancel asked the run in progress to send nothing more.
    bool m_queryStopRequested = false;
    // Content loads started and not yet ended, so a selection that supersedes
    // them can end the loading flag they set.
    int m_runningContentLoads = 0;
};
