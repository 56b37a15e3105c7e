/*
 * Finds an installed client program by trying a tool's possible names in fixed directories and in
 * those of PATH. The accessors describe the tools and locate does the search. Finding nothing is
 * not an error here: the caller gets no path and can raise the tool's notFoundMessage.
 */
#include "service/ExternalToolLocator.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QStringList clientDirectories{QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/local/mysql/bin"),
                                    QStringLiteral("/usr/bin")};

bool isExecutableFile(const QString &path)
{
    // QFileInfo follows symbolic links, so a link to a program counts. A directory may also carry
    // the execute permission, which is why isFile() is needed too.
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

std::optional<QString> firstExecutable(const QString &name, const QStringList &directories)
{
    // The order of the directories decides: the first match wins.
    for (const QString &directory : directories) {
        const QString candidate = QDir(directory).filePath(name);
        if (isExecutableFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

}

const ExternalToolLocator::Tool &ExternalToolLocator::mysqldump()
{
    static const Tool tool{{QStringLiteral("mysqldump"), QStringLiteral("mariadb-dump")},
                           clientDirectories,
                           QStringLiteral("Could not find `mysqldump` on this computer. Install MySQL client tools or add "
                                          "`mysqldump` to PATH.")};
    return tool;
}

const ExternalToolLocator::Tool &ExternalToolLocator::mysql()
{
    static const Tool tool{{QStringLiteral("mysql"), QStringLiteral("mariadb")},
                           clientDirectories,
                           QStringLiteral("Could not find `mysql` on this computer. Install MySQL client tools or add "
                                          "`mysql` to PATH.")};
    return tool;
}

const ExternalToolLocator::Tool &ExternalToolLocator::ssh()
{
    static const Tool tool{{QStringLiteral("ssh")},
                           {QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/bin")},
                           QStringLiteral("Could not find `ssh` on this computer.")};
    return tool;
}

std::optional<QString> ExternalToolLocator::locate(const Tool &tool, const QString &pathVariable)
{
    // Empty entries are dropped. A shell reads an empty entry in PATH as the current directory,
    // which is therefore not searched on its account.
    const QStringList pathDirectories = pathVariable.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // The names form the outer loop, so an earlier name found on PATH wins over a later name in a
    // fixed directory: mysqldump on PATH is taken before /usr/bin/mariadb-dump.
    for (const QString &name : tool.names) {
        if (auto found = firstExecutable(name, tool.fixedDirectories))
            return found;
        if (auto found = firstExecutable(name, pathDirectories))
            return found;
    }
    return std::nullopt;
}

std::optional<QString> ExternalToolLocator::locate(const Tool &tool)
{
    return locate(tool, qEnvironmentVariable("PATH"));
}
