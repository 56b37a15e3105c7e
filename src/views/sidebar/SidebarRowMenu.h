#pragma once

#include "model/SidebarItem.h"

#include <QList>

// What a table row's context menu offers, decided from the clicked item and
// the selection: nothing (a view), the dump of the selected tables, or the
// single-table commands for the clicked table.
struct SidebarRowMenu {
    enum class Kind { none, dumpSelectedTables, tableCommands };

    Kind kind = Kind::none;
    // The tables to dump, or the clicked table alone.
    QList<SidebarItem> items;
};
