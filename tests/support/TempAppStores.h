/*
 * Builds the saved-data stores over one shared temporary Preferences object and hands them out
 * together as AppStores.
 */
#pragma once

#include "TempPreferences.h"

#include "model/QueryHistoryStore.h"
#include "model/SavedConnectionStore.h"
#include "model/SavedQueryStore.h"
#include "model/SavedTableFilterStore.h"
#include "viewmodel/AppStores.h"

// The app-wide stores over temporary preferences, for view models built by
// the code under test.
class TempAppStores {
public:
    Preferences &preferences() { return m_preferences.preferences(); }
    AppStores stores() { return AppStores{m_connections, m_queries, m_filters, m_history, m_preferences.preferences()}; }

private:
    // Must stay the first member: the stores below are initialised from its preferences, and it is
    // destroyed after them.
    TempPreferences m_preferences;
    SavedConnectionStore m_connections{m_preferences.preferences()};
    SavedQueryStore m_queries{m_preferences.preferences()};
    SavedTableFilterStore m_filters{m_preferences.preferences()};
    QueryHistoryStore m_history{m_preferences.preferences()};
};
