/*
 * Sets up RecordListStore for the "savedQueries" key, with one process-wide instance created on
 * first use and never deleted.
 */
#include "model/SavedQueryStore.h"

SavedQueryStore &SavedQueryStore::shared()
{
    static SavedQueryStore *store = new SavedQueryStore(Preferences::shared());
    return *store;
}

SavedQueryStore::SavedQueryStore(Preferences &preferences, QObject *parent)
    : RecordListStore(preferences, QStringLiteral("savedQueries"), parent)
{
}
