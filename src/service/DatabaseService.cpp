/*
 * Turns each public call into work for the private object d. Most operations copy or move their
 * arguments into a task given to d->submit and return its future at once, so tasks run in the
 * order asked for and the caller's arguments may go away. Canceling a query, setting observers and
 * the plain getters bypass that queue and act while an operation may still be running. Tasks hold
 * the raw pointer p, so the private object has to outlive every one of them.
 */
#include "service/DatabaseService.h"

#include "model/WholeNumber.h"
#include "service/DatabaseServicePrivate.h"
#include "service/TablePageSQL.h"

#include <QtConcurrent>

namespace {

// Static state shared by all services of the process, hence a lock of its own instead of a
// service's mutex.
QMutex trustMutex;
QString trustedCAFile;  // under trustMutex

}

// Copies field by field: a field added to ConnectionConfig must be added here too, or it silently
// keeps its default, as port would stay 3306. The connection's database is not carried over; the
// caller passes it on its own.
DatabaseService::ConnectionConfig
DatabaseService::ConnectionConfig::from(const SavedConnection &connection)
{
    ConnectionConfig config;
    config.host = connection.host;
    config.port = connection.port;
    config.user = connection.user;
    config.password = connection.password;
    config.tlsMode = connection.tlsMode;
    config.usesSSHTunnel = connection.usesSSHTunnel;
    config.sshHost = connection.sshHost;
    config.sshPort = connection.sshPort;
    config.sshUser = connection.sshUser;
    config.sshPassword = connection.sshPassword;
    config.sshIdentityFile = connection.sshIdentityFile;
    return config;
}

DatabaseService::DatabaseService()
    : d(std::make_unique<DatabaseServicePrivate>())
{
}

// Defined here because unique_ptr needs the complete DatabaseServicePrivate to delete it, and the
// public header only declares that class.
DatabaseService::~DatabaseService() = default;

void DatabaseService::setExtraTrustedCAFile(const QString &path)
{
    const QMutexLocker lock(&trustMutex);
    trustedCAFile = path;
}

QString DatabaseService::extraTrustedCAFile()
{
    const QMutexLocker lock(&trustMutex);
    // The returned copy is made before the lock is released.
    return trustedCAFile;
}

QFuture<void> DatabaseService::connect(const SavedConnection &connection)
{
    // The default database is used as stored, not trimmed.
    return connect(ConnectionConfig::from(connection), connection.database);
}

QFuture<void> DatabaseService::connect(const ConnectionConfig &config, const QString &database)
{
    // Connecting drops the old connection first, so a statement still
    // running on it ends now instead of holding the connect up.
    d->abortRunningStatement();
    auto *p = d.get();
    return d->submit<void>([p, config, database](const ServerConnection::CancelCheck &isCanceled) {
        {
            // The inner block limits the guard: finishAbort() runs once the old connection is
            // dropped, even when disconnect() throws, and before the new connect starts. The abort
            // asked for above is thereby over before the new connection is opened.
            const auto done = qScopeGuard([p] { p->finishAbort(); });
            p->disconnect();
        }
        p->connect(config, database, isCanceled);
    });
}

QFuture<void> DatabaseService::disconnect()
{
    // Called on the caller's thread, before queuing: the task below waits its turn behind the
    // running statement, so an abort inside it would come only after that statement had ended.
    d->abortRunningStatement();
    auto *p = d.get();
    return d->submit<void>([p] {
        const auto done = qScopeGuard([p] { p->finishAbort(); });
        p->disconnect();
    });
}

QFuture<QueryResult> DatabaseService::executeQuery(const QString &sql,
                                                   const std::optional<QString> &database)
{
    auto *p = d.get();
    return d->submit<QueryResult>([p, sql, database] { return p->executeQuery(sql, database); });
}

QFuture<QueryResult> DatabaseService::executeQuery(SQLBuilder build,
                                                   const std::optional<QString> &database)
{
    auto *p = d.get();
    // The builder is moved into the task unrun. Text made here would be quoted for the SQL mode of
    // this moment, which a statement queued earlier may still change.
    return d->submit<QueryResult>([p, build = std::move(build), database] {
        return p->executeQuery(build, database);
    });
}

