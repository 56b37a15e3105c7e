#include "service/DatabaseServicePrivate.h"

#include "model/StrictUtf8.h"
#include "service/ConnectFailureText.h"
#include "service/DBError.h"
#include "service/HostResolver.h"
#include "service/InfoLineCounts.h"
#include "service/MySQLError.h"
#include "service/QueryLog.h"
#include "service/SqlCode.h"
#include "service/StatementKind.h"
#include "service/TlsPreflight.h"

#include <QElapsedTimer>
#include <QScopeGuard>

#include <errmsg.h>

namespace {

const QString canceledText = QStringLiteral("The connection attempt was canceled.");
const QString tlsRequiredText =
    QStringLiteral("TLS is required, but the server did not negotiate TLS.");
const QString transactionLostText =
    QStringLiteral("The connection was lost; the open transaction was rolled back by the server.");
const QString sessionLostText = QStringLiteral(
    "The connection was lost; the session's locks, temporary tables and variables were reset by "
    "the server.");
const QString sessionUnknownText = QStringLiteral(
    "The connection was lost; whether the session held locks, temporary tables or variables could not be "
    "read, and whatever it held was reset by the server.");
const QString commitUnknownText = QStringLiteral(
    "The connection was lost while a statement that may commit ran; whether the open transaction was "
    "committed or rolled back is not known.");
const QString closedByCancelText = QStringLiteral(
    "The server did not take the cancel in time, so the connection was closed; the statement may "
    "or may not have run.");
// The cancel connection must not hold up the statement it stops for long.
constexpr int cancelTimeoutSeconds = 5;
constexpr qint64 alwaysLoggedStatements = 5;
// Far beyond what any real server's list of databases, tables, columns or
// objects holds: a server that sends more is not answering a catalogue read,
// and reading on would only fill memory.
constexpr qsizetype catalogueRowLimit = 1000000;
constexpr qsizetype catalogueByteLimit = qsizetype(256) * 1024 * 1024;
constexpr qint64 slowStatementMs = 1000;

ServerConnection::TlsUse tlsUse(SavedConnection::TLSMode mode)
{
    switch (mode) {
    case SavedConnection::TLSMode::preferred:
        return ServerConnection::TlsUse::preferred;
    case SavedConnection::TLSMode::required:
        return ServerConnection::TlsUse::required;
    case SavedConnection::TLSMode::disabled:
        break;
    }
    return ServerConnection::TlsUse::off;
}

ServerConnection::Settings connectionSettings(const DatabaseService::ConnectionConfig &config,
                                              const DatabaseServicePrivate::Endpoint &endpoint)
{
    ServerConnection::Settings settings;
    settings.host = endpoint.host;
    settings.port = int(endpoint.port);
    settings.user = config.user;
    settings.password = config.password;
    settings.tls = tlsUse(config.tlsMode);
    settings.extraCAFile = DatabaseService::extraTrustedCAFile();
    settings.pathVerified = config.usesSSHTunnel && SSHTunnel::reachesItsOwnHost(config.host);
    return settings;
}

// Through a tunnel the endpoint is 127.0.0.1: the certificate is checked
// against the configured host by a handshake of our own, then pinned.
void pinThroughTunnel(ServerConnection::Settings &settings, const QString &configuredHost,
                      const ServerConnection::CancelCheck &isCanceled)
{
    const TlsPreflight preflight{settings.host, settings.port, configuredHost, settings.extraCAFile};
    const TlsPreflight::Result result = preflight.run(isCanceled);
    if (result.tlsOffered) {
        settings.tls = ServerConnection::TlsUse::pinned;
        settings.pinnedCertificate = result.sha1Fingerprint;
    } else if (settings.tls == ServerConnection::TlsUse::required) {
        throw DBError::connectionFailed(tlsRequiredText);
    } else {
        settings.tls = ServerConnection::TlsUse::off;
    }
}

// The server then flags the replies of statements that change the session
// (ServerConnection::reportsStateChange). A server without the setting
// leaves that to the statement text alone.
void trackStateChanges(ServerConnection &connection, const ServerConnection::CancelCheck &isCanceled)
{
    try {
        connection.query("SET SESSION session_track_state_change = ON", DatabaseServicePrivate::ignoreRows, isCanceled);
    } catch (const MySQLError &error) {
        if (!error.isServerError())
            throw;
    }
}

// A statement whose flagged change a new session gets back anyway, never
// kept, or kept by name: USE (a reconnect selects the database again), SET
// STATEMENT ... FOR, whose own setting flags every reply (what its statement
// does is read from the text and the stored code it reaches), prepared
// statements, handlers and temporary tables, made and ended by name.
bool changeIsNoState(const QString &sql, const SqlScanner::Options &options)
{
    const SqlCode code(sql, options);
    if (code.isWord(0, u"USE") || code.isWord(0, u"PREPARE") || code.isWord(0, u"HANDLER"))
        return true;
    if ((code.isWord(0, u"DEALLOCATE") || code.isWord(0, u"DROP")) && code.isWord(1, u"PREPARE"))
        return true;
    if (code.isWord(0, u"DROP") && code.isWord(1, u"TEMPORARY"))
        return true;
    const qsizetype created = code.isWord(1, u"OR") && code.isWord(2, u"REPLACE") ? 3 : 1;
    if (code.isWord(0, u"CREATE") && code.isWord(created, u"TEMPORARY"))
        return true;
    return code.isWord(0, u"SET") && code.isWord(1, u"STATEMENT");
}

// The stored code an app's write reaches: the triggers of the table it
// names at its head (INSERT INTO t, UPDATE t, DELETE FROM t, ALTER TABLE t).
// Its values are literals, read no further.
QString writeHead(QByteArrayView sql)
{
    constexpr qsizetype headBytes = 4096;
    return QString::fromUtf8(sql.first(std::min(sql.size(), headBytes)));
}

SessionEffects writeReach(QByteArrayView sql, const SqlScanner::Options &options)
{
    return sessionEffects(writeHead(sql), options);
}

bool mayResend(const std::exception &error, DatabaseServicePrivate::Resend resend)
{
    if (const auto *mysqlError = dynamic_cast<const MySQLError *>(&error);
        mysqlError && !mysqlError->mayHaveRun())
        return true;
    if (const auto *dbError = dynamic_cast<const DBError *>(&error);
        dbError && dbError->kind() == DBError::Kind::notConnected)
        return true;
    return resend == DatabaseServicePrivate::Resend::catalogueRead;
}

// Stops the statement connection id runs, over a short-lived connection like
// the one it runs on.
void killQuery(ServerConnection::Settings settings, quint32 id,
               const ServerConnection::CancelCheck &isCanceled)
{
    settings.ioTimeoutSeconds = cancelTimeoutSeconds;
    const std::unique_ptr<ServerConnection> killer = ServerConnection::open(settings, isCanceled);
    killer->query(QStringLiteral("KILL QUERY %1").arg(id).toUtf8(), DatabaseServicePrivate::ignoreRows);
}

}

