/*
 * Resolves a statement to its base table, asking the server for a list of tables only when none is
 * held and rows may be shown.
 */
#include "viewmodel/QuerySourceLookup.h"

#include "service/DatabaseService.h"
#include "viewmodel/Attempt.h"
#include "viewmodel/AwaitFuture.h"
#include "viewmodel/QuerySourceItem.h"

QCoro::Task<std::optional<SidebarItem>> lookUpQuerySourceItem(DatabaseService &db, QString statement,
                                                              std::optional<QString> database,
                                                              QHash<QString, QStringList> tablesForDatabase,
                                                              bool mayShowRows)
{
    const std::optional<SidebarItem> named = queryNamedTable(statement, database);
    if (!named)
        co_return std::nullopt;
    // A held list decides even when it is empty; with none held and no rows expected, the default
    // empty list yields no table.
    if (tablesForDatabase.contains(named->database) || !mayShowRows)
        co_return listedTable(*named, tablesForDatabase.value(named->database));
    const Attempt<QStringList> tables = co_await attempt(awaitFuture(db.listTables(named->database)));
    co_return tables.value ? listedTable(*named, *tables.value) : std::nullopt;
}
