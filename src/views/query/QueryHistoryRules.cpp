/*
 * Works out the filtered list, the previewed entry, the next selection and the row text from the
 * values passed in, keeping no state. The selection rules hand over to ListSelectionRules, and the
 * preview builds on the same filtering as the list, so the two agree on which entry comes first.
 */
#include "views/query/QueryHistoryRules.h"

#include "views/common/ListSelectionRules.h"

namespace {

// More than two rows of the widest list row hold.
constexpr qsizetype summaryLength = 400;

using ListSelectionRules::matchesFilter;

}

QList<QueryHistoryEntry> QueryHistoryRules::filteredEntries(const QList<QueryHistoryEntry> &history,
                                                            const QString &searchText)
{
    const QString query = searchText.trimmed();
    if (query.isEmpty())
        return history;
    QList<QueryHistoryEntry> kept;
    for (const QueryHistoryEntry &entry : history) {
        // The database is optional, so it is tested before it is read; an entry without one can
        // match by its SQL alone.
        if (matchesFilter(entry.sql, query) || (entry.database && matchesFilter(*entry.database, query)))
            kept.append(entry);
    }
    return kept;
}

std::optional<QueryHistoryEntry> QueryHistoryRules::previewEntry(const QList<QueryHistoryEntry> &history,
                                                                 const QString &searchText,
                                                                 const std::optional<QUuid> &selectedID)
{
    return ListSelectionRules::shownRecord(history, filteredEntries(history, searchText), selectedID);
}

std::optional<QUuid> QueryHistoryRules::selectionKeptOrNewest(const QList<QueryHistoryEntry> &history,
                                                              const std::optional<QUuid> &selectedID)
{
    return ListSelectionRules::keptOrFirst(history, selectedID);
}

std::optional<QUuid> QueryHistoryRules::selectionAfterDelete(const QList<QueryHistoryEntry> &remaining,
                                                             const std::optional<QUuid> &selectedID,
                                                             const QUuid &deletedID)
{
    return ListSelectionRules::afterDelete(remaining, selectedID, deletedID);
}

QString QueryHistoryRules::summary(const QString &sql)
{
    // Leading blanks are trimmed anyway; skip them before taking the start,
    // so a text that begins with a long run of them still shows its words.
    qsizetype start = 0;
    // With 1,000 blanks before "SELECT 1", start ends at 1,000 and the text is "SELECT 1"; cutting
    // first would leave 400 blanks and give "Empty query".
    while (start < sql.size() && sql.at(start).isSpace())
        ++start;
    QString text = sql.mid(start, summaryLength);
    // Each line feed or tab becomes one space and runs are not merged, so a line feed followed by
    // a tab leaves two spaces.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text = text.trimmed();
    return text.isEmpty() ? QStringLiteral("Empty query") : text;
}

bool QueryHistoryRules::hasDatabaseBadge(const QueryHistoryEntry &entry)
{
    return entry.database && !entry.database->isEmpty();
}
