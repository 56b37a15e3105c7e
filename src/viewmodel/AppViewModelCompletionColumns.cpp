#include "viewmodel/AppViewModel.h"

#include "model/ListOrders.h"
#include "viewmodel/Attempt.h"
#include "viewmodel/AwaitFuture.h"
#include "viewmodel/MapFilters.h"

#include <QCoroTimer>
#include <QPointer>

#include <chrono>

namespace {

// Passing through the Query mode quicker than this costs no query.
constexpr std::chrono::milliseconds autocompleteWarmupDelay{400};

}

QCoro::Task<> AppViewModel::loadAutocompleteColumns(SidebarItem item)
{
    if (item.kind == SidebarItem::Kind::view || m_queryAutocompleteColumnsByItemID.contains(item.key()) || m_isLoading)
        co_return;
    QPointer<AppViewModel> self(this);
    const Attempt<QList<ColumnInfo>> columns = co_await attempt(awaitFuture(m_db->describeColumns(item.database, item.name)));
    // Completion is a convenience: a failed lookup stays unreported and is tried again next time.
    if (!self || columns.error)
        co_return;
    self->storeCompletionColumns(item.key(), *columns.value);
}

void AppViewModel::scheduleAutocompleteWarmup()
{
    if (m_activeTab != ContentTab::query || !m_selectedDatabase)
        return;
    const QString database = *m_selectedDatabase;
    if (m_queryAutocompleteWarmupTasks.contains(database))
        return;
    QList<SidebarItem> items;
    for (const QString &name : m_tablesForDatabase.value(database))
        items.append(SidebarItem{database, name, SidebarItem::Kind::table});
    for (const QString &name : m_viewsForDatabase.value(database))
        items.append(SidebarItem{database, name, SidebarItem::Kind::view});
    if (items.isEmpty())
        return;
    const TaskHandle task;
    QHash<QString, TaskHandle> tasks = m_queryAutocompleteWarmupTasks;
    tasks.insert(database, task);
    setQueryAutocompleteWarmupTasks(std::move(tasks));
    // Not awaited: it holds the view model weakly and ends on its own.
    warmUpAutocomplete(QPointer<AppViewModel>(this), task, database, std::move(items));
}

QCoro::Task<> AppViewModel::warmUpAutocomplete(QPointer<AppViewModel> self, TaskHandle task, QString database,
                                               QList<SidebarItem> items)
{
    if (!self)
        co_return;
    co_await QCoro::sleepFor(autocompleteWarmupDelay);
    if (!self)
        co_return;
    if (self->autocompleteWarmupWanted(task, database)) {
        co_await self->fillAutocompleteColumns(database, std::move(items), task);
        if (!self)
            co_return;
    }
    // Only its own entry: after a cancel a newer warm-up of the database may
    // hold the key, and dropping it would let a third one run beside it.
    if (self->m_queryAutocompleteWarmupTasks.value(database) == task) {
        QHash<QString, TaskHandle> tasks = self->m_queryAutocompleteWarmupTasks;
        tasks.remove(database);
        self->setQueryAutocompleteWarmupTasks(std::move(tasks));
    }
}

bool AppViewModel::autocompleteWarmupWanted(const TaskHandle &task, const QString &database) const
{
    return !task.isCancelled() && m_activeTab == ContentTab::query && m_selectedDatabase == database;
}

QCoro::Task<> AppViewModel::fillAutocompleteColumns(QString database, QList<SidebarItem> items, TaskHandle task)
{
    QSet<SidebarItemKey> listed;
    for (const SidebarItem &item : std::as_const(items))
        listed.insert(item.key());
    setQueryAutocompleteColumnsByItemID(isItemIDStillValid(m_queryAutocompleteColumnsByItemID, listed, database));
    QPointer<AppViewModel> self(this);
    // One DESCRIBE at a time, each only while still wanted: the mode, the
    // database or the task may change during every wait.
    for (const SidebarItem &item : std::as_const(items)) {
        if (!self || !self->autocompleteWarmupWanted(task, database))
            co_return;
        if (self->m_queryAutocompleteColumnsByItemID.contains(item.key()))
            continue;
        const Attempt<QList<ColumnInfo>> columns =
            co_await attempt(awaitFuture(self->m_db->describeColumns(item.database, item.name)));
        // A table dropped meanwhile is skipped; a later request tries again.
        if (self && !columns.error)
            self->storeCompletionColumns(item.key(), *columns.value);
    }
}

QStringList AppViewModel::queryEditorCompletionColumns(const std::optional<SidebarItem> &item) const
{
    if (!item)
        return {};
    QStringList names;
    if (item->kind == SidebarItem::Kind::table && !m_tableStructure.isEmpty()) {
        for (const ColumnInfo &column : m_tableStructure)
            names.append(column.field);
        if (m_tableData)
            names += m_tableData->columns;
        names.removeDuplicates();
    } else {
        names = m_queryAutocompleteColumnsByItemID.value(item->key());
    }
    sortStringsCaseInsensitive(names);
    return names;
}
