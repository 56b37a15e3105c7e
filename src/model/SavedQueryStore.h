/*
 * Ties the generic record list to SavedQuery; callers pass their own Preferences or go through
 * shared().
 */
#pragma once

#include "model/RecordListStore.h"
#include "model/SavedQuery.h"

// The saved-query library under "savedQueries".
class SavedQueryStore : public RecordListStore<SavedQuery> {
public:
    static SavedQueryStore &shared();
    explicit SavedQueryStore(Preferences &preferences, QObject *parent = nullptr);
};