DatabaseServicePrivate::DatabaseServicePrivate()
{
    worker.setMaxThreadCount(1);
    // Keep the one thread: the connection stays with it.
    worker.setExpiryTimeout(-1);
}

DatabaseServicePrivate::~DatabaseServicePrivate()
{
    destroying = true;
    dumpProcessController->cancel();
    abortRunningStatement();
    // Operations not yet started end as canceled futures.
    worker.clear();
    worker.start([this] { disconnect(); });
    worker.waitForDone();
    cancelThreads.waitForDone();
}

bool DatabaseServicePrivate::abortPending() const
{
    const QMutexLocker lock(&mutex);
    return shared.pendingAborts > 0 || destroying;
}

void DatabaseServicePrivate::abortRunningStatement()
{
    const QMutexLocker lock(&mutex);
    ++shared.pendingAborts;
    if (shared.busyConnection) {
        shared.busyConnection->shutdownSocket();
        killBusyStatementLocked();
    }
}

void DatabaseServicePrivate::killBusyStatementLocked()
{
    if (!shared.busyConnection || !shared.connectionSettings || !shared.currentConnectionID)
        return;
    // Not stopped by destroying: closing a tab must stop its statement too.
    // Waited for by the destructor, bounded by the cancel time-out.
    cancelThreads.start([settings = *shared.connectionSettings, id = *shared.currentConnectionID] {
        try {
            killQuery(settings, id, [] { return false; });
        } catch (const std::exception &error) {
            qCWarning(serviceLog).noquote()
                << "Could not stop the statement on the server:" << errorDescription(error);
        }
    });
}

void DatabaseServicePrivate::finishAbort()
{
    const QMutexLocker lock(&mutex);
    --shared.pendingAborts;
}

void DatabaseServicePrivate::connect(const ConnectionConfig &config, const QString &database,
                                     const CancelCheck &isCanceled)
{
    disconnect();
    if (config.port < 1 || config.port > 65535)
        throw DBError::connectionFailed(
            QStringLiteral("The port %1 is outside the range 1 to 65535.").arg(config.port));
    const auto stopped = [&] { return isCanceled() || abortPending(); };
    const Endpoint endpoint = openSSHTunnel(config, stopped);
    try {
        if (!resolveHost(endpoint.host, endpoint.port, stopped))
            throw DBError::connectionFailed(canceledText);
    } catch (...) {
        stopSSHTunnel();
        throw;
    }
    try {
        openConnection(config, endpoint, database, stopped);
    } catch (const std::exception &error) {
        failConnect();
        throw DBError::connectionFailed(connectFailureText(error, endpoint.host, endpoint.port));
    }
}

