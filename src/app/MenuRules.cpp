/*
 * Decides from one snapshot of state whether a menu item is enabled. The snapshot is first reduced
 * to the fields that count, then each item is mapped to one condition. Nothing is kept between
 * calls.
 */
#include "app/MenuRules.h"

bool MenuRules::isEnabled(Item item, const State &state)
{
    // The tab-dependent letters are all false without a selected tab.
    State s = state.hasSelectedTab ? state : State{};
    // These two do not depend on a tab, so they are restored after the reset above.
    s.canCloseCurrentConnection = state.canCloseCurrentConnection;
    s.canCheckForUpdates = state.canCheckForUpdates;
    const bool table = s.hasItem && s.itemIsTable;

    switch (item) {
    case Item::checkForUpdates:
        return s.canCheckForUpdates;
    case Item::settings:
    case Item::newConnectionTab:
        return true;
    case Item::closeCurrentConnection:
        return s.canCloseCurrentConnection;
    case Item::find:
    case Item::replace:
    case Item::newQueryTab:
    case Item::savedQueries:
    case Item::queryHistory:
        return s.queryMode;
    case Item::runQuery:
        return s.queryMode && s.queryHasText && !s.isRunningQuery;
    case Item::saveQuery:
        return s.queryMode && s.queryHasText;
    case Item::newTable:
    case Item::dropSelectedDatabase:
        return s.isConnected && s.hasDatabase;
    case Item::addRow:
    case Item::filterRows:
        return s.contentMode && table;
    case Item::editSelectedRow:
    case Item::deleteSelectedRow:
        return s.contentMode && table && s.hasSelectedRow;
    case Item::dumpTable:
    case Item::truncateTable:
        return table;
    case Item::newDatabase:
    case Item::dumpDatabase:
    case Item::importSQL:
        return s.isConnected;
    // Connected in query mode with blank text gives false; connected in another mode gives true.
    case Item::refreshCurrentView:
        // Without an open table it reads the lists again.
        return s.isConnected && (!s.queryMode || s.queryHasText);
    }
    // Reached only by a value outside the enumeration, since each item has a case.
    return false;
}
