#include "service/MySQLToolArguments.h"

#include "service/ChallengeAuthPlugins.h"

namespace {

QStringList tlsArguments(const MySQLToolConnection &connection)
{
    using Tls = MySQLToolConnection::Tls;
    QStringList arguments;
    switch (connection.tls) {
    case Tls::off:
        // The MariaDB client tries TLS on its own unless told not to. An
        // unverified server gets only methods that never hand it the password:
        // the folder keeps out the loadable ones, the login guard the rest.
        if (connection.pathVerified)
            return {QStringLiteral("--skip-ssl")};
        return {QStringLiteral("--skip-ssl"), QStringLiteral("--plugin-dir=") + ChallengeAuthPlugins::folder()};
    case Tls::unchecked:
        return {QStringLiteral("--ssl")};
    case Tls::verified:
        arguments = {QStringLiteral("--ssl"), QStringLiteral("--ssl-verify-server-cert")};
        break;
    }
    if (!connection.certificateAuthorityFile.isEmpty())
        arguments << QStringLiteral("--ssl-ca=") + connection.certificateAuthorityFile;
    return arguments;
}

}

QStringList MySQLToolArguments::connection(const MySQLToolConnection &connection)
{
    if (connection.needsLoginGuard())
        return QStringList{QStringLiteral("--user=") + connection.user} + tlsArguments(connection);
    return QStringList{QStringLiteral("--host=") + connection.host,
                       QStringLiteral("--port=") + QString::number(connection.port),
                       QStringLiteral("--user=") + connection.user, QStringLiteral("--protocol=TCP")}
           + tlsArguments(connection);
}

QStringList MySQLToolArguments::dump(const MySQLToolConnection &connection, const QString &database,
                                     const QStringList &objectNames, const DatabaseDumpOptions &options,
                                     const std::optional<QString> &resultFile)
{
    QStringList arguments = MySQLToolArguments::connection(connection);
    arguments << QStringLiteral("--skip-comments") << QStringLiteral("--verbose");
    if (!options.includeCreateStatements)
        arguments << QStringLiteral("--no-create-info") << QStringLiteral("--skip-triggers");
    if (!options.includeData)
        arguments << QStringLiteral("--no-data");
    if (options.includeCreateStatements) {
        if (!options.includeTriggers)
            arguments << QStringLiteral("--skip-triggers");
        if (options.includeRoutines)
            arguments << QStringLiteral("--routines");
        if (options.includeEvents)
            arguments << QStringLiteral("--events");
    }
    if (resultFile)
        arguments << QStringLiteral("--result-file=") + *resultFile;
    return arguments << QStringLiteral("--") << database << objectNames;
}

QStringList MySQLToolArguments::createDatabaseHeader(const MySQLToolConnection &connection, const QString &database)
{
    return MySQLToolArguments::connection(connection)
           << QStringLiteral("--skip-comments") << QStringLiteral("--databases") << QStringLiteral("--no-create-info")
           << QStringLiteral("--no-data") << QStringLiteral("--skip-triggers") << QStringLiteral("--skip-lock-tables")
           << QStringLiteral("--") << database;
}

QStringList MySQLToolArguments::import(const MySQLToolConnection &connection, const QString &database)
{
    // No line of the file may start a process or open another connection.
    // --batch with --binary-mode turns off every client command but \C and
    // DELIMITER (edit, system, connect, pager, source, tee, ...), whatever
    // the standard input is; --sandbox refuses those that reach the file
    // system or a shell should one get through. --local-infile=0 refuses
    // LOAD DATA LOCAL INFILE, which would copy a local file of the user's
    // into the server. A file without SET NAMES (an INSERT export) is read
    // as utf8mb4, as it was written, so characters beyond the basic plane
    // arrive whole.
    return MySQLToolArguments::connection(connection) << QStringLiteral("--default-character-set=utf8mb4")
           << QStringLiteral("--batch") << QStringLiteral("--binary-mode") << QStringLiteral("--sandbox")
           << QStringLiteral("--local-infile=0") << QStringLiteral("--") << database;
}