void DatabaseServicePrivate::openConnection(const ConnectionConfig &config,
                                            const Endpoint &endpoint, const QString &database,
                                            const CancelCheck &isCanceled)
{
    ServerConnection::Settings settings = connectionSettings(config, endpoint);
    if (config.usesSSHTunnel && settings.tls != ServerConnection::TlsUse::off)
        pinThroughTunnel(settings, config.host, isCanceled);
    std::unique_ptr<ServerConnection> opened = ServerConnection::open(settings, isCanceled);
    trackStateChanges(*opened, isCanceled);
    if (isCanceled())
        throw DBError::queryFailed(canceledText);
    connection = std::move(opened);
    simpleQuerySequenceNumber = 0;
    sessionState = {};
    {
        const QMutexLocker lock(&mutex);
        shared.connectionConfig = config;
        shared.activeEndpoint = endpoint;
        shared.connectionSettings = settings;
        shared.noBackslashEscapes = connection->noBackslashEscapes();
        shared.bulkExecution = connection->offersBulkExecution();
        shared.serverVersion = connection->serverVersion();
        shared.currentDatabase.reset();
    }
    setConnectionID(connection->threadId());
    if (!database.isEmpty()) {
        simpleQuery(QStringLiteral("USE ") + quoteIdentifier(database), ignoreRows, Resend::catalogueRead);
        setCurrentDatabase(database);
    }
    if (config.tlsMode == SavedConnection::TLSMode::required && negotiatedTLSCipher().isEmpty())
        throw DBError::connectionFailed(tlsRequiredText);
    legacyQueryReconnectMode = true;
}

void DatabaseServicePrivate::failConnect()
{
    connection.reset();
    stopSSHTunnel();
    legacyQueryReconnectMode = false;
    setConnectionID(std::nullopt);
    const QMutexLocker lock(&mutex);
    shared.connectionConfig.reset();
    shared.currentDatabase.reset();
    shared.activeEndpoint.reset();
    shared.connectionSettings.reset();
}

void DatabaseServicePrivate::reconnect(const std::optional<QString> &database)
{
    // The new session does not change what the lost one held.
    std::optional<QString> report = std::exchange(lostSessionReport, std::nullopt);
    QHash<QString, SessionEffects> reach = std::exchange(lostReach, {});
    const auto keep = qScopeGuard([&] {
        lostSessionReport = std::move(report);
        lostReach = std::move(reach);
    });
    std::optional<ConnectionConfig> config;
    QString selected;
    setConnectionID(std::nullopt);
    {
        const QMutexLocker lock(&mutex);
        config = shared.connectionConfig;
        selected = database.value_or(shared.currentDatabase.value_or(QString()));
    }
    if (!config)
        throw DBError::notConnected();
    try {
        connect(*config, selected, [] { return false; });
        lostReach = std::exchange(reach, {});
        if (!report)
            report = judgeLostReach();
    } catch (...) {
        // Still connected in intent: the next statement tries again (a
        // restarting server is soon back) rather than finding the service
        // not connected for good while the tab shows it connected.
        if (!abortPending()) {
            legacyQueryReconnectMode = true;
            const QMutexLocker lock(&mutex);
            shared.connectionConfig = config;
            if (!selected.isEmpty())
                shared.currentDatabase = selected;
        }
        throw;
    }
}

void DatabaseServicePrivate::disconnect()
{
    connection.reset();
    stopSSHTunnel();
    legacyQueryReconnectMode = false;
    simpleQuerySequenceNumber = 0;
    sessionState = {};
    lostSessionReport.reset();
    lostReach.clear();
    // isExecutingQuery stays: a reconnect inside executeQuery passes here,
    // and the statement it then sends must stay cancelable.
    setConnectionID(std::nullopt);
    const QMutexLocker lock(&mutex);
    shared.connectionConfig.reset();
    shared.currentDatabase.reset();
    shared.activeEndpoint.reset();
    shared.connectionSettings.reset();
    shared.noBackslashEscapes = false;
    shared.serverVersion.reset();
    shared.bulkExecution = false;
}

void DatabaseServicePrivate::simpleQuery(const QString &sql, const RowHandler &onRow, Resend resend)
{
    const QByteArray utf8 = sql.toUtf8();
    // The state is read while the statement is still the one an abort stops.
    sendOnConnection([&sql] { return sql; }, [&] {
        try {
            connection->query(utf8, onRow, operationCanceled);
        } catch (const MySQLError &error) {
            if (error.isServerError())
                noteFailedStatementState(sql, resend);
            throw;
        }
        noteSessionState(sql, resend);
    });
}

void DatabaseServicePrivate::sendWrite(QByteArrayView sql, const std::function<void()> &send)
{
    sendOnConnection([&sql] { return QString::fromUtf8(sql); }, [&] {
        try {
            send();
        } catch (const MySQLError &error) {
            // A trigger that refused the write may have left state first.
            if (error.isServerError())
                sessionState.addReach(sessionDatabase(), writeReach(sql, sessionScanOptions()));
            throw;
        }
        noteSessionFlags();
        // The server flags what a trigger changed (a variable); a trigger's
        // lock shows only in its code. The app's own temporary table (a
        // copy it counts in) is held by its name until it drops it.
        const QString head = writeHead(sql);
        const SessionEffects effects = sessionEffects(head, sessionScanOptions());
        const bool flagged = connection->reportsStateChange() && !changeIsNoState(head, sessionScanOptions());
        sessionState.other = sessionState.other || flagged || connection->insertId() != 0;
        sessionState.apply(effects, sessionDatabase());
        if (!sessionState.other)
            sessionState.addReach(sessionDatabase(), effects);
    });
}

