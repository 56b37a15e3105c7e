#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <algorithm>
#include <optional>

// The selection rules the library sheets share, over records named by `id`
// in their stored order. A filter hides rows but never changes or repairs the
// selection; only the user, the upkeep and a delete do.
namespace ListSelectionRules {

// The record a detail pane shows: the selected one wherever it lies in the
// whole list (the filter may hide it), none when it is gone; without a
// selection the first record the filter lets through.
template <typename Record>
std::optional<Record> shownRecord(const QList<Record> &all, const QList<Record> &filtered,
                                  const std::optional<QUuid> &selectedID)
{
    if (!selectedID) {
        if (filtered.isEmpty())
            return std::nullopt;
        return filtered.first();
    }
    const auto found =
        std::find_if(all.begin(), all.end(), [&selectedID](const Record &record) { return record.id == *selectedID; });
    if (found == all.end())
        return std::nullopt;
    return *found;
}

// The selection kept as it is; when none, the first stored record's (none
// for an empty list). A selection whose record is gone is not repaired.
template <typename Record>
std::optional<QUuid> keptOrFirst(const QList<Record> &all, const std::optional<QUuid> &selectedID)
{
    if (selectedID || all.isEmpty())
        return selectedID;
    return all.first().id;
}

// The selection after the record deletedID was deleted, given the list as it
// is afterwards: the first remaining record when the deleted one was
// selected, else unchanged.
template <typename Record>
std::optional<QUuid> afterDelete(const QList<Record> &remaining, const std::optional<QUuid> &selectedID,
                                 const QUuid &deletedID)
{
    if (selectedID != deletedID)
        return selectedID;
    if (remaining.isEmpty())
        return std::nullopt;
    return remaining.first().id;
}

// Whether a filter's query matches text: text holds it in any letter case.
inline bool matchesFilter(const QString &text, const QString &query)
{
    return text.contains(query, Qt::CaseInsensitive);
}

}
