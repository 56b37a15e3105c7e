#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Finds the client programs the service runs: fixed install locations first,
// then the directories of PATH. On Debian the MySQL client names are MariaDB's
// compatibility links, and newer MariaDB releases may ship only the mariadb-*
// names, so those are tried after the MySQL names.
class ExternalToolLocator {
public:
    struct Tool {
        QStringList names;
        QStringList fixedDirectories;
        QString notFoundMessage;
    };

    static const Tool &mysqldump();
    static const Tool &mysql();
    static const Tool &ssh();

    // The first executable file, or none. pathVariable is PATH's value.
    static std::optional<QString> locate(const Tool &tool, const QString &pathVariable);
    static std::optional<QString> locate(const Tool &tool);
};