void DatabaseServicePrivate::sendOnConnection(const std::function<QString()> &text,
                                              const std::function<void()> &send)
{
    if (!connection)
        throw DBError::notConnected();
    DatabaseService::StatementObserver observer;
    {
        const QMutexLocker lock(&mutex);
        if (shared.pendingAborts > 0 || destroying)
            throw DBError::notConnected();
        shared.busyConnection = connection.get();
        observer = shared.statementObserver;
    }
    const auto done = qScopeGuard([this] {
        const QMutexLocker lock(&mutex);
        shared.busyConnection = nullptr;
        if (connection)
            shared.noBackslashEscapes = connection->noBackslashEscapes();
    });
    if (observer)
        observer(text());
    try {
        send();
    } catch (const DBError &) {
        // Stopped while waiting for the reply: the reply is still due, so
        // the session cannot go on.
        noteSessionLost(mayCommit(text(), lastScanOptions()));
        abandonConnection();
        throw;
    } catch (const MySQLError &error) {
        if (error.isServerError())
            readSessionFlagsAfterError();
        else if (isConnectionLostError(error))
            noteSessionLost(error.mayHaveRun() && mayCommit(text(), lastScanOptions()));
        const QMutexLocker lock(&mutex);
        if (std::exchange(shared.closedByCancel, false))
            throw DBError::queryFailed(closedByCancelText);
        throw;
    }
}

void DatabaseServicePrivate::readSessionFlagsAfterError()
{
    // Still the statement on the wire for an abort: called from its send.
    // SHOW WARNINGS leaves what the user reads next as the failure left it:
    // the warnings, ROW_COUNT() (a DO would make it 0) and FOUND_ROWS().
    try {
        connection->query("SHOW WARNINGS LIMIT 0", ignoreRows, operationCanceled);
        noteSessionFlags();
    } catch (const DBError &) {
        abandonConnection();
    } catch (const std::exception &) {
        // A session that cannot answer is found lost by the next statement,
        // with what it was known to hold.
    }
}

void DatabaseServicePrivate::abandonConnection()
{
    {
        const QMutexLocker lock(&mutex);
        connection->shutdownSocket();
        killBusyStatementLocked();
        shared.busyConnection = nullptr;
    }
    connection.reset();
}

void DatabaseServicePrivate::noteSessionState(const QString &sql, Resend resend)
{
    noteSessionFlags();
    // The reply sees changes the text hides (a function or trigger that sets
    // a variable, EXECUTE IMMEDIATE, a compound statement); the text sees
    // those the server does not flag (INTO @v, :=, GET_LOCK, table locks).
    const bool flagged = connection->reportsStateChange() && !changeIsNoState(sql, sessionScanOptions());
    const SessionEffects effects = sessionState.executed(sessionEffects(sql, sessionScanOptions()), sessionScanOptions());
    // An AUTO_INCREMENT insert sets the session's LAST_INSERT_ID().
    sessionState.other = sessionState.other || flagged || connection->insertId() != 0;
    sessionState.apply(effects, sessionDatabase());
    // Stored code it ran (a function, a view, a trigger) may have left what
    // neither shows; the app's catalogue reads run none of the user's.
    if (!sessionState.other && resend != Resend::catalogueRead)
        sessionState.addReach(sessionDatabase(), effects);
}

void DatabaseServicePrivate::noteFailedStatementState(const QString &sql, Resend resend)
{
    // An error reply carries no flag: what its own code (a compound
    // statement) or the stored code it reached did before the failure may
    // have left state.
    const SessionEffects effects = sessionState.executed(sessionEffects(sql, sessionScanOptions()), sessionScanOptions());
    sessionState.applyFailed(effects);
    if (resend == Resend::catalogueRead)
        return;
    sessionState.other = sessionState.other || (effects.runsStoredCode && storedCodeEffects(sql).mayLeaveState());
    if (!sessionState.other)
        sessionState.addReach(sessionDatabase(), effects);
}

std::optional<QString> DatabaseServicePrivate::judgeLostReach()
{
    const QHash<QString, SessionEffects> reach = std::exchange(lostReach, {});
    try {
        for (auto it = reach.cbegin(); it != reach.cend(); ++it) {
            const std::optional<QString> database = it.key().isEmpty() ? std::nullopt : std::optional(it.key());
            StoredCodeReach lookUp(
                [this, &database](const QString &sql, const RowHandler &onRow) {
                    runSimpleQuery(sql, database, onRow, Resend::catalogueRead);
                },
                sqlQuoting(), database);
            switch (lookUp.judge(it.value())) {
            case StoredCodeReach::Verdict::leavesNothing:
                break;
            case StoredCodeReach::Verdict::mayLeaveState:
                return sessionLostText;
            case StoredCodeReach::Verdict::cannotTell:
                return sessionUnknownText;
            }
        }
    } catch (const std::exception &) {
        return sessionUnknownText;
    }
    return std::nullopt;
}

