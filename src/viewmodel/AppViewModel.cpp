#include "viewmodel/AppViewModel.h"

Q_LOGGING_CATEGORY(appViewModelLog, "com.tallowmere.sqlvexel.app")

// Opens no connection, runs no statement and starts no task.
AppViewModel::AppViewModel(QObject *parent) : QObject(parent), m_queryTabs{firstQueryTab()}
{
    setSelectedQueryTabID(m_queryTabs.isEmpty() ? std::nullopt : std::optional<QUuid>(m_queryTabs.first().id));
}

AppViewModel::~AppViewModel() = default;

const QLoggingCategory &AppViewModel::logger()
{
    return appViewModelLog();
}

QueryTab AppViewModel::firstQueryTab()
{
    QueryTab tab;
    tab.title = QStringLiteral("Query 1");
    return tab;
}

void AppViewModel::resetQueryTabs()
{
    QueryTab tab = firstQueryTab();
    const QUuid id = tab.id;
    setQueryTabs({std::move(tab)});
    setSelectedQueryTabID(id);
}
