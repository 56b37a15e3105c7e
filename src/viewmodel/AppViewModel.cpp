/*
 * Builds the view model around its own database service and the stores it is given, and keeps its
 * lists in step with those stores. Construction starts with one query tab, copies the stored
 * lists, subscribes to their changes, then selects the tab. Later store signals reload the list
 * concerned as a whole.
 */
#include "viewmodel/AppViewModel.h"

#include "model/QueryHistoryStore.h"
#include "model/SavedConnectionStore.h"
#include "model/SavedQueryStore.h"
#include "model/SavedTableFilterStore.h"

Q_LOGGING_CATEGORY(appViewModelLog, "com.tallowmere.sqlvexel.app")

AppViewModel::AppViewModel(QObject *parent) : AppViewModel(AppStores::shared(), parent)
{
}

// Opens no connection, runs no statement and starts no task.
AppViewModel::AppViewModel(AppStores stores, QObject *parent)
    : QObject(parent), m_db(std::make_unique<DatabaseService>()), m_stores(stores), m_queryTabs{firstQueryTab()}
{
    mirrorStores();
    // Told on the worker; the worker ends with m_db, before this object.
    m_db->setConnectionObserver([this](bool lost) {
        // The queued call moves the write from the worker to this object's thread; Qt drops it if
        // the object is destroyed before it is delivered.
        QMetaObject::invokeMethod(this, [this, lost] { setIsConnectionLost(lost); }, Qt::QueuedConnection);
    });
    setSelectedQueryTabID(m_queryTabs.isEmpty() ? std::nullopt : std::optional<QUuid>(m_queryTabs.first().id));
}

AppViewModel::~AppViewModel() = default;

const QLoggingCategory &AppViewModel::logger()
{
    return appViewModelLog();
}

void AppViewModel::resetQueryTabs()
{
    QueryTab tab = firstQueryTab();
    // Taken before the tab is moved into the list, since the selection below needs it.
    const QUuid id = tab.id;
    // The tabs are replaced before the selection, so the new id already names a listed tab when
    // its change is announced.
    setQueryTabs({std::move(tab)});
    setSelectedQueryTabID(id);
}

QueryTab AppViewModel::firstQueryTab()
{
    QueryTab tab;
    tab.title = QStringLiteral("Query 1");
    return tab;
}

// Loads the saved lists and follows every later change of their stores, made
// by this tab or any other.
void AppViewModel::mirrorStores()
{
    mirrorSavedConnections();
    mirrorConnectionGroups();
    setSavedQueries(m_stores.savedQueries.load());
    setSavedTableFilters(m_stores.savedTableFilters.load());
    setQueryHistory(m_stores.queryHistory.load());
    // With this as the context object, Qt ends each connection when the view model is destroyed,
    // so a store that outlives it never calls into it.
    QObject::connect(&m_stores.connections, &SavedConnectionStore::savedConnectionsChanged, this,
                     &AppViewModel::mirrorSavedConnections);
    QObject::connect(&m_stores.connections, &SavedConnectionStore::connectionGroupsChanged, this,
                     &AppViewModel::mirrorConnectionGroups);
    QObject::connect(&m_stores.savedQueries, &RecordListNotifier::changed, this,
                     [this] { setSavedQueries(m_stores.savedQueries.load()); });
    QObject::connect(&m_stores.savedTableFilters, &RecordListNotifier::changed, this,
                     [this] { setSavedTableFilters(m_stores.savedTableFilters.load()); });
    QObject::connect(&m_stores.queryHistory, &RecordListNotifier::changed, this,
                     [this] { setQueryHistory(m_stores.queryHistory.load()); });
}
