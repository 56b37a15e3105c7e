#pragma once

#include "model/SidebarItem.h"

#include <QStringList>

// The row a delete confirmation is about, taken from the page on screen when
// the user asked: its cells and the page's column names name the row, so a
// reload while the confirmation is open never moves the delete to another row.
struct PendingRowDelete {
    SidebarItem item;
    QStringList columns;
    QStringList cells;
    // Which cells are SQL NULL, not a text that reads "NULL".
    QList<bool> nulls;
    // Where the row stood on the page; it only names the row in the log.
    int rowIndex = 0;
};
