#pragma once

#include "model/SidebarItem.h"

#include <QHash>
#include <QStringList>
#include <QStringView>

#include <optional>

// The one base table a statement reads or writes, so its result rows can be
// edited against it. Only code counts (never comments or strings): every
// name after FROM, JOIN, UPDATE or INTO, at any depth, bare or backticked,
// optionally qualified by its database, must be one of the listed base
// tables (compared without regard to case, spelt as listed), and all of them
// the same table; a view, an unknown name, a name in a comma-separated list
// or a second table gives none. An unqualified name needs a selected database.
std::optional<SidebarItem> querySourceItem(QStringView statement, const std::optional<QString> &selectedDatabase,
                                           const QHash<QString, QStringList> &tablesForDatabase);
