#pragma once

#include "model/DatabaseDumpOptions.h"
#include "service/MySQLToolConnection.h"

#include <QStringList>

#include <optional>

// Command lines of mysqldump and mysql. Every one connects over TCP with the
// connection's TLS, and ends its options with "--" so that database and table
// names are never read as options. The password is not here: it reaches the
// tool through its option file (ToolOptionFile). A connection that needs a
// login guard names no endpoint here: the guard's socket is the tool's
// (ToolLoginGuard::arguments).
class MySQLToolArguments {
public:
    static QStringList connection(const MySQLToolConnection &connection);

    // resultFile none: the dump goes to standard output.
    static QStringList dump(const MySQLToolConnection &connection, const QString &database,
                            const QStringList &objectNames, const DatabaseDumpOptions &options,
                            const std::optional<QString> &resultFile);

    // Writes just the statements that create and select the database.
    // mysqldump's --databases would read the names after the database as
    // further databases, so a dump of chosen tables that creates its database
    // starts with this output and appends the tables' dump.
    static QStringList createDatabaseHeader(const MySQLToolConnection &connection, const QString &database);

    static QStringList import(const MySQLToolConnection &connection, const QString &database);
};
