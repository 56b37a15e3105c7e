#include "viewmodel/AppViewModel.h"

#include "service/SQLQuoting.h"
#include "viewmodel/Attempt.h"
#include "viewmodel/AwaitFuture.h"
#include "viewmodel/ErrorDescription.h"
#include "viewmodel/MapFilters.h"
#include "viewmodel/StatementFailure.h"

namespace {

// The known databases a fresh list no longer holds.
QStringList databasesGoneFrom(const QStringList &known, const QStringList &listed)
{
    QStringList gone;
    for (const QString &database : known) {
        if (!listed.contains(database))
            gone.append(database);
    }
    return gone;
}

}

QCoro::Task<> AppViewModel::selectDatabase(QString name)
{
    setErrorMessage(std::nullopt);
    setSelectedDatabase(name);
    clearSelectedItemState();
    clearFilterAndSort();
    setContentNeedsRefresh(false);
    // Not awaited: the lists name their database and do not need the USE.
    useDatabase(QPointer<AppViewModel>(this), name);
    // Read again even when held: tables come and go from other clients. The
    // held lists stay on show meanwhile.
    co_await loadDatabaseObjectLists(name);
}

QCoro::Task<> AppViewModel::useDatabase(QPointer<AppViewModel> self, QString name)
{
    if (!self)
        co_return;
    const quint64 disconnects = self->m_disconnects;
    // One worker operation, ahead of anything asked for after it.
    const Attempt<void> outcome = co_await attempt(awaitFuture(self->m_db->selectDatabase(name)));
    if (!self)
        co_return;
    // A USE the user's disconnect overtook failed for that reason alone.
    if (outcome.error && self->m_disconnects == disconnects)
        self->setErrorMessage(describeError(outcome.error));
}

QCoro::Task<> AppViewModel::loadDatabaseObjectLists(QString database)
{
    QPointer<AppViewModel> self(this);
    setIsLoading(true);
    const bool listed = co_await relistDatabaseObjects(database);
    if (!self)
        co_return;
    if (listed)
        setStatusMessage(QStringLiteral("Connected — ") + database);
    setIsLoading(false);
}

QCoro::Task<bool> AppViewModel::relistDatabaseObjects(QString database)
{
    QPointer<AppViewModel> self(this);
    const Attempt<std::pair<QStringList, QStringList>> lists = co_await attempt(listTablesAndViews(database));
    if (!self)
        co_return false;
    if (lists.error) {
        showFailure(describeError(lists.error), QStringLiteral("Could not load the tables of ") + database);
        co_return false;
    }
    QHash<QString, QStringList> tablesByDatabase = m_tablesForDatabase;
    tablesByDatabase.insert(database, lists.value->first);
    setTablesForDatabase(std::move(tablesByDatabase));
    QHash<QString, QStringList> viewsByDatabase = m_viewsForDatabase;
    viewsByDatabase.insert(database, lists.value->second);
    setViewsForDatabase(std::move(viewsByDatabase));
    // A selected table or view dropped from outside is no longer listed: it
    // closes, so nothing offers its rows or acts on it.
    if (m_selectedItem && m_selectedItem->database == database
        && !(m_selectedItem->kind == SidebarItem::Kind::view ? lists.value->second : lists.value->first)
                .contains(m_selectedItem->name)) {
        clearSelectedItemState();
        setSelectedRowIndex(std::nullopt);
        // A failed load of it told of a table that is gone.
        setErrorMessage(std::nullopt);
    }
    co_return true;
}

QCoro::Task<> AppViewModel::relistAfterScript(bool databasesChanged, std::optional<QString> runDatabase)
{
    QPointer<AppViewModel> self(this);
    if (databasesChanged) {
        const Attempt<QStringList> listed = co_await attempt(awaitFuture(m_db->listDatabases()));
        if (!self)
            co_return;
        if (listed.value) {
            for (const QString &gone : databasesGoneFrom(m_databases, *listed.value))
                forgetDatabase(gone);
            setDatabases(*listed.value);
        }
    }
    QStringList shown;
    for (const std::optional<QString> &database : {m_selectedDatabase, runDatabase}) {
        if (database && m_tablesForDatabase.contains(*database) && !shown.contains(*database))
            shown.append(*database);
    }
    for (const QString &database : shown) {
        co_await relistDatabaseObjects(database);
        if (!self)
            co_return;
    }
}

QCoro::Task<std::pair<QStringList, QStringList>> AppViewModel::listTablesAndViews(QString database)
{
    // Both asked for at once; the service runs them one after the other.
    QFuture<QStringList> tableList = m_db->listTables(database);
    QFuture<QStringList> viewList = m_db->listViews(database);
    Attempt<QStringList> tables = co_await attempt(awaitFuture(tableList));
    if (tables.error) {
        // Never returns before both have ended.
        viewList.cancel();
        co_await awaitIgnoringOutcome(viewList);
        std::rethrow_exception(tables.error);
    }
    QStringList views = co_await awaitFuture(viewList);
    co_return std::pair<QStringList, QStringList>(std::move(*tables.value), std::move(views));
}

