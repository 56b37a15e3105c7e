/*
 * Lists, saves, updates and deletes the named filters kept for a table. Reading works on the view
 * model's own list, m_savedTableFilters, while the three writes edit the store's list inside a
 * callback passed to modify and leave m_savedTableFilters alone. Saving finds its entry by table
 * and name, updating and deleting by id. A write ends in a status message unless the name is blank
 * or the id is not found.
 */
#include "viewmodel/AppViewModel.h"

#include "model/SavedTableFilterStore.h"

#include <QDateTime>

#include <algorithm>

namespace {

// Both parts must match, so tables of the same name in two databases keep separate filters.
bool belongsTo(const SavedTableFilter &filter, const SidebarItem &item)
{
    return filter.database == item.database && filter.table == item.name;
}

}

QList<SavedTableFilter> AppViewModel::savedFiltersForCurrentTable(const SidebarItem &item) const
{
    QList<SavedTableFilter> filters;
    std::copy_if(m_savedTableFilters.cbegin(), m_savedTableFilters.cend(), std::back_inserter(filters),
                 [&item](const SavedTableFilter &filter) { return belongsTo(filter, item); });
    // Stable, so filters that listOrder ranks equal keep their order from m_savedTableFilters.
    std::stable_sort(filters.begin(), filters.end(), &SavedTableFilter::listOrder);
    return filters;
}

void AppViewModel::saveTableFilter(const QString &name, const SidebarItem &item, const QList<TableFilterRule> &rules,
                                   TableFilterJoinMode joinMode)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    m_stores.savedTableFilters.modify([&](QList<SavedTableFilter> &filters) {
        // Names are compared without case inside one table: saving " PAID " over "Paid" rewrites
        // that entry as "PAID" and keeps its createdAt, rather than adding a second one.
        const auto same = std::find_if(filters.begin(), filters.end(), [&](const SavedTableFilter &filter) {
            return belongsTo(filter, item) && filter.name.compare(trimmed, Qt::CaseInsensitive) == 0;
        });
        if (same != filters.end()) {
            same->name = trimmed;
            same->rules = rules;
            same->joinMode = joinMode;
            same->updatedAt = now;
            return;
        }
        SavedTableFilter added;
        added.name = trimmed;
        added.database = item.database;
        added.table = item.name;
        added.joinMode = joinMode;
        added.rules = rules;
        added.createdAt = now;
        added.updatedAt = now;
        filters.append(std::move(added));
    });
    setStatusMessage(QStringLiteral("Saved filter ") + trimmed);
}

void AppViewModel::updateTableFilter(const QUuid &id, const QString &name, const SidebarItem &item,
                                     const QList<TableFilterRule> &rules, TableFilterJoinMode joinMode)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    // Set inside the callback, which has no result of its own to hand back; an unknown id changes
    // nothing and leaves the status as it was.
    bool found = false;
    m_stores.savedTableFilters.modify([&](QList<SavedTableFilter> &filters) {
        const auto filter = std::find_if(filters.begin(), filters.end(),
                                         [&id](const SavedTableFilter &candidate) { return candidate.id == id; });
        if (filter == filters.end())
            return;
        found = true;
        filter->name = trimmed;
        filter->database = item.database;
        filter->table = item.name;
        filter->rules = rules;
        filter->joinMode = joinMode;
        filter->updatedAt = QDateTime::currentDateTimeUtc();
    });
    if (found)
        setStatusMessage(QStringLiteral("Updated filter ") + trimmed);
}

void AppViewModel::deleteTableFilter(const QUuid &id)
{
    std::optional<QString> removedName;
    m_stores.savedTableFilters.modify([&](QList<SavedTableFilter> &filters) {
        const auto filter = std::find_if(filters.cbegin(), filters.cend(),
                                         [&id](const SavedTableFilter &candidate) { return candidate.id == id; });
        if (filter == filters.cend())
            return;
        // Copied out first: removeIf changes the list, after which the iterator may no longer be
        // used.
        removedName = filter->name;
        filters.removeIf([&id](const SavedTableFilter &candidate) { return candidate.id == id; });
    });
    if (removedName)
        setStatusMessage(QStringLiteral("Deleted filter ") + *removedName);
}
