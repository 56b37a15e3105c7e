/*
 * Binds an AppStores to the shared instances; its members are references, so a copy of the struct
 * still reaches the same stores.
 */
#include "viewmodel/AppStores.h"

#include "model/Preferences.h"
#include "model/QueryHistoryStore.h"
#include "model/SavedConnectionStore.h"
#include "model/SavedQueryStore.h"
#include "model/SavedTableFilterStore.h"

AppStores AppStores::shared()
{
    return AppStores{SavedConnectionStore::shared(), SavedQueryStore::shared(), SavedTableFilterStore::shared(),
                     QueryHistoryStore::shared(), Preferences::shared()};
}