std::optional<QString> DatabaseServicePrivate::sessionDatabase() const
{
    const std::optional<QString> reported = connection ? connection->reportedDatabase() : std::nullopt;
    if (!reported)
        return currentDatabase();
    return reported->isEmpty() ? std::nullopt : reported;
}

bool DatabaseServicePrivate::SessionState::held() const
{
    return inTransaction || autocommitOff || other || tableLocks || backupLock || !namedLocks.isEmpty()
        || unknownNamedLock || !prepared.isEmpty() || !handlers.isEmpty() || !temporaryTables.isEmpty();
}

void DatabaseServicePrivate::SessionState::apply(const SessionEffects &effects,
                                                 const std::optional<QString> &database)
{
    const auto key = [&database](const SessionEffects::TableName &table) {
        return table.database.value_or(database.value_or(QString())) + QChar(0) + table.name;
    };
    for (const SessionEffects::TableName &table : effects.dropsTemporary)
        temporaryTables.remove(key(table));
    if (effects.createsTemporary)
        temporaryTables.insert(key(*effects.createsTemporary));
    if (effects.releasesAllLocks) {
        namedLocks.clear();
        unknownNamedLock = false;
    }
    for (const QString &name : effects.releasedLocks) {
        const auto held = namedLocks.find(name);
        if (held != namedLocks.end() && --held.value() == 0)
            namedLocks.erase(held);
    }
    tableLocks = effects.tableLocks.value_or(tableLocks);
    backupLock = effects.backupLock.value_or(backupLock);
    if (effects.deallocates)
        prepared.remove(*effects.deallocates);
    if (effects.prepares)
        prepared.insert(*effects.prepares, effects.preparedText);
    if (effects.closesHandler) {
        const auto open = handlers.find(*effects.closesHandler);
        if (open != handlers.end() && --open.value() == 0)
            handlers.erase(open);
    }
    if (effects.opensHandler)
        ++handlers[*effects.opensHandler];
    applyTaken(effects);
}

void DatabaseServicePrivate::SessionState::applyFailed(const SessionEffects &effects)
{
    if (effects.replacesTableLocks)
        tableLocks = false;
    applyTaken(effects);
}

void DatabaseServicePrivate::SessionState::applyTaken(const SessionEffects &effects)
{
    other = other || effects.keeps;
    for (const QString &name : effects.takenLocks)
        ++namedLocks[name];
    unknownNamedLock = unknownNamedLock || effects.takesUnknownLock;
}

SessionEffects DatabaseServicePrivate::SessionState::executed(SessionEffects effects,
                                                              SqlScanner::Options options) const
{
    if (!effects.executes)
        return effects;
    const std::optional<QString> text = prepared.value(*effects.executes);
    if (!text) {
        effects.keeps = true;
        return effects;
    }
    // A prepared statement cannot PREPARE, EXECUTE or DEALLOCATE itself.
    SessionEffects run = sessionEffects(*text, options);
    run.runsStoredCode = true;
    return run;
}

void DatabaseServicePrivate::SessionState::addReach(const std::optional<QString> &database,
                                                    const SessionEffects &effects)
{
    unreadReach[database.value_or(QString())].addReachOf(effects);
}

void DatabaseServicePrivate::noteSessionFlags()
{
    sessionState.inTransaction = connection->inTransaction();
    sessionState.autocommitOff = !connection->autocommit();
}

void DatabaseServicePrivate::noteSessionLost(bool lostStatementMayCommit)
{
    if (lostSessionReport)
        return;
    if (!sessionState.held()) {
        for (auto it = sessionState.unreadReach.cbegin(); it != sessionState.unreadReach.cend(); ++it)
            lostReach[it.key()].addReachOf(it.value());
        sessionState.unreadReach.clear();
        return;
    }
    const bool transaction = sessionState.inTransaction;
    sessionState = {};
    if (transaction && lostStatementMayCommit)
        lostSessionReport = commitUnknownText;
    else
        lostSessionReport = transaction ? transactionLostText : sessionLostText;
}

void DatabaseServicePrivate::publishConnectionState()
{
    DatabaseService::ConnectionObserver observer;
    bool connected = false;
    {
        const QMutexLocker lock(&mutex);
        observer = shared.connectionObserver;
        connected = shared.connectionConfig.has_value();
    }
    // A session the server ended shows on its idle socket.
    const bool lost = connected && !(connection && connection->isChannelActive());
    if (lost == publishedLost)
        return;
    publishedLost = lost;
    if (observer)
        observer(lost);
}

void DatabaseServicePrivate::failIfSessionLost()
{
    if (!lostSessionReport)
        return;
    const QString report = *lostSessionReport;
    lostSessionReport.reset();
    throw DBError::queryFailed(report);
}

