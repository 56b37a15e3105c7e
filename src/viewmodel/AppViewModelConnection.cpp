#include "viewmodel/AppViewModel.h"

#include "model/OperationTimeoutError.h"
#include "viewmodel/Attempt.h"
#include "viewmodel/AwaitFuture.h"
#include "viewmodel/ErrorDescription.h"
#include "viewmodel/WithTimeout.h"

namespace {

const QString connectedPrefix = QStringLiteral("Connected to ");

bool isTimeout(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const OperationTimeoutError &) {
        return true;
    } catch (...) {
        return false;
    }
}

// A list failure that means the connection went away under the list: worth
// one fresh connection.
bool mentionsClosedConnection(const std::exception_ptr &error)
{
    return describeError(error).toLower().contains(QStringLiteral("connection closed"));
}

}

// Every co_await below may outlive the view model (a tab closed while it
// connects): `self` is checked before any member is touched again. A
// disconnect during the connect wins: the connect then publishes nothing.
QCoro::Task<> AppViewModel::connect(SavedConnection connection)
{
    QPointer<AppViewModel> self(this);
    const std::optional<QString> keyringProblem = co_await connectUnlessKeyringFails(std::move(connection));
    if (self && keyringProblem)
        setErrorMessage(*keyringProblem);
}

QCoro::Task<std::optional<QString>> AppViewModel::connectUnlessKeyringFails(SavedConnection connection)
{
    if (m_isLoading)
        co_return std::nullopt;
    QPointer<AppViewModel> self(this);
    const quint64 disconnects = m_disconnects;
    // Loading from the start, so a second connect waits out the keychain too,
    // which may take long to answer (or to find it cannot).
    setIsLoading(true);
    if (connection.storesPasswordInKeychain)
        setStatusMessage(QStringLiteral("Reading the password from the system keyring…"));
    const Attempt<SavedConnection> credentials = co_await attempt(fillKeychainCredentials(connection));
    if (!self || abandonedByDisconnect(disconnects))
        co_return std::nullopt;
    if (credentials.error) {
        setIsLoading(false);
        setStatusMessage(QStringLiteral("Connection failed"));
        co_return describeError(credentials.error);
    }
    co_await openConnection(*credentials.value, disconnects);
    co_return std::nullopt;
}

QCoro::Task<> AppViewModel::connectWithGivenPasswords(SavedConnection connection)
{
    if (m_isLoading)
        co_return;
    setIsLoading(true);
    co_await openConnection(std::move(connection), m_disconnects);
}

// Runs with isLoading set; the passwords are in `filled`.
QCoro::Task<> AppViewModel::openConnection(SavedConnection filled, quint64 disconnects)
{
    QPointer<AppViewModel> self(this);
    setErrorMessage(std::nullopt);
    setStatusMessage(QStringLiteral("Connecting to ") + filled.host + QStringLiteral("…"));

    const Attempt<void> opened = co_await attempt(withTimeout(connectionTimeLimit, m_db->connect(filled)));
    if (!self || abandonedByDisconnect(disconnects))
        co_return;
    if (opened.error) {
        co_await failConnect(opened.error, disconnects);
        co_return;
    }
    publishConnection(filled);
    setDatabases({});
    setStatusMessage(connectedPrefix + m_connectedHost);

    const Attempt<QStringList> listed =
        co_await attempt(withTimeout(databaseListTimeLimit, m_db->listDatabases()));
    if (!self || abandonedByDisconnect(disconnects))
        co_return;
    if (listed.value) {
        setDatabases(*listed.value);
    } else if (mentionsClosedConnection(listed.error)) {
        co_await retryDatabaseList(std::move(filled), disconnects);
        if (!self || abandonedByDisconnect(disconnects) || !m_isConnected)
            co_return;
    } else {
        markDatabaseListUnavailableIfEmpty();
    }
    // The default database is selected by the connect: its tables and views
    // are shown as when it is picked, under the connect's own status.
    if (m_selectedDatabase) {
        const QString status = m_statusMessage;
        co_await loadDatabaseObjectLists(*m_selectedDatabase);
        if (!self || abandonedByDisconnect(disconnects))
            co_return;
        setStatusMessage(status);
    }
    setIsLoading(false);
}

