#pragma once

#include "model/SidebarItemKey.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// What the query editor offers to complete: the selected database's table and
// view names, the cached columns of its items and the selected item's columns.
struct QueryCompletionInputs {
    std::optional<QString> selectedDatabase;
    QHash<QString, QStringList> tablesForDatabase;
    QHash<QString, QStringList> viewsForDatabase;
    QHash<SidebarItemKey, QStringList> cachedColumns;
    QStringList selectedItemColumns;

    // How many names the words are made from, counted without copying them.
    qsizetype nameCount() const;
};

// Every name once (exact equality: "ID" and "id" are two words), sorted
// stably without regard to letter case under the current locale.
QStringList queryCompletionWords(const QueryCompletionInputs &inputs);