void DatabaseServicePrivate::runSimpleQuery(const QString &sql,
                                            const std::optional<QString> &database,
                                            const RowHandler &onRow, Resend resend)
{
    runSimpleQuery([&sql](const SQLQuoting &) { return sql; }, database, onRow, resend);
}

namespace {

QString statementText(const QString &sql)
{
    return sql;
}

QString statementText(const QByteArray &utf8)
{
    return QString::fromUtf8(utf8);
}

}

template <typename Send>
void DatabaseServicePrivate::runNumbered(const Send &send, const std::optional<QString> &database,
                                         const RowHandler &onRow, Resend resend)
{
    const qint64 number = ++simpleQuerySequenceNumber;
    QElapsedTimer timer;
    timer.start();
    qint64 rowCount = 0;
    const RowHandler counting = [&](const ResultRow &row) {
        ++rowCount;
        onRow(row);
    };
    const auto log = [&](const auto &sql, bool reconnected) {
        const qint64 elapsed = timer.elapsed();
        if (number <= alwaysLoggedStatements || elapsed >= slowStatementMs)
            logCompletion(number, elapsed, rowCount, reconnected, database, statementText(sql));
    };
    try {
        log(send(counting), false);
        return;
    } catch (const std::exception &error) {
        // Send again only what cannot run twice: never a statement of the
        // user's that may already have reached the server.
        if (!isConnectionLostError(error))
            throw;
        noteSessionLost(false);
        if (rowCount != 0 || !mayResend(error, resend) || abortPending())
            throw;
    }
    // The app's own reads go on over a new session; the user's statement
    // reports what the old one lost instead.
    if (userStatementDue)
        failIfSessionLost();
    qCInfo(serviceLog, "Reconnecting after stale MySQL session while executing query");
    reconnect(database);
    // What the lost session reached, judged on the new one.
    if (userStatementDue)
        failIfSessionLost();
    log(send(counting), true);
}

void DatabaseServicePrivate::runSimpleQuery(const SQLBuilder &build,
                                            const std::optional<QString> &database,
                                            const RowHandler &onRow, Resend resend)
{
    const auto send = [&](const RowHandler &handler) {
        const QString sql = build(sqlQuoting());
        simpleQuery(sql, handler, resend);
        return sql;
    };
    runNumbered(send, database, onRow, resend);
}

void DatabaseServicePrivate::runWrite(const WriteBuilder &build, const std::optional<QString> &database)
{
    const auto send = [&](const RowHandler &handler) {
        const QByteArray sql = build(sqlQuoting());
        sendWrite(sql, [&] { connection->query(sql, handler, operationCanceled); });
        return sql;
    };
    runNumbered(send, database, ignoreRows, Resend::ifNeverSent);
}

void DatabaseServicePrivate::runBulkWrite(const QByteArray &statement, const BulkRows &rows,
                                          const std::optional<QString> &database)
{
    const auto send = [&](const RowHandler &) {
        const auto execute = [&] {
            if (!connection->offersBulkExecution())
                throw MySQLError(CR_NOT_IMPLEMENTED, QStringLiteral("The server does not run bulk writes."), false);
            connection->executeBulk(statement, rows);
        };
        sendWrite(statement, execute);
        return statement;
    };
    runNumbered(send, database, ignoreRows, Resend::ifNeverSent);
}

void DatabaseServicePrivate::logCompletion(qint64 number, qint64 elapsedMs, qint64 rows,
                                           bool reconnected,
                                           const std::optional<QString> &database,
                                           const QString &sql) const
{
    if (!serviceLog().isInfoEnabled())
        return;
    const QString db = database.value_or(currentDatabase().value_or(QStringLiteral("<none>")));
    qCInfo(serviceLog).noquote().nospace()
        << "Simple query #" << number << " completed in "
        << QString::number(double(elapsedMs) / 1000.0, 'f', 3) << "s [rows=" << rows
        << ", reconnect=" << (reconnected ? "yes" : "no") << ", db=" << db << "] "
        << shortenedSQLForLog(maskedSQLForLog(sql, sqlQuoting().noBackslashEscapes()));
}

RowCollector DatabaseServicePrivate::collectRows(const QString &sql,
                                                 const std::optional<QString> &database,
                                                 Resend resend)
{
    return collectRows([&sql](const SQLQuoting &) { return sql; }, database, resend);
}

RowCollector DatabaseServicePrivate::collectRows(const SQLBuilder &build,
                                                 const std::optional<QString> &database,
                                                 Resend resend)
{
    RowCollector collector;
    const auto collect = [&](const ResultRow &row) {
        if (collector.rows.rowCount() >= catalogueRowLimit || collector.rows.allocatedBytes() >= catalogueByteLimit)
            throw DBError::queryFailed(QStringLiteral(
                "The server sent more than any catalogue holds (%1 rows); the read was stopped.")
                                           .arg(collector.rows.rowCount()));
        collector.append(row);
    };
    runSimpleQuery(build, database, collect, resend);
    return collector;
}

