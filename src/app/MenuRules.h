#pragma once

// Which menu items are enabled, from the state of the selected workspace tab.
// Every item that depends on the tab is disabled when there is no tab.
class MenuRules {
public:
    enum class Item {
        checkForUpdates,
        settings,
        find,
        replace,
        newConnectionTab,
        closeCurrentConnection,
        runQuery,
        newQueryTab,
        saveQuery,
        savedQueries,
        queryHistory,
        newTable,
        addRow,
        editSelectedRow,
        deleteSelectedRow,
        filterRows,
        dumpTable,
        truncateTable,
        newDatabase,
        dumpDatabase,
        importSQL,
        refreshCurrentView,
        dropSelectedDatabase,
    };

    struct State {
        bool hasSelectedTab = false;
        bool queryMode = false;          // Q
        bool contentMode = false;        // C
        bool isConnected = false;        // K
        bool hasDatabase = false;        // D
        bool hasItem = false;            // I
        bool itemIsTable = false;        // T
        bool hasSelectedRow = false;     // R
        bool queryHasText = false;       // S: the selected query tab's text is not blank
        bool isRunningQuery = false;
        bool canCloseCurrentConnection = false;
        bool canCheckForUpdates = false;
    };

    static bool isEnabled(Item item, const State &state);
};
