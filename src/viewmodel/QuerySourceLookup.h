#pragma once

#include "model/SidebarItem.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

class DatabaseService;

// The base table whose rows a statement's result shows, the statement run in
// database: the one table it names (queryNamedTable), found among the held
// lists of its database; for a statement that may show rows of a database
// no list is held of (one never chosen in the sidebar), among the base
// tables the server lists for it, so that rows of any database can be
// edited. None when
// the statement names no single base table or that list cannot be read.
// Main thread; db is used only before the first suspension.
QCoro::Task<std::optional<SidebarItem>> lookUpQuerySourceItem(DatabaseService &db, QString statement,
                                                              std::optional<QString> database,
                                                              QHash<QString, QStringList> tablesForDatabase,
                                                              bool mayShowRows);
