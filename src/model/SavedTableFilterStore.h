#pragma once

#include "model/RecordListStore.h"
#include "model/SavedTableFilter.h"

// The saved table filters of every table under "savedTableFilters".
class SavedTableFilterStore : public RecordListStore<SavedTableFilter> {
public:
    static SavedTableFilterStore &shared();
    explicit SavedTableFilterStore(Preferences &preferences, QObject *parent = nullptr);
};
