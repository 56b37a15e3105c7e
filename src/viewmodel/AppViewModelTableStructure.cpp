/*
 * Loads the columns, details, indexes and foreign keys of a table or view and keeps them in two
 * places: the fields of the selected item and hashes with one entry per item. The full load
 * reports progress and errors, the preload works in the background, and the editing path fetches
 * just what is missing for the selected item; the last two drop errors silently. Each coroutine
 * can outlive the view model, so a weak pointer is checked after every await before a member is
 * touched. The selection can change during an await too, so it is compared again before each
 * publish.
 */
#include "viewmodel/AppViewModel.h"

#include "viewmodel/Attempt.h"
#include "viewmodel/AwaitFuture.h"
#include "viewmodel/ErrorDescription.h"

namespace {

QStringList fieldNames(const QList<ColumnInfo> &columns)
{
    QStringList names;
    names.reserve(columns.size());
    for (const ColumnInfo &column : columns)
        names.append(column.field);
    return names;
}

// Five columns of the table orders in the database shop read "5 columns in shop.orders".
QString columnCountStatus(qsizetype count, const SidebarItem &item)
{
    return QString::number(count) + QStringLiteral(" columns in ") + item.database + u'.' + item.name;
}

}

// Replaces the entry of one key and leaves the others alone.
template <typename Value>
void AppViewModel::storeForItem(QHash<SidebarItemKey, Value> AppViewModel::*cache,
                                void (AppViewModel::*setter)(QHash<SidebarItemKey, Value>), const SidebarItemKey &key,
                                Value value)
{
    // The change is made on a copy and the whole hash goes through the setter, so the member is
    // never altered behind the setter's back. An entry already under the key is overwritten.
    QHash<SidebarItemKey, Value> updated = this->*cache;
    updated.insert(key, std::move(value));
    (this->*setter)(std::move(updated));
}

template <typename T>
QList<T> AppViewModel::cachedItemMetadata(const SidebarItem &item, const QList<T> &loaded,
                                          const QHash<SidebarItemKey, QList<T>> &cache) const
{
    // An empty list counts as not loaded, so even the selected item falls through to the cache
    // then. A key without an entry gives an empty list as well: callers cannot tell "has none"
    // from "not known yet".
    if (isSelectedItem(item) && !loaded.isEmpty())
        return loaded;
    return cache.value(item.key());
}

// The fields are published only while the item is the selected one: a slow
// load of another item must not leave its columns and keys under the
// selection, where row edits would build their row identity from them. Its
// caches are filled either way.
QCoro::Task<> AppViewModel::loadTableStructure(SidebarItem item)
{
    QPointer<AppViewModel> self(this);
    const bool isView = item.kind == SidebarItem::Kind::view;
    setIsLoading(true);
    setErrorMessage(std::nullopt);
    // Both lookups are started before the first await, so the details do not wait for the columns
    // to arrive.
    QFuture<QList<ColumnInfo>> columnLookup = m_db->describeColumns(item.database, item.name);
    QFuture<TableDetails> detailsLookup = m_db->loadTableDetails(item.database, item.name, isView);
    // Captures the bare this, so it may be called only after self has been checked.
    const auto fail = [this](const std::exception_ptr &error) {
        showFailure(describeError(error), QStringLiteral("Error loading structure"));
        setIsLoading(false);
    };

    const Attempt<QList<ColumnInfo>> columns = co_await attempt(awaitFuture(columnLookup));
    if (!self)
        co_return;
    if (columns.error) {
        // The details lookup is already under way. It is cancelled and waited for before the
        // failure is shown, so the error reported is the one of the columns.
        detailsLookup.cancel();
        co_await awaitIgnoringOutcome(detailsLookup);
        if (!self)
            co_return;
        fail(columns.error);
        co_return;
    }
    if (isSelectedItem(item))
        setTableStructure(*columns.value);

    const Attempt<TableDetails> details = co_await attempt(awaitFuture(detailsLookup));
    if (!self)
        co_return;
    // Columns published above stay in place, but no cache has been written yet, so a failure from
    // here on leaves the caches as they were.
    if (details.error) {
        fail(details.error);
        co_return;
    }
    if (isSelectedItem(item))
        setTableDetails(*details.value);

    const SidebarItemKey key = item.key();
    // Indexes and foreign keys are not looked up for a view. They are set to empty lists so that
    // those of the table open before do not linger, and only the completion columns are cached.
    if (isView) {
        if (isSelectedItem(item)) {
            setTableIndexes({});
            setTableForeignKeys({});
            setStatusMessage(columnCountStatus(columns.value->size(), item));
        }
        storeCompletionColumns(key, *columns.value);
        setIsLoading(false);
        co_return;
    }

    const Attempt<QList<IndexInfo>> indexes = co_await attempt(awaitFuture(m_db->listIndexes(item.database, item.name)));
    if (!self)
        co_return;
    if (indexes.error) {
        fail(indexes.error);
        co_return;
    }
    if (isSelectedItem(item))
        setTableIndexes(*indexes.value);
    const Attempt<QList<ForeignKeyInfo>> foreignKeys =
        co_await attempt(awaitFuture(m_db->listForeignKeys(item.database, item.name)));
    if (!self)
        co_return;
    if (foreignKeys.error) {
        fail(foreignKeys.error);
        co_return;
    }
    if (isSelectedItem(item))
        setTableForeignKeys(*foreignKeys.value);

    // Reached only when all four lookups have succeeded, so this load never caches columns without
    // the indexes that belong to them.
    storeForItem(&AppViewModel::m_queryEditableStructuresByItemID, &AppViewModel::setQueryEditableStructuresByItemID,
                 key, *columns.value);
    storeForItem(&AppViewModel::m_queryEditableIndexesByItemID, &AppViewModel::setQueryEditableIndexesByItemID, key,
                 *indexes.value);
    if (isSelectedItem(item))
        setStatusMessage(columnCountStatus(columns.value->size(), item));
    storeCompletionColumns(key, *columns.value);
    setIsLoading(false);
}

