#pragma once

#include "model/SidebarItem.h"
#include "service/SQLQuoting.h"

#include <QString>

// Texts shared by the changes of a table's columns and of its keys.

// The start of each statement that changes table.
inline QString alterTable(const SidebarItem &table)
{
    return QStringLiteral("ALTER TABLE ") + qualifiedTableName(table.database, table.name);
}

// What the status line reads when such a change failed.
inline QString schemaChangeFailed()
{
    return QStringLiteral("Schema change failed");
}