// The lists the user sees, read again: the database list (databases gone
// since are forgotten), then the selected database's tables and views.
// Databases come and go from other clients. The held lists stay on show
// until new ones arrive, and stay when none can be read; the failure is
// then in errorMessage and on the status line.
QCoro::Task<> AppViewModel::loadDatabaseObjectListsIfNeeded()
{
    QPointer<AppViewModel> self(this);
    setErrorMessage(std::nullopt);
    const Attempt<QStringList> listed = co_await attempt(awaitFuture(m_db->listDatabases()));
    if (!self)
        co_return;
    if (listed.error) {
        reportFailure(describeError(listed.error), QStringLiteral("Could not load the database list"));
        co_return;
    }
    for (const QString &gone : databasesGoneFrom(m_databases, *listed.value))
        forgetDatabase(gone);
    setDatabases(*listed.value);
    if (m_selectedDatabase)
        co_await loadDatabaseObjectLists(*m_selectedDatabase);
}

QCoro::Task<> AppViewModel::createDatabase(QString name)
{
    const QString database = name.trimmed();
    if (database.isEmpty())
        co_return;
    QPointer<AppViewModel> self(this);
    if (!co_await runDatabaseStatement(QStringLiteral("CREATE"), database, QStringLiteral("Create database failed")))
        co_return;
    const Attempt<QStringList> listed = co_await attempt(awaitFuture(m_db->listDatabases()));
    if (!self)
        co_return;
    if (listed.value)
        setDatabases(*listed.value);
    co_await selectDatabase(database);
    if (!self)
        co_return;
    setStatusMessage(QStringLiteral("Created database ") + database);
    setIsLoading(false);
}

QCoro::Task<> AppViewModel::dropDatabase(QString name)
{
    const QString database = name.trimmed();
    if (database.isEmpty())
        co_return;
    QPointer<AppViewModel> self(this);
    if (!co_await runDatabaseStatement(QStringLiteral("DROP"), database, QStringLiteral("Drop database failed")))
        co_return;
    forgetDatabase(database);
    const Attempt<QStringList> listed = co_await attempt(awaitFuture(m_db->listDatabases()));
    if (!self)
        co_return;
    if (listed.value) {
        setDatabases(*listed.value);
    } else {
        QStringList remaining = m_databases;
        remaining.removeAll(database);
        setDatabases(std::move(remaining));
    }
    setStatusMessage(QStringLiteral("Dropped database ") + database);
    setIsLoading(false);
}

// Runs CREATE or DROP DATABASE (see runMaintenanceStatement).
QCoro::Task<bool> AppViewModel::runDatabaseStatement(QString verb, QString database, QString failureStatus)
{
    QString sql = verb + QStringLiteral(" DATABASE ") + quoteIdentifier(database);
    QCoro::Task<std::optional<QueryResult>> ran =
        runMaintenanceStatement(std::move(sql), std::nullopt, std::move(failureStatus));
    co_return (co_await std::move(ran)).has_value();
}

QCoro::Task<std::optional<QueryResult>> AppViewModel::runMaintenanceStatement(QString sql,
                                                                             std::optional<QString> database,
                                                                             QString failureStatus)
{
    QPointer<AppViewModel> self(this);
    setErrorMessage(std::nullopt);
    setIsLoading(true);
    QFuture<QueryResult> future = m_db->executeQuery(sql, database);
    Attempt<QueryResult> ran = co_await attempt(awaitFuture(std::move(future)));
    if (!self)
        co_return std::nullopt;
    if (const std::optional<QString> failure = statementFailure(ran)) {
        reportFailure(*failure, failureStatus);
        co_return std::nullopt;
    }
    co_return std::move(*ran.value);
}

void AppViewModel::reportFailure(const QString &error, const QString &status)
{
    showFailure(error, status);
    setIsLoading(false);
}

// Drops what the view model holds of a database that is gone: its lists, its
// completion columns, and the selection and table state inside it.
void AppViewModel::forgetDatabase(const QString &database)
{
    QHash<QString, QStringList> tablesByDatabase = m_tablesForDatabase;
    tablesByDatabase.remove(database);
    setTablesForDatabase(std::move(tablesByDatabase));
    QHash<QString, QStringList> viewsByDatabase = m_viewsForDatabase;
    viewsByDatabase.remove(database);
    setViewsForDatabase(std::move(viewsByDatabase));
    setQueryAutocompleteColumnsByItemID(isItemIDOutsideDatabase(m_queryAutocompleteColumnsByItemID, database));

    if (m_selectedDatabase == database) {
        setSelectedDatabase(std::nullopt);
        clearSelectedItemState();
        setSelectedRowIndex(std::nullopt);
        clearFilterAndSort();
    } else if (m_selectedItem && m_selectedItem->database == database) {
        clearSelectedItemState();
        setSelectedRowIndex(std::nullopt);
    }
}

void AppViewModel::clearSelectedItemState()
{
    setSelectedItem(std::nullopt);
    setTableData(std::nullopt);
    setTableStructure({});
    setTableIndexes({});
    setTableForeignKeys({});
    setTableDetails(std::nullopt);
}

void AppViewModel::clearFilterAndSort()
{
    setTableFilterText(QString());
    setTableFilters({});
    setTableFilterJoinMode(TableFilterJoinMode::and_);
    setTableSortColumn(std::nullopt);
    setTableSortAscending(true);
}