QList<ColumnInfo> AppViewModel::cachedStructure(const SidebarItem &item) const
{
    return cachedItemMetadata(item, m_tableStructure, m_queryEditableStructuresByItemID);
}

QList<IndexInfo> AppViewModel::cachedIndexes(const SidebarItem &item) const
{
    return cachedItemMetadata(item, m_tableIndexes, m_queryEditableIndexesByItemID);
}

// Whether there is anything to do is judged by the published columns for the selected item and by
// the cache for another one. Columns the caller has already read come in as readColumns; an empty
// list means they must be looked up.
void AppViewModel::preloadContentStructure(std::optional<SidebarItem> item, QList<ColumnInfo> readColumns)
{
    // The selected item's columns and keys are loaded on every visit, cache
    // or not: Add Row, Edit and Filter read them.
    if (!item || (isSelectedItem(*item) ? !m_tableStructure.isEmpty() : !cachedStructure(*item).isEmpty()))
        return;
    const SidebarItemKey key = item->key();
    // An entry in the map means a preload of this item is running, so a second request is dropped.
    if (m_contentStructurePreloadTasks.contains(key))
        return;
    // The entry must be there before the call. A QCoro task starts running at once, and for a view
    // whose columns are already read it has nothing to await and ends inside the call; an entry
    // added afterwards would never be removed and would block later preloads.
    storeForItem(&AppViewModel::m_contentStructurePreloadTasks, &AppViewModel::setContentStructurePreloadTasks, key,
                 TaskHandle());
    // Not awaited: it holds the view model weakly and ends on its own.
    preloadStructure(QPointer<AppViewModel>(this), std::move(*item), std::move(readColumns));
}

