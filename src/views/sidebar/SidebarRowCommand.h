/*
 * Gives menu code one vocabulary for the row commands: it passes an enum value around and asks
 * here for the title and for whether the command destroys data. Nothing here runs a command. A new
 * command needs an enumerator and a case in the title switch.
 */
#pragma once

#include <QHashFunctions>
#include <QString>

// The commands of a table row's context menu and its "Table Utilities"
// submenu, with their titles.
enum class SidebarRowCommand {
    dumpSelectedTables,
    renameTable,
    dropTable,
    dumpTable,
    duplicateTable,
    copySchema,
    copyData,
    duplicateToDatabase,
    copySchemaToDatabase,
    truncateTable,
};

inline QString sidebarRowCommandTitle(SidebarRowCommand command)
{
    switch (command) {
    case SidebarRowCommand::dumpSelectedTables:
        return QStringLiteral("Dump Selected Tables…");
    case SidebarRowCommand::renameTable:
        return QStringLiteral("Rename Table…");
    case SidebarRowCommand::dropTable:
        return QStringLiteral("Drop Table…");
    case SidebarRowCommand::dumpTable:
        return QStringLiteral("Dump Table…");
    case SidebarRowCommand::duplicateTable:
        return QStringLiteral("Duplicate Table…");
    case SidebarRowCommand::copySchema:
        return QStringLiteral("Copy Schema…");
    case SidebarRowCommand::copyData:
        return QStringLiteral("Copy Data To…");
    case SidebarRowCommand::duplicateToDatabase:
        return QStringLiteral("Duplicate to Another Database…");
    case SidebarRowCommand::copySchemaToDatabase:
        return QStringLiteral("Copy Schema to Another Database…");
    case SidebarRowCommand::truncateTable:
        return QStringLiteral("Truncate Table…");
    }
    // Reached only by a value that matches no case, such as one cast from an integer. The switch
    // has no default, so a compiler can warn about a command without a title.
    return QString();
}

// Commands that destroy rows or tables, drawn with a warning look.
inline bool sidebarRowCommandIsDestructive(SidebarRowCommand command)
{
    return command == SidebarRowCommand::dropTable || command == SidebarRowCommand::truncateTable;
}

// Hashing the underlying number lets commands be elements of a QSet or keys of a QHash.
inline size_t qHash(SidebarRowCommand command, size_t seed = 0)
{
    return qHash(static_cast<int>(command), seed);
}
