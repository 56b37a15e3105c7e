/*
 * Loads SQL from the history and the saved queries into the query editor, and changes those two
 * stored lists. A load switches the database first where it has to, then puts the text into a
 * query tab and sets the status. Every change to a list is a function handed to the store's
 * modify, which passes it the list to alter in place. Changes to saved queries end with a sort
 * inside that same function, and an entry to update, replace or delete is found there by id.
 */
#include "viewmodel/AppViewModel.h"

#include "model/QueryHistoryStore.h"
#include "model/SavedQueryStore.h"

#include <QDateTime>

#include <algorithm>

namespace {

// A blank name counts as no database: "  " gives nullopt, " shop " gives "shop".
std::optional<QString> trimmedDatabase(const std::optional<QString> &database)
{
    if (!database || database->trimmed().isEmpty())
        return std::nullopt;
    return database->trimmed();
}

// The sort is stable, so queries that listOrder ranks as equal keep their places however often the
// list is sorted again.
void sortSavedQueries(QList<SavedQuery> &queries)
{
    std::stable_sort(queries.begin(), queries.end(), &SavedQuery::listOrder);
}

}

QCoro::Task<> AppViewModel::loadHistoryEntry(QueryHistoryEntry entry, bool inNewTab)
{
    co_await loadIntoEditor(entry.database, entry.sql, inNewTab, QStringLiteral("Loaded query from history"));
}

QCoro::Task<> AppViewModel::loadSavedQuery(SavedQuery query, bool inNewTab)
{
    co_await loadIntoEditor(query.database, query.sql, inNewTab, QStringLiteral("Loaded saved query ") + query.name);
}

// The arguments are taken by value because the coroutine may suspend in selectDatabase and still
// needs sql and status when it resumes.
QCoro::Task<> AppViewModel::loadIntoEditor(std::optional<QString> database, QString sql, bool inNewTab, QString status)
{
    // A database the connection does not list is passed over silently.
    if (database && m_databases.contains(*database) && database != m_selectedDatabase) {
        // The view model can be destroyed while the switch is awaited; self is then null, and no
        // member may be touched after that point.
        QPointer<AppViewModel> self(this);
        co_await selectDatabase(*database);
        if (!self)
            co_return;
    }
    enterMode(ContentTab::query);
    if (inNewTab)
        addQueryTab(sql);
    else
        setSelectedQueryTabText(sql);
    setStatusMessage(status);
}

void AppViewModel::deleteHistoryEntry(const QueryHistoryEntry &entry)
{
    // Matched by id alone, so another entry with the same SQL but its own id stays.
    m_stores.queryHistory.modify([&entry](QList<QueryHistoryEntry> &entries) {
        entries.removeIf([&entry](const QueryHistoryEntry &stored) { return stored.id == entry.id; });
    });
    setStatusMessage(QStringLiteral("Deleted history entry"));
}

void AppViewModel::clearQueryHistory()
{
    m_stores.queryHistory.modify([](QList<QueryHistoryEntry> &entries) { entries.clear(); });
    setStatusMessage(QStringLiteral("Cleared query history"));
}

void AppViewModel::saveQuery(const QString &name, const QString &group, const QString &sql,
                             const std::optional<QString> &database)
{
    const QString trimmedName = name.trimmed();
    const QString trimmedSQL = sql.trimmed();
    // A name or SQL of nothing but whitespace ends the call with no entry and no status. The group
    // may be empty, and a name already in use is not turned down.
    if (trimmedName.isEmpty() || trimmedSQL.isEmpty())
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The values go in by position and must follow the member order of SavedQuery. One reading of
    // the clock fills both time fields, so they are equal in a new query.
    const SavedQuery added{QUuid::createUuid(), trimmedName, trimmedSQL, group.trimmed(), trimmedDatabase(database), now, now};
    m_stores.savedQueries.modify([&added](QList<SavedQuery> &queries) {
        queries.append(added);
        sortSavedQueries(queries);
    });
    setStatusMessage(QStringLiteral("Saved query ") + trimmedName);
}

void AppViewModel::persistSavedQueries()
{
    // Nothing but the order changes here: the list goes through modify with the sort as the whole
    // change.
    m_stores.savedQueries.modify(sortSavedQueries);
}

void AppViewModel::updateSavedQuery(const QUuid &id, const QString &name, const QString &group, const QString &sql,
                                    const std::optional<QString> &database)
{
    const QString trimmedName = name.trimmed();
    const QString trimmedSQL = sql.trimmed();
    if (trimmedName.isEmpty() || trimmedSQL.isEmpty())
        return;
    // Set from inside the function given to modify, so an id that is no longer stored changes no
    // entry and leaves the status as it was.
    bool found = false;
    m_stores.savedQueries.modify([&](QList<SavedQuery> &queries) {
        const auto query = std::find_if(queries.begin(), queries.end(), [&id](const SavedQuery &q) { return q.id == id; });
        if (query == queries.end())
            return;
        found = true;
        query->name = trimmedName;
        query->group = group.trimmed();
        query->sql = trimmedSQL;
        query->database = trimmedDatabase(database);
        query->updatedAt = QDateTime::currentDateTimeUtc();
        // Has to come last: the sort moves entries about, and the iterator may then point at a
        // different query.
        sortSavedQueries(queries);
    });
    if (found)
        setStatusMessage(QStringLiteral("Updated query ") + trimmedName);
}

// Only the id of the query passed in is used. The stored entry keeps its own name and group, even
// where the caller's copy differs, and takes the new SQL and database.
void AppViewModel::replaceSavedQuery(const SavedQuery &query, const QString &sql, const std::optional<QString> &database)
{
    const QString trimmedSQL = sql.trimmed();
    if (trimmedSQL.isEmpty())
        return;
    std::optional<QString> replacedName;
    m_stores.savedQueries.modify([&](QList<SavedQuery> &queries) {
        const auto stored =
            std::find_if(queries.begin(), queries.end(), [&query](const SavedQuery &q) { return q.id == query.id; });
        if (stored == queries.end())
            return;
        // Copied before the sort, after which stored may no longer point at this entry.
        replacedName = stored->name;
        stored->sql = trimmedSQL;
        stored->database = trimmedDatabase(database);
        stored->updatedAt = QDateTime::currentDateTimeUtc();
        sortSavedQueries(queries);
    });
    if (replacedName)
        setStatusMessage(QStringLiteral("Replaced saved query ") + *replacedName);
}

void AppViewModel::deleteSavedQuery(const QUuid &id)
{
    std::optional<QString> removedName;
    m_stores.savedQueries.modify([&](QList<SavedQuery> &queries) {
        const auto stored = std::find_if(queries.begin(), queries.end(), [&id](const SavedQuery &q) { return q.id == id; });
        if (stored == queries.end())
            return;
        // The name is needed for the status, so it is copied out before the entry is removed.
        removedName = stored->name;
        queries.removeIf([&id](const SavedQuery &q) { return q.id == id; });
        sortSavedQueries(queries);
    });
    if (removedName)
        setStatusMessage(QStringLiteral("Deleted query ") + *removedName);
}