QCoro::Task<> AppViewModel::retryDatabaseList(SavedConnection filled, quint64 disconnects)
{
    QPointer<AppViewModel> self(this);
    setStatusMessage(QStringLiteral("Retrying database list…"));
    co_await awaitIgnoringOutcome(m_db->disconnect());
    if (!self || abandonedByDisconnect(disconnects))
        co_return;
    const Attempt<void> reopened = co_await attempt(withTimeout(connectionTimeLimit, m_db->connect(filled)));
    if (!self || abandonedByDisconnect(disconnects))
        co_return;
    if (reopened.error) {
        co_await failConnect(reopened.error, disconnects);
        co_return;
    }
    publishConnection(filled);
    const Attempt<QStringList> listed =
        co_await attempt(withTimeout(databaseListTimeLimit, m_db->listDatabases()));
    if (!self || abandonedByDisconnect(disconnects))
        co_return;
    setDatabases(listed.value.value_or(QStringList()));
    // After a successful retry the status says connected, as after a first
    // list that arrived, instead of staying on "Retrying…".
    if (m_databases.isEmpty())
        markDatabaseListUnavailableIfEmpty();
    else
        setStatusMessage(connectedPrefix + m_connectedHost);
}

QCoro::Task<> AppViewModel::failConnect(std::exception_ptr error, quint64 disconnects)
{
    QPointer<AppViewModel> self(this);
    co_await awaitIgnoringOutcome(m_db->disconnect());
    if (!self || abandonedByDisconnect(disconnects))
        co_return;
    showFailure(describeError(error),
                isTimeout(error) ? QStringLiteral("Connection timed out") : QStringLiteral("Connection failed"));
    setIsConnected(false);
    setConnectedHost(QString());
    setCurrentConnectionConfig(std::nullopt);
    setPendingProductionQueryWarning(std::nullopt);
    setDatabases({});
    setIsLoading(false);
}

// The user's disconnect already reset the tab; what the connect learns after
// it would only bring back a connection that is closed.
bool AppViewModel::abandonedByDisconnect(quint64 disconnects)
{
    if (m_disconnects == disconnects)
        return false;
    setIsLoading(false);
    return true;
}

void AppViewModel::publishConnection(const SavedConnection &filled)
{
    // Another server may offer other collations and engines.
    clearTableOptionChoices();
    setConnectedHost(filled.user + QLatin1Char('@') + filled.host);
    setIsConnected(true);
    setCurrentConnectionConfig(filled);
    setPendingProductionQueryWarning(std::nullopt);
    setSelectedDatabase(filled.database.isEmpty() ? std::nullopt : std::optional<QString>(filled.database));
}

void AppViewModel::markDatabaseListUnavailableIfEmpty()
{
    if (m_databases.isEmpty())
        setStatusMessage(connectedPrefix + m_connectedHost + QStringLiteral(" — database list unavailable"));
}

QCoro::Task<> AppViewModel::disconnect()
{
    ++m_disconnects;
    // Cancelling only asks: the tasks stop at their next suspension point.
    for (const TaskHandle &task : std::as_const(m_contentStructurePreloadTasks))
        task.cancel();
    setContentStructurePreloadTasks({});
    for (const TaskHandle &task : std::as_const(m_queryAutocompleteWarmupTasks))
        task.cancel();
    setQueryAutocompleteWarmupTasks({});

    QPointer<AppViewModel> self(this);
    co_await awaitIgnoringOutcome(m_db->disconnect());
    if (!self)
        co_return;
    setIsConnected(false);
    setConnectedHost(QString());
    setCurrentConnectionConfig(std::nullopt);
    setPendingProductionQueryWarning(std::nullopt);
    setDatabases({});
    setSelectedDatabase(std::nullopt);
    setTablesForDatabase({});
    setViewsForDatabase({});
    clearTableOptionChoices();
    clearSelectedItemState();
    clearFilterAndSort();
    setContentNeedsRefresh(false);
    resetQueryTabs();
    storeActiveTab(ContentTab::content);
    setStatusMessage(QStringLiteral("Not connected"));
    setIsImportingCSV(false);
    setCsvImportProgress(std::nullopt);
    setCsvImportResult(std::nullopt);
}
