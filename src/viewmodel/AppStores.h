#pragma once

class Preferences;
class QueryHistoryStore;
class SavedConnectionStore;
class SavedQueryStore;
class SavedTableFilterStore;

// The app-wide persisted lists a view model mirrors, and the preferences
// they live on (which the view model also reads, the page size say). Every
// tab of the process shares the same stores; tests hand in stores over
// temporary preferences.
struct AppStores {
    SavedConnectionStore &connections;
    SavedQueryStore &savedQueries;
    SavedTableFilterStore &savedTableFilters;
    QueryHistoryStore &queryHistory;
    Preferences &preferences;

    // The stores over the user's preferences.
    static AppStores shared();
};
