#pragma once

#include "model/SidebarItem.h"

#include <QHash>
#include <QStringList>
#include <QStringView>

#include <optional>

// The one table a statement names, spelt as written: only code counts
// (never comments or strings); every name after FROM, JOIN, UPDATE or INTO,
// at any depth, bare or backticked, optionally qualified by its database,
// must name the same table (compared without regard to case); a join, a name
// in a comma-separated list or a second table gives none. An unqualified
// name needs a selected database.
std::optional<SidebarItem> queryNamedTable(QStringView statement, const std::optional<QString> &selectedDatabase);

// The named table among a database's base tables (compared without regard
// to case), spelt as listed; none when it is not one of them (a view, an
// unknown name).
std::optional<SidebarItem> listedTable(const SidebarItem &named, const QStringList &tables);

// The one base table a statement reads or writes, so its result rows can be
// edited against it: the named table, found among the listed base tables of
// its database.
std::optional<SidebarItem> querySourceItem(QStringView statement, const std::optional<QString> &selectedDatabase,
                                           const QHash<QString, QStringList> &tablesForDatabase);