void DatabaseServicePrivate::selectDatabase(const QString &name)
{
    runSimpleQuery(QStringLiteral("USE ") + quoteIdentifier(name), name, ignoreRows,
                   Resend::catalogueRead);
    setCurrentDatabase(name);
}

std::optional<QString> DatabaseServicePrivate::askSessionDatabase(const std::optional<QString> &database)
{
    if (const std::optional<QString> reported = connection ? connection->reportedDatabase() : std::nullopt)
        return reported->isEmpty() ? std::nullopt : reported;
    std::optional<QString> current;
    runSimpleQuery(QStringLiteral("SELECT DATABASE()"), database, [&current](const ResultRow &row) {
        if (row.columnCount() > 0 && !row.isNull(0))
            current = utf8Text(row.value(0));
    }, Resend::catalogueRead);
    return current;
}

bool DatabaseServicePrivate::isConnectionLostError(const std::exception &error) const
{
    if (const auto *mysqlError = dynamic_cast<const MySQLError *>(&error);
        mysqlError && mysqlError->isConnectionClosed())
        return true;
    if (const auto *dbError = dynamic_cast<const DBError *>(&error);
        dbError && dbError->kind() == DBError::Kind::notConnected) {
        const QMutexLocker lock(&mutex);
        return shared.connectionConfig.has_value();
    }
    static const QStringList phrases{
        QStringLiteral("connection closed"), QStringLiteral("server has gone away"),
        QStringLiteral("lost connection"),   QStringLiteral("broken pipe"),
        QStringLiteral("reset by peer"),     QStringLiteral("connection reset"),
        QStringLiteral("unexpected eof"),    QStringLiteral("end of file"),
        QStringLiteral("not connected"),
    };
    const QString description = errorDescription(error).toLower();
    for (const QString &phrase : phrases) {
        if (description.contains(phrase))
            return true;
    }
    return false;
}

namespace {

// The rows an UPDATE matched, the first count of the info line it leaves
// ("Rows matched: N  Changed: M  Warnings: W" in any language); none for any
// other statement.
std::optional<qint64> matchedRowsFromInfo(const QString &sql, const QString &info)
{
    const QList<qint64> counts = infoLineCounts(info);
    if (counts.size() < 3 || SqlCode(sql).firstKeyword() != QLatin1String("UPDATE"))
        return std::nullopt;
    return counts.first();
}

}

QueryResult DatabaseServicePrivate::executeQuery(const QString &sql,
                                                 const std::optional<QString> &database)
{
    return executeQuery([&sql](const SQLQuoting &) { return sql; }, database);
}

QueryResult DatabaseServicePrivate::executeQuery(const SQLBuilder &build,
                                                 const std::optional<QString> &database)
{
    const std::optional<QString> effective = database ? database : currentDatabase();
    QElapsedTimer timer;
    timer.start();
    QueryResult result;
    const auto fail = [&](const std::exception &error) {
        result.error = errorDescription(error);
        result.executionTime = double(timer.nsecsElapsed()) / 1e9;
        return result;
    };
    userStatementDue = true;
    const auto sent = qScopeGuard([this] { userStatementDue = false; });
    const bool lost = legacyQueryReconnectMode && (!connection || !connection->isChannelActive())
        && !abortPending();
    if (lost)
        noteSessionLost(false);
    // A session known to have held state fails the statement before any
    // reconnect; the reconnect judges what else it may have held.
    if (lost && !lostSessionReport)
        reconnect(effective);
    try {
        failIfSessionLost();
    } catch (const DBError &error) {
        return fail(error);
    }

    setExecuting(true);
    const auto done = qScopeGuard([this] { setExecuting(false); });

    // A USE only where the session is elsewhere: it would reset what the
    // statement may read (ROW_COUNT()).
    if (effective && !(connection && connection->reportedDatabase() == effective)) {
        // A failed USE stops the statement: it must not run elsewhere.
        try {
            selectDatabase(*effective);
        } catch (const std::exception &error) {
            return fail(error);
        }
    }

    RowCollector collector;
    try {
        runSimpleQuery(build, effective, [&](const ResultRow &row) { collector.append(row); });
    } catch (const std::exception &error) {
        return fail(error);
    }
    userStatementDue = false;
    result.matchedRows = matchedRowsFromInfo(build(SQLQuoting()), connection->lastStatementInfo());
    result.unshownResultSets = connection->droppedResultSets();
    collector.noteColumns(connection->lastResultColumns());
    // A reply with a result set is a result, rows or not (a DELETE ...
    // RETURNING that matched none, a WITH ... SELECT); one without counts
    // the rows it changed, from the statement's own reply: a read after it
    // could be lost with the session and then count on a new one.
    result.isSelect = !connection->lastResultColumns().isEmpty();
    if (!result.isSelect)
        result.affectedRows = connection->affectedRows();
    result.columns = std::move(collector.columnNames);
    // A result without rows shows its columns too.
    if (result.columns.isEmpty()) {
        for (const ResultColumn &column : connection->lastResultColumns())
            result.columns.append(column.name);
    }
    result.columnOrigins = std::move(collector.columnOrigins);
    result.byteColumns = std::move(collector.byteColumns);
    result.roundedColumns = std::move(collector.roundedColumns);
    collector.rows.squeeze();
    result.rows = std::move(collector.rows);
    result.executionTime = double(timer.nsecsElapsed()) / 1e9;
    return result;
}

