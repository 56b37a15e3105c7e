#pragma once

#include "viewmodel/TaskHandle.h"

#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoroTask>

#include <optional>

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
    Q_PROPERTY(QString connectedHost READ connectedHost WRITE setConnectedHost NOTIFY connectedHostChanged)
    Q_PROPERTY(QStringList connectionGroups READ connectionGroups NOTIFY connectionGroupsChanged)
    Q_PROPERTY(QStringList databases READ databases WRITE setDatabases NOTIFY databasesChanged)
    Q_PROPERTY(std::optional<QString> selectedDatabase READ selectedDatabase WRITE setSelectedDatabase NOTIFY selectedDatabaseChanged)
    Q_PROPERTY(QHash<QString, QStringList> tablesForDatabase READ tablesForDatabase WRITE setTablesForDatabase NOTIFY tablesForDatabaseChanged)
    Q_PROPERTY(QHash<QString, QStringList> viewsForDatabase READ viewsForDatabase WRITE setViewsForDatabase NOTIFY viewsForDatabaseChanged)
    Q_PROPERTY(QHash<QString, QStringList> queryAutocompleteColumnsByItemID READ queryAutocompleteColumnsByItemID WRITE setQueryAutocompleteColumnsByItemID NOTIFY queryAutocompleteColumnsByItemIDChanged)
    Q_PROPERTY(QString tableFilterText READ tableFilterText WRITE setTableFilterText NOTIFY tableFilterTextChanged)
    Q_PROPERTY(std::optional<QString> tableSortColumn READ tableSortColumn WRITE setTableSortColumn NOTIFY tableSortColumnChanged)
    Q_PROPERTY(bool tableSortAscending READ tableSortAscending WRITE setTableSortAscending NOTIFY tableSortAscendingChanged)
    Q_PROPERTY(QPointF tableContentScrollPosition READ tableContentScrollPosition WRITE setTableContentScrollPosition NOTIFY tableContentScrollPositionChanged)
    Q_PROPERTY(bool contentNeedsRefresh READ contentNeedsRefresh WRITE setContentNeedsRefresh NOTIFY contentNeedsRefreshChanged)
    Q_PROPERTY(std::optional<QUuid> selectedQueryTabID READ selectedQueryTabID WRITE setSelectedQueryTabID NOTIFY selectedQueryTabIDChanged)
    Q_PROPERTY(bool isImportingDatabase READ isImportingDatabase WRITE setIsImportingDatabase NOTIFY isImportingDatabaseChanged)
    Q_PROPERTY(bool isImportingCSV READ isImportingCSV WRITE setIsImportingCSV NOTIFY isImportingCSVChanged)
    Q_PROPERTY(bool isLoading READ isLoading WRITE setIsLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isRunningQuery READ isRunningQuery WRITE setIsRunningQuery NOTIFY isRunningQueryChanged)
    Q_PROPERTY(std::optional<QString> errorMessage READ errorMessage WRITE setErrorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage WRITE setStatusMessage NOTIFY statusMessageChanged)
    Q_PROPERTY(std::optional<int> selectedRowIndex READ selectedRowIndex WRITE setSelectedRowIndex NOTIFY selectedRowIndexChanged)
    Q_PROPERTY(QUuid latestTableContentRequestID READ latestTableContentRequestID WRITE setLatestTableContentRequestID NOTIFY latestTableContentRequestIDChanged)
    Q_PROPERTY(QHash<QString, TaskHandle> contentStructurePreloadTasks READ contentStructurePreloadTasks WRITE setContentStructurePreloadTasks NOTIFY contentStructurePreloadTasksChanged)
    Q_PROPERTY(QHash<QString, TaskHandle> queryAutocompleteWarmupTasks READ queryAutocompleteWarmupTasks WRITE setQueryAutocompleteWarmupTasks NOTIFY queryAutocompleteWarmupTasksChanged)

