/*
 * Gives each menu command a shared string constant, so that code naming a command refers to one
 * definition instead of a literal of its own. Commands are told apart by the text alone. Each
 * value spells its own identifier, which keeps the values distinct as long as new entries follow
 * the same pattern; two entries with equal text would be the same command to a comparison.
 */
#pragma once

#include <QString>

// Names of the application-wide menu commands. The menu bar posts them through
// the CommandCenter; the views of the selected workspace tab act on them.
struct MenuCommand {
    // `static inline` lets the header hold the definitions themselves: every source that includes
    // it shares one object per name, and no .cpp file has to define them. QStringLiteral lays the
    // characters out at compile time, so copying a name allocates nothing.
    static inline const QString sqlVexelFindInQuery = QStringLiteral("sqlVexelFindInQuery");
    static inline const QString sqlVexelReplaceInQuery = QStringLiteral("sqlVexelReplaceInQuery");
    static inline const QString sqlVexelRunQuery = QStringLiteral("sqlVexelRunQuery");
    static inline const QString sqlVexelNewQueryTab = QStringLiteral("sqlVexelNewQueryTab");
    static inline const QString sqlVexelSaveQuery = QStringLiteral("sqlVexelSaveQuery");
    static inline const QString sqlVexelShowSavedQueries = QStringLiteral("sqlVexelShowSavedQueries");
    static inline const QString sqlVexelShowQueryHistory = QStringLiteral("sqlVexelShowQueryHistory");
    static inline const QString sqlVexelCreateTable = QStringLiteral("sqlVexelCreateTable");
    static inline const QString sqlVexelAddRow = QStringLiteral("sqlVexelAddRow");
    static inline const QString sqlVexelEditSelectedRow = QStringLiteral("sqlVexelEditSelectedRow");
    static inline const QString sqlVexelDeleteSelectedRow = QStringLiteral("sqlVexelDeleteSelectedRow");
    static inline const QString sqlVexelShowTableFilters = QStringLiteral("sqlVexelShowTableFilters");
    static inline const QString sqlVexelDumpSelectedTable = QStringLiteral("sqlVexelDumpSelectedTable");
    static inline const QString sqlVexelTruncateSelectedTable = QStringLiteral("sqlVexelTruncateSelectedTable");
    static inline const QString sqlVexelCreateDatabase = QStringLiteral("sqlVexelCreateDatabase");
    static inline const QString sqlVexelDumpDatabase = QStringLiteral("sqlVexelDumpDatabase");
    static inline const QString sqlVexelImportDatabase = QStringLiteral("sqlVexelImportDatabase");
    static inline const QString sqlVexelRefreshCurrent = QStringLiteral("sqlVexelRefreshCurrent");
    static inline const QString sqlVexelDropSelectedDatabase = QStringLiteral("sqlVexelDropSelectedDatabase");
};