QString DatabaseServicePrivate::negotiatedTLSCipher()
{
    const RowCollector collector =
        collectRows(QStringLiteral("SHOW STATUS LIKE 'Ssl_cipher'"), currentDatabase());
    if (collector.rows.rowCount() == 0 || collector.rows.cellCount(0) < 2)
        return QString();
    return collector.rows.cell(0, 1);
}

void DatabaseServicePrivate::setConnectionID(std::optional<quint32> id)
{
    // Under the cancel's lock: a KILL goes to the id it read, or not at all.
    const QMutexLocker killLock(&killMutex);
    const QMutexLocker lock(&mutex);
    shared.currentConnectionID = id;
}

void DatabaseServicePrivate::runCancelable(const std::function<void()> &fn)
{
    setExecuting(true);
    const auto done = qScopeGuard([this] { setExecuting(false); });
    fn();
}

void DatabaseServicePrivate::setExecuting(bool executing)
{
    const QMutexLocker killLock(&killMutex);
    const QMutexLocker lock(&mutex);
    shared.isExecutingQuery = executing;
    shared.closedByCancel = false;
    if (executing)
        ++shared.executionSerial;
}

std::optional<QString> DatabaseServicePrivate::currentDatabase() const
{
    const QMutexLocker lock(&mutex);
    return shared.currentDatabase;
}

SQLQuoting DatabaseServicePrivate::sqlQuoting() const
{
    const QMutexLocker lock(&mutex);
    return SQLQuoting(shared.noBackslashEscapes);
}

std::optional<SqlScanner::ServerVersion> DatabaseServicePrivate::serverVersion() const
{
    const QMutexLocker lock(&mutex);
    return shared.serverVersion;
}

SqlScanner::Options DatabaseServicePrivate::lastScanOptions() const
{
    const QMutexLocker lock(&mutex);
    SqlScanner::Options options;
    options.backslashEscapes = !shared.noBackslashEscapes;
    options.server = shared.serverVersion;
    return options;
}

SqlScanner::Options DatabaseServicePrivate::sessionScanOptions() const
{
    SqlScanner::Options options;
    options.backslashEscapes = !connection->noBackslashEscapes();
    options.server = connection->serverVersion();
    return options;
}

void DatabaseServicePrivate::setCurrentDatabase(const std::optional<QString> &database)
{
    const QMutexLocker lock(&mutex);
    shared.currentDatabase = database;
}

bool DatabaseServicePrivate::cancelRunningQuery()
{
    std::optional<ServerConnection::Settings> settings;
    std::optional<quint32> id;
    quint64 serial = 0;
    {
        const QMutexLocker lock(&mutex);
        if (!shared.isExecutingQuery)
            return false;
        if (!shared.connectionConfig)
            throw DBError::notConnected();
        // The same endpoint (a tunnel's too) and the same TLS as the tab's.
        settings = shared.connectionSettings;
        serial = shared.executionSerial;
        if (settings)
            settings->database = shared.currentDatabase.value_or(QStringLiteral("information_schema"));
    }
    if (!settings)
        return false;
    settings->ioTimeoutSeconds = cancelTimeoutSeconds;
    try {
        const std::unique_ptr<ServerConnection> killer =
            ServerConnection::open(*settings, [this] { return destroying.load(); });
        // Under the lock the worker cannot end this statement and start the
        // next one, nor change connections, so the KILL reaches the statement
        // it was meant for or nothing. The id is read here: a reconnect inside
        // the statement's run may have replaced it since.
        const QMutexLocker lock(&killMutex);
        {
            const QMutexLocker stateLock(&mutex);
            if (!shared.isExecutingQuery || shared.executionSerial != serial)
                return false;
            id = shared.currentConnectionID;
        }
        if (!id)
            return false;
        killer->query(QStringLiteral("KILL QUERY %1").arg(*id).toUtf8(), ignoreRows);
        return true;
    } catch (const std::exception &error) {
        // A server that does not answer would hold the statement for good.
        qCWarning(serviceLog).noquote() << "Could not stop the statement on the server:" << errorDescription(error);
        return closeCanceledStatement(serial);
    }
}

bool DatabaseServicePrivate::closeCanceledStatement(quint64 serial)
{
    const QMutexLocker lock(&mutex);
    if (!shared.isExecutingQuery || shared.executionSerial != serial || !shared.busyConnection)
        return false;
    shared.closedByCancel = true;
    shared.busyConnection->shutdownSocket();
    return true;
}
