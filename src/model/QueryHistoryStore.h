#pragma once

#include "model/QueryHistoryEntry.h"
#include "model/RecordListStore.h"

// The query history of every workspace tab under "queryHistoryEntries". The
// store keeps the entries in the order it is given them; ordering, removing
// repeats and trimming are the caller's.
class QueryHistoryStore : public RecordListStore<QueryHistoryEntry> {
public:
    static QueryHistoryStore &shared();
    explicit QueryHistoryStore(Preferences &preferences, QObject *parent = nullptr);
};
