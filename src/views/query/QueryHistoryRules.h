#pragma once

#include "model/QueryHistoryEntry.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// What the history sheet shows and selects, worked out from the history as
// the view model holds it (newest first). Nothing is cached: the sheet asks
// again whenever the history, the filter or the selection changes.
namespace QueryHistoryRules {

// The entries whose SQL, else whose database, holds the trimmed filter text,
// ignoring case, in stored order; the whole history for a blank filter.
QList<QueryHistoryEntry> filteredEntries(const QList<QueryHistoryEntry> &history, const QString &searchText);

// The entry the preview shows: the selected one wherever it lies in the
// whole history (the filter may hide it), none when it is gone; without a
// selection the first filtered entry.
std::optional<QueryHistoryEntry> previewEntry(const QList<QueryHistoryEntry> &history, const QString &searchText,
                                              const std::optional<QUuid> &selectedID);

// The selection kept as it is; when none, the newest entry's (none for an
// empty history). A selection whose entry is gone is not repaired.
std::optional<QUuid> selectionKeptOrNewest(const QList<QueryHistoryEntry> &history,
                                           const std::optional<QUuid> &selectedID);

// The selection after the entry deletedID was deleted, given the history
// as it is afterwards: the newest remaining entry when the deleted one was
// selected, else unchanged.
std::optional<QUuid> selectionAfterDelete(const QList<QueryHistoryEntry> &remaining,
                                          const std::optional<QUuid> &selectedID, const QUuid &deletedID);

// The list row's one-line text: line feeds and tabs as spaces, trimmed,
// "Empty query" when blank. Only the start of a long text is read, enough
// for the two lines a row shows.
QString summary(const QString &sql);

// Whether the entry has a database worth a badge (present and not empty).
bool hasDatabaseBadge(const QueryHistoryEntry &entry);

}