public:
    explicit AppViewModel(QObject *parent = nullptr);
    ~AppViewModel() override;

    // The view model's log category, "com.tallowmere.sqlvexel.app".
    static const QLoggingCategory &logger();

    bool isConnected() const { return m_isConnected; }
    const QString &connectedHost() const { return m_connectedHost; }
    const QStringList &connectionGroups() const { return m_connectionGroups; }
    const QStringList &databases() const { return m_databases; }
    const std::optional<QString> &selectedDatabase() const { return m_selectedDatabase; }
    const QHash<QString, QStringList> &tablesForDatabase() const { return m_tablesForDatabase; }
    const QHash<QString, QStringList> &viewsForDatabase() const { return m_viewsForDatabase; }
    const QHash<QString, QStringList> &queryAutocompleteColumnsByItemID() const { return m_queryAutocompleteColumnsByItemID; }
    const QString &tableFilterText() const { return m_tableFilterText; }
    const std::optional<QString> &tableSortColumn() const { return m_tableSortColumn; }
    bool tableSortAscending() const { return m_tableSortAscending; }
    const QPointF &tableContentScrollPosition() const { return m_tableContentScrollPosition; }
    bool contentNeedsRefresh() const { return m_contentNeedsRefresh; }
    const std::optional<QUuid> &selectedQueryTabID() const { return m_selectedQueryTabID; }
    bool isImportingDatabase() const { return m_isImportingDatabase; }
    bool isImportingCSV() const { return m_isImportingCSV; }
    bool isLoading() const { return m_isLoading; }
    bool isRunningQuery() const { return m_isRunningQuery; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const QString &statusMessage() const { return m_statusMessage; }
    const std::optional<int> &selectedRowIndex() const { return m_selectedRowIndex; }
    const QUuid &latestTableContentRequestID() const { return m_latestTableContentRequestID; }
    const QHash<QString, TaskHandle> &contentStructurePreloadTasks() const { return m_contentStructurePreloadTasks; }
    const QHash<QString, TaskHandle> &queryAutocompleteWarmupTasks() const { return m_queryAutocompleteWarmupTasks; }

    void setIsConnected(bool value);
    void setConnectedHost(QString value);
    void setDatabases(QStringList value);
    void setSelectedDatabase(std::optional<QString> value);
    void setTablesForDatabase(QHash<QString, QStringList> value);
    void setViewsForDatabase(QHash<QString, QStringList> value);
    void setQueryAutocompleteColumnsByItemID(QHash<QString, QStringList> value);
    void setTableFilterText(QString value);
    void setTableSortColumn(std::optional<QString> value);
    void setTableSortAscending(bool value);
    void setTableContentScrollPosition(QPointF value);
    void setContentNeedsRefresh(bool value);
    void setSelectedQueryTabID(std::optional<QUuid> value);
    void setIsImportingDatabase(bool value);
    void setIsImportingCSV(bool value);
    void setIsLoading(bool value);
    void setIsRunningQuery(bool value);
    void setErrorMessage(std::optional<QString> value);
    void setStatusMessage(QString value);
    void setSelectedRowIndex(std::optional<int> value);
    void setLatestTableContentRequestID(QUuid value);
    void setContentStructurePreloadTasks(QHash<QString, TaskHandle> value);
    void setQueryAutocompleteWarmupTasks(QHash<QString, TaskHandle> value);



signals:
    void isConnectedChanged();
    void connectedHostChanged();
    void connectionGroupsChanged();
    void databasesChanged();
    void selectedDatabaseChanged();
    void tablesForDatabaseChanged();
    void viewsForDatabaseChanged();
    void queryAutocompleteColumnsByItemIDChanged();
    void tableFilterTextChanged();
    void tableSortColumnChanged();
    void tableSortAscendingChanged();
    void tableContentScrollPositionChanged();
    void contentNeedsRefreshChanged();
    void selectedQueryTabIDChanged();
    void isImportingDatabaseChanged();
    void isImportingCSVChanged();
    void isLoadingChanged();
    void isRunningQueryChanged();
    void errorMessageChanged();
    void statusMessageChanged();
    void selectedRowIndexChanged();
    void latestTableContentRequestIDChanged();
    void contentStructurePreloadTasksChanged();
    void queryAutocompleteWarmupTasksChanged();

private:
    void setConnectionGroups(QStringList value);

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
    QString m_connectedHost;
    QStringList m_connectionGroups;
    QStringList m_databases;
    std::optional<QString> m_selectedDatabase;
    QHash<QString, QStringList> m_tablesForDatabase;
    QHash<QString, QStringList> m_viewsForDatabase;
    QHash<QString, QStringList> m_queryAutocompleteColumnsByItemID;
    QString m_tableFilterText;
    std::optional<QString> m_tableSortColumn;
    bool m_tableSortAscending = true;
    QPointF m_tableContentScrollPosition;
    bool m_contentNeedsRefresh = false;
    std::optional<QUuid> m_selectedQueryTabID;
    bool m_isImportingDatabase = false;
    bool m_isImportingCSV = false;
    bool m_isLoading = false;
    bool m_isRunningQuery = false;
    std::optional<QString> m_errorMessage;
    QString m_statusMessage = QStringLiteral("Not connected");
    std::optional<int> m_selectedRowIndex;
    QUuid m_latestTableContentRequestID = QUuid::createUuid();
    QHash<QString, TaskHandle> m_contentStructurePreloadTasks;
    QHash<QString, TaskHandle> m_queryAutocompleteWarmupTasks;
};
