/*
 * Runs database dumps and imports through the external command-line clients. A public call queues
 * a start on the service's worker and returns a future. On the worker a command builder copies the
 * connection settings, finds the executable and works out how the tool may reach and verify the
 * server; the started process then ends the future through a completion callback. Settings and
 * endpoint are shared between threads, so they are copied under the mutex, which is released
 * before the slower work begins.
 */
#include "service/DBError.h"
#include "service/DatabaseServicePrivate.h"
#include "service/ExternalToolLocator.h"

#include <QFileInfo>
#include <QPromise>

namespace {

QString locate(const ExternalToolLocator::Tool &tool)
{
    const auto path = ExternalToolLocator::locate(tool);
    if (!path)
        throw DBError::queryFailed(tool.notFoundMessage);
    return *path;
}

// Returns a copy, so the caller works on one consistent set of settings without holding the mutex.
// Having no stored settings means there is no connection, and that is thrown.
DatabaseService::ConnectionConfig connectedConfig(DatabaseServicePrivate &service)
{
    const QMutexLocker lock(&service.mutex);
    if (!service.shared.connectionConfig)
        throw DBError::notConnected();
    return *service.shared.connectionConfig;
}

// Runs start(completion) on the worker after the operations asked for before
// it; the future ends when completion is called, with the failure it names.
template <typename Start>
QFuture<void> startToolRun(QThreadPool &worker, Start start)
{
    // A QPromise can be moved but not copied, and both the worker task and the completion need it,
    // so they share it. The completion may be called after the task has returned; its own share
    // keeps the promise alive until then.
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    worker.start([promise, start = std::move(start)] {
        try {
            start([promise](const std::optional<QString> &failure) {
                // The exception must be set before finish(), since a finished future no longer
                // takes one.
                if (failure)
                    promise->setException(DBError::queryFailed(*failure));
                promise->finish();
            });
        } catch (...) {
            // A failure before the tool runs, such as a missing connection or executable, is
            // thrown out of start. It is moved into the future here, because an exception must not
            // escape a pool thread.
            promise->setException(std::current_exception());
            promise->finish();
        }
    });
    return future;
}

}

MySQLToolConnection DatabaseServicePrivate::toolConnection(const ConnectionConfig &config)
{
    // A recorded endpoint replaces the configured host and port below, so that through a tunnel
    // the tool goes to the tunnel's local end. Without one the configured address is used.
    std::optional<Endpoint> endpoint;
    {
        const QMutexLocker lock(&mutex);
        endpoint = shared.activeEndpoint;
    }
    // The port stays ours only while our ssh holds it.
    if (config.usesSSHTunnel && !sshTunnel.isRunning())
        throw DBError::queryFailed(QStringLiteral("The SSH tunnel has ended; connect again."));
    MySQLToolConnection connection{endpoint ? endpoint->host : config.host,
                                   int(endpoint ? endpoint->port : config.port),
                                   config.user,
                                   config.password,
                                   MySQLToolConnection::Tls::off,
                                   DatabaseService::extraTrustedCAFile()};
    // The tools use TLS exactly when the service's own connection does.
    const bool encrypted = config.tlsMode == SavedConnection::TLSMode::required
        || (config.tlsMode == SavedConnection::TLSMode::preferred && !negotiatedTLSCipher().isEmpty());
    // Through a tunnel the tools reach 127.0.0.1, which the certificate does
    // not name, and they take no pinned certificate: they cannot check the
    // server, so they get the password only when the tunnel ends on the
    // database's own host, whose path ssh authenticated.
    connection.pathVerified = config.usesSSHTunnel && SSHTunnel::reachesItsOwnHost(config.host);
    // The cases in turn: an unencrypted connection passes and keeps Tls::off; an encrypted one
    // without a tunnel becomes verified; an encrypted one through a tunnel ending on the
    // database's own host becomes unchecked; an encrypted one through a tunnel to another host is
    // refused here, before a command exists.
    if (encrypted && config.usesSSHTunnel && !connection.pathVerified)
        throw DBError::queryFailed(QStringLiteral(
            "mysqldump and mysql cannot verify the server's TLS certificate through an SSH tunnel to another "
            "host; connect without the tunnel to dump or import over TLS."));
    if (encrypted)
        connection.tls =
            connection.pathVerified ? MySQLToolConnection::Tls::unchecked : MySQLToolConnection::Tls::verified;
    return connection;
}

DatabaseDumpProcess::Command DatabaseServicePrivate::dumpCommand(const QString &database,
                                                                 const QList<DatabaseDumpObject> &objects,
                                                                 const DatabaseDumpOptions &options,
                                                                 const QString &outputPath)
{
    const ConnectionConfig config = connectedConfig(*this);
    if (!options.includeCreateStatements && !options.includeData)
        throw DBError::queryFailed(QStringLiteral("Choose at least schema or data for the dump."));
    if (objects.isEmpty())
        throw DBError::queryFailed(QStringLiteral("Choose at least one table or view to export."));
    const QString executable = locate(ExternalToolLocator::mysqldump());
    // A view has no rows of its own to dump, so views need the schema as well as their own option.
    // With table t1 and view v1 chosen and data only, names holds just t1.
    const bool viewsExportable = options.includeCreateStatements && options.includeViews;
    QStringList names;
    for (const DatabaseDumpObject &object : objects) {
        if (object.kind == DatabaseDumpObject::Kind::table || viewsExportable)
            names << object.name;
    }
    // A mysqldump call that names no table covers the whole database, so a selection that the
    // options have emptied must not get through.
    if (names.isEmpty())
        throw DBError::queryFailed(QStringLiteral("No exportable tables or views remain with the current options."));
    return DatabaseDumpProcess::command(executable, toolConnection(config), database, names, options, outputPath);
}

DatabaseImportProcess::Command DatabaseServicePrivate::importCommand(const QString &database,
                                                                     const QString &inputPath)
{
    const ConnectionConfig config = connectedConfig(*this);
    const QString executable = locate(ExternalToolLocator::mysql());
    return DatabaseImportProcess::command(executable, toolConnection(config), database, inputPath);
}

QFuture<void> DatabaseService::dumpDatabase(const QString &database, const QList<DatabaseDumpObject> &objects,
                                            const DatabaseDumpOptions &options, const QString &outputPath,
                                            DumpProgressHandler progress)
{
    auto *p = d.get();
    // Done on the calling thread before the task is queued, so a cancel that arrives while the
    // dump still waits for the worker is kept. Resetting on the worker would wipe out that cancel.
    d->dumpProcessController->beginDump();
    return startToolRun(d->worker, [=](DatabaseDumpProcess::Completion completion) {
        DatabaseDumpProcess::start(p->dumpCommand(database, objects, options, outputPath), p->dumpProcessController,
                                   progress, std::move(completion));
    });
}

QFuture<void> DatabaseService::importSQLFile(const QString &database, const QString &inputPath,
                                             ImportProgressHandler progress)
{
    auto *p = d.get();
    // No controller takes part in an import, so DumpProcessController::cancel() does not reach it.
    return startToolRun(d->worker, [=](DatabaseImportProcess::Completion completion) {
        DatabaseImportProcess::start(p->importCommand(database, inputPath), progress, std::move(completion));
    });
}

std::shared_ptr<DumpProcessController> DatabaseService::dumpProcessController() const
{
    // The caller shares ownership, so the controller stays valid even if the service is destroyed
    // first.
    return d->dumpProcessController;
}
