/*
 * Binds the record list to one preferences key; the shared store is created on first use and not
 * deleted at exit.
 */
#include "model/SavedTableFilterStore.h"

SavedTableFilterStore &SavedTableFilterStore::shared()
{
    static SavedTableFilterStore *store = new SavedTableFilterStore(Preferences::shared());
    return *store;
}

SavedTableFilterStore::SavedTableFilterStore(Preferences &preferences, QObject *parent)
    : RecordListStore(preferences, QStringLiteral("savedTableFilters"), parent)
{
}