QFuture<void> DatabaseService::runSimpleQuery(const QString &sql,
                                              const std::optional<QString> &database,
                                              RowHandler onRow)
{
    auto *p = d.get();
    // The handler lives in the task, so whatever it captured by reference must stay alive until
    // the future has finished.
    return d->submit<void>([p, sql, database, onRow = std::move(onRow)] {
        p->runSimpleQuery(sql, database, onRow);
    });
}

QFuture<void> DatabaseService::runSimpleQuery(SQLBuilder build,
                                              const std::optional<QString> &database,
                                              RowHandler onRow)
{
    auto *p = d.get();
    return d->submit<void>([p, build = std::move(build), database, onRow = std::move(onRow)] {
        p->runSimpleQuery(build, database, onRow);
    });
}

QFuture<bool> DatabaseService::cancelRunningQuery()
{
    auto *p = d.get();
    // Runs on a thread pool of its own. Submitted like the others, it would wait for the very
    // statement it has to stop.
    return QtConcurrent::run(&d->cancelThreads, [p] { return p->cancelRunningQuery(); });
}

QFuture<QString> DatabaseService::negotiatedTLSCipher()
{
    auto *p = d.get();
    return d->submit<QString>([p] { return p->negotiatedTLSCipher(); });
}

QFuture<qint64> DatabaseService::countTableRows(const QString &database, const QString &table,
                                                const QString &filterText,
                                                const QList<TableFilterRule> &rules,
                                                TableFilterJoinMode joinMode,
                                                const QStringList &columns)
{
    auto *p = d.get();
    // Everything is captured by value, since the references passed in may be gone when the worker
    // gets here. currentDatabase() is likewise read inside the task, so a selectDatabase asked for
    // earlier has already run.
    return d->submit<qint64>([=] {
        const RowCollector collector = p->collectRows(
            [&](const SQLQuoting &quoting) {
                return QStringLiteral("SELECT COUNT(*) FROM ") + qualifiedTableName(database, table)
                    + tableWhereClause(filterText, rules, joinMode, columns, quoting);
            },
            // A view's count may call a function that writes.
            p->currentDatabase(), DatabaseServicePrivate::Resend::ifNeverSent);
        // An answer without a row or a column counts as 0, checked before the cell is read.
        if (collector.rows.rowCount() == 0 || collector.rows.cellCount(0) == 0)
            return qint64(0);
        // The cell is text: "42" gives 42, and text that is no whole number gives 0, so a result
        // of 0 alone does not prove that the table is empty.
        return readWholeNumber(collector.rows.cell(0, 0)).value_or(0);
    });
}

QFuture<void> DatabaseService::selectDatabase(const QString &name)
{
    auto *p = d.get();
    return d->submit<void>([p, name] { p->selectDatabase(name); });
}

QFuture<std::optional<QString>> DatabaseService::sessionDatabase(const std::optional<QString> &database)
{
    auto *p = d.get();
    return d->submit<std::optional<QString>>([p, database] { return p->askSessionDatabase(database); });
}

QFuture<void> DatabaseService::setCurrentDatabase(const std::optional<QString> &database)
{
    auto *p = d.get();
    // Sends no USE. Queued rather than set here, so the record changes only after the operations
    // asked for earlier have ended.
    return d->submit<void>([p, database] { p->setCurrentDatabase(database); });
}

void DatabaseService::setStatementObserver(StatementObserver observer)
{
    // Set at once under the mutex instead of queued, so the call does not wait for a running
    // operation to end.
    const QMutexLocker lock(&d->mutex);
    d->shared.statementObserver = std::move(observer);
}

void DatabaseService::setConnectionObserver(ConnectionObserver observer)
{
    const QMutexLocker lock(&d->mutex);
    d->shared.connectionObserver = std::move(observer);
}

std::optional<QString> DatabaseService::currentDatabase() const
{
    // Answers without queuing. Right after selectDatabase returns its future this may still give
    // the previous database; wait for that future to read the new one.
    return d->currentDatabase();
}

SQLQuoting DatabaseService::sqlQuoting() const
{
    return d->sqlQuoting();
}

std::optional<SqlScanner::ServerVersion> DatabaseService::serverVersion() const
{
    return d->serverVersion();
}

void DatabaseService::renderResultRow(const ResultRow &row, RowCollector &collector)
{
    collector.append(row);
}