// Stores nothing unless both lookups succeed and the item is still the
// selected one; the entry in the task map goes whatever the outcome, so a
// later request tries again. Columns already read are not looked up.
QCoro::Task<> AppViewModel::preloadStructure(QPointer<AppViewModel> self, SidebarItem item,
                                             QList<ColumnInfo> readColumns)
{
    if (!self)
        co_return;
    const bool isView = item.kind == SidebarItem::Kind::view;
    std::optional<QFuture<QList<ColumnInfo>>> columnLookup;
    if (readColumns.isEmpty())
        columnLookup = self->m_db->describeColumns(item.database, item.name);
    std::optional<QFuture<QList<IndexInfo>>> indexLookup;
    if (!isView)
        indexLookup = self->m_db->listIndexes(item.database, item.name);
    // Starts out as a success holding the columns passed in; a lookup, if one was started,
    // replaces it.
    Attempt<QList<ColumnInfo>> columns{std::move(readColumns), nullptr};
    if (columnLookup) {
        columns = co_await attempt(awaitFuture(*columnLookup));
        if (!self)
            co_return;
    }
    // For a view this stays an empty success, so the test below depends on the columns alone.
    Attempt<QList<IndexInfo>> indexes{QList<IndexInfo>(), nullptr};
    if (indexLookup) {
        indexes = co_await attempt(awaitFuture(*indexLookup));
        if (!self)
            co_return;
    }
    const SidebarItemKey key = item.key();
    if (!columns.error && !indexes.error && self->isSelectedItem(item)) {
        self->setTableStructure(*columns.value);
        self->storeCompletionColumns(key, *columns.value);
        if (!isView) {
            self->setTableIndexes(*indexes.value);
            self->storeForItem(&AppViewModel::m_queryEditableStructuresByItemID,
                               &AppViewModel::setQueryEditableStructuresByItemID, key, *columns.value);
            self->storeForItem(&AppViewModel::m_queryEditableIndexesByItemID,
                               &AppViewModel::setQueryEditableIndexesByItemID, key, *indexes.value);
        }
    }
    // The map is read afresh after the awaits, because other preloads may have added or removed
    // their entries meanwhile. The returns above skip this step only when the view model, and the
    // map with it, is gone.
    QHash<SidebarItemKey, TaskHandle> tasks = self->m_contentStructurePreloadTasks;
    tasks.remove(key);
    self->setContentStructurePreloadTasks(std::move(tasks));
}

// The caches are not consulted for an item that is not selected: both
// lookups run, so an edit never goes by a stale cached key.
QCoro::Task<> AppViewModel::ensureQueryEditableStructure(SidebarItem item)
{
    // Views get no entry in the editable caches, here or in the other loads.
    if (item.kind == SidebarItem::Kind::view)
        co_return;
    QPointer<AppViewModel> self(this);
    bool fetchIndexes = true;
    // For the selected item, columns and indexes both present means nothing to do, and columns
    // alone means only the indexes are fetched.
    if (isSelectedItem(item) && !m_tableStructure.isEmpty()) {
        if (!m_tableIndexes.isEmpty())
            co_return;
    } else {
        // Indexes without columns is the reverse case: only the columns are fetched. Decided
        // before the await, from the selection as it is now.
        fetchIndexes = !(isSelectedItem(item) && !m_tableIndexes.isEmpty());
        const Attempt<QList<ColumnInfo>> columns =
            co_await attempt(awaitFuture(m_db->describeColumns(item.database, item.name)));
        // A failed lookup ends the work without a message, and the indexes are not asked for.
        if (!self || columns.error)
            co_return;
        if (isSelectedItem(item))
            setTableStructure(*columns.value);
        storeCompletionColumns(item.key(), *columns.value);
        storeForItem(&AppViewModel::m_queryEditableStructuresByItemID,
                     &AppViewModel::setQueryEditableStructuresByItemID, item.key(), *columns.value);
    }
    if (!fetchIndexes)
        co_return;
    const Attempt<QList<IndexInfo>> indexes =
        co_await attempt(awaitFuture(m_db->listIndexes(item.database, item.name)));
    if (!self || indexes.error)
        co_return;
    if (isSelectedItem(item))
        setTableIndexes(*indexes.value);
    // Cached even if the selection has moved on, since the entry is filed under the item's own
    // key.
    storeForItem(&AppViewModel::m_queryEditableIndexesByItemID, &AppViewModel::setQueryEditableIndexesByItemID,
                 item.key(), *indexes.value);
}

// Completion needs the names alone, so types and other column data are left out of this cache.
void AppViewModel::storeCompletionColumns(const SidebarItemKey &key, const QList<ColumnInfo> &columns)
{
    storeForItem(&AppViewModel::m_queryAutocompleteColumnsByItemID, &AppViewModel::setQueryAutocompleteColumnsByItemID,
                 key, fieldNames(columns));
}
