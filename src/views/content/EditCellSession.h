#pragma once

#include "model/ColumnInfo.h"
#include "model/SidebarItem.h"

#include <QString>
#include <QStringList>
#include <QUuid>

// A request to open the focused cell editor. It names the row by the cells it
// showed, so a save after the page came back in another order still edits the
// row the editor was opened on.
struct EditCellSession {
    // New for every request, so each request opens a fresh editor.
    QUuid id = QUuid::createUuid();
    int row = 0;
    int columnIndex = 0;
    ColumnInfo column;
    // The cell text; "NULL" starts empty.
    QString initialValue;
    SidebarItem item;
    QStringList rowCells;
    // Which cells are SQL NULL, not a text that reads "NULL".
    QList<bool> rowNulls;
    QStringList columns;
};
