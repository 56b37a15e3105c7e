/*
 * Ties the generic record list to the key the history is stored under.
 */
#include "model/QueryHistoryStore.h"

QueryHistoryStore &QueryHistoryStore::shared()
{
    // Never deleted, so no destructor runs at exit.
    static QueryHistoryStore *store = new QueryHistoryStore(Preferences::shared());
    return *store;
}

QueryHistoryStore::QueryHistoryStore(Preferences &preferences, QObject *parent)
    : RecordListStore(preferences, QStringLiteral("queryHistoryEntries"), parent)
{
}
