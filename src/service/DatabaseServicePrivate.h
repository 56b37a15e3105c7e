#pragma once

#include "service/DatabaseDumpProcess.h"
#include "service/DatabaseImportProcess.h"
#include "service/DatabaseService.h"
#include "service/DumpProcessController.h"
#include "service/SSHTunnel.h"
#include "service/StoredCodeReach.h"
#include "service/ServerConnection.h"
#include "service/SessionEffects.h"

#include <QHash>
#include <QMutex>
#include <QPromise>
#include <QScopeGuard>
#include <QThreadPool>

#include <atomic>
#include <concepts>
#include <memory>
#include <optional>

// The service's state and its worker-side operations. Everything named
// "worker only" runs on the worker thread and takes no lock; the Shared
// part is what other threads (cancel, disconnect, the caller's accessors)
// read, always under mutex.
class DatabaseServicePrivate
{
public:
    using ConnectionConfig = DatabaseService::ConnectionConfig;
    using RowHandler = DatabaseService::RowHandler;
    using SQLBuilder = DatabaseService::SQLBuilder;
    using WriteBuilder = DatabaseService::WriteBuilder;
    using CancelCheck = ServerConnection::CancelCheck;

    // The row handler of a statement whose rows nobody reads.
    static void ignoreRows(const ResultRow &) {}

    // Whether a statement lost with its connection may be sent once more on
    // a new one. A statement the user wrote may have changed data even when
    // it reads (SELECT f() where f writes), so it goes again only when it
    // was never sent; the catalogue reads the app builds are always safe.
    enum class Resend { ifNeverSent, catalogueRead };

    // What the session holds that a new session would not: when it is lost,
    // the next statement fails instead of running on a fresh session. It
    // holds each only while it does: locks given back are no longer held.
    struct SessionState {
        bool inTransaction = false;
        bool autocommitOff = false;
        // Temporary tables, variables, settings, or what stored code may
        // have left: kept until the session ends.
        bool other = false;
        bool tableLocks = false;  // LOCK TABLES, FLUSH ... WITH READ LOCK
        bool backupLock = false;
        QHash<QString, int> namedLocks;  // GET_LOCK: the times each name was taken
        bool unknownNamedLock = false;
        // PREPARE: by name, the text each was made from when it was a
        // literal.
        QHash<QString, std::optional<QString>> prepared;
        QHash<QString, int> handlers;  // HANDLER ... OPEN: the open ones by name
        // CREATE TEMPORARY TABLE: the database and the name, split by a NUL.
        QSet<QString> temporaryTables;
        // The stored code its statements may have run, by the database their
        // bare names are in ("" for none). Looked up only once the session
        // is lost, over the new one: a look-up on this session would change
        // what the user's next statement reads (FOUND_ROWS(), ROW_COUNT(),
        // the warnings).
        QHash<QString, SessionEffects> unreadReach;

        bool held() const;
        // After a statement that ran in database: what it took and gave back.
        void apply(const SessionEffects &effects, const std::optional<QString> &database);
        // After one that failed: what it may have taken before it did (the
        // table and backup locks it was to take it did not).
        void applyFailed(const SessionEffects &effects);
        void addReach(const std::optional<QString> &database, const SessionEffects &effects);
        // The effects of a statement as the server runs it: EXECUTE those of
        // the text its statement was prepared from (unknown: it may keep
        // anything).
        SessionEffects executed(SessionEffects effects, SqlScanner::Options options) const;

    private:
        // What its code took at any depth: variables, named locks.
        void applyTaken(const SessionEffects &effects);
    };

    struct Endpoint {
        QString host;
        qint64 port = 0;
    };

    struct Shared {
        std::optional<ConnectionConfig> connectionConfig;
        std::optional<Endpoint> activeEndpoint;
        // How the open connection was made, TLS included, for the cancel
        // connection.
        std::optional<ServerConnection::Settings> connectionSettings;
        std::optional<QString> currentDatabase;
        // From the handshake of the open connection.
        std::optional<quint32> currentConnectionID;
        bool noBackslashEscapes = false;
        // From the handshake of the last connection opened.
        std::optional<SqlScanner::ServerVersion> serverVersion;
        // The open connection's server runs bulk writes.
        bool bulkExecution = false;
        bool bulkWritesEnabled = true;
        // executeQuery is running; the serial tells one run from the next.
        bool isExecutingQuery = false;
        quint64 executionSerial = 0;
        // The connection while a statement is on the wire, for an abort.
        ServerConnection *busyConnection = nullptr;
        // A cancel whose KILL could not be delivered closed that connection.
        bool closedByCancel = false;
        // Disconnects asked for and not yet done: no reconnects meanwhile.
        int pendingAborts = 0;
        DatabaseService::StatementObserver statementObserver;
        DatabaseService::ConnectionObserver connectionObserver;
    };

    DatabaseServicePrivate();
    // Aborts, disconnects and waits for the worker and any cancel.
    ~DatabaseServicePrivate();

    // Runs fn on the worker after every operation asked for before it. fn
    // may take a CancelCheck that turns true once the future is canceled.
    template <typename T, typename Fn>
    QFuture<T> submit(Fn fn);

    // Worker only.
    void connect(const ConnectionConfig &config, const QString &database,
                 const CancelCheck &isCanceled);
    void reconnect(const std::optional<QString> &database);
    void disconnect();
    void runSimpleQuery(const QString &sql, const std::optional<QString> &database,
                        const RowHandler &onRow, Resend resend = Resend::ifNeverSent);
    // Statements holding quoted text: built anew for each send, so a retry on
    // a new session quotes for that session's SQL mode.
    void runSimpleQuery(const SQLBuilder &build, const std::optional<QString> &database,
                        const RowHandler &onRow, Resend resend = Resend::ifNeverSent);
    // runSimpleQuery with the standard row handler, for the app's own reads.
    RowCollector collectRows(const QString &sql, const std::optional<QString> &database,
                             Resend resend = Resend::catalogueRead);
    RowCollector collectRows(const SQLBuilder &build, const std::optional<QString> &database,
                             Resend resend = Resend::catalogueRead);
    // DatabaseService::sessionDatabase.
    std::optional<QString> askSessionDatabase(const std::optional<QString> &database);
    // Sends USE and records the name only when it succeeded.
    void selectDatabase(const QString &name);
    // resend tells the app's catalogue reads, which run no stored code of
    // the user's, from statements that may.
    void simpleQuery(const QString &sql, const RowHandler &onRow, Resend resend = Resend::ifNeverSent);
    // Runs fn as work cancelRunningQuery may stop: it kills whichever of
    // fn's statements is running, and the session lives on.
    void runCancelable(const std::function<void()> &fn);
    QueryResult executeQuery(const QString &sql, const std::optional<QString> &database);
    QueryResult executeQuery(const SQLBuilder &build, const std::optional<QString> &database);
    // runSimpleQuery for a data-changing statement of the app's that leaves
    // no session state: sent as its builder wrote it, without a result set.
    void runWrite(const WriteBuilder &build, const std::optional<QString> &database);
    // The same for a bulk write of rows.
    void runBulkWrite(const QByteArray &statement, const BulkRows &rows, const std::optional<QString> &database);
    // One data-changing statement and what its reply says (DatabaseServiceWrite.cpp).
    WriteResult executeWrite(const WriteBuilder &build, const std::optional<QString> &database,
                             DatabaseService::WriteSequence *sequence);
    WriteResult executeBulkWrite(const QByteArray &statement, const DatabaseService::BulkRowsBuilder &rows,
                                 const std::optional<QString> &database, DatabaseService::WriteSequence *sequence);
    QString negotiatedTLSCipher();
    // At the end of an operation: tells the connection observer when the
    // connection was lost or opened again since it was last told.
    void publishConnectionState();
    // Throws the report of a lost session once, when one waits.
    void failIfSessionLost();
    bool isConnectionLostError(const std::exception &error) const;
    std::optional<QString> currentDatabase() const;
    SQLQuoting sqlQuoting() const;
    std::optional<SqlScanner::ServerVersion> serverVersion() const;
    // How a statement on the open connection reads: its SQL mode's
    // backslashes and its server's versioned comments. Worker only.
    SqlScanner::Options sessionScanOptions() const;
    // The same as of the last reply, for a connection that may be gone.
    SqlScanner::Options lastScanOptions() const;
    void setCurrentDatabase(const std::optional<QString> &database);

    // Worker only; the SSH tunnel's endpoint, or the configured host and
    // port when the connection uses no tunnel.
    Endpoint openSSHTunnel(const ConnectionConfig &config, const CancelCheck &isCanceled);
    void stopSSHTunnel();

    // Worker only: the mysqldump and mysql runs of the connected server.
    DatabaseDumpProcess::Command dumpCommand(const QString &database,
                                             const QList<DatabaseDumpObject> &objects,
                                             const DatabaseDumpOptions &options,
                                             const QString &outputPath);
    DatabaseImportProcess::Command importCommand(const QString &database, const QString &inputPath);

    // Any thread: counts a pending disconnect and ends a statement on the
    // wire by shutting its socket down and, since the server would run it to
    // its end, by a KILL QUERY over a second connection; finishAbort() ends
    // the count.
    void abortRunningStatement();
    void finishAbort();
    // On a cancel thread.
    bool cancelRunningQuery();

    mutable QMutex mutex;
    Shared shared;  // under mutex
    // Held by a cancel while it sends KILL QUERY and by the worker while it
    // starts or ends executeQuery; taken before mutex.
    QMutex killMutex;
    // Shared with the running dump, its cancel and the destructor.
    const std::shared_ptr<DumpProcessController> dumpProcessController =
        std::make_shared<DumpProcessController>();

    // Worker only.
    std::unique_ptr<ServerConnection> connection;
    SessionState sessionState;
    // What a lost session held, for the user's next statement (the query
    // editor's, a row edit), whoever noticed the loss: the app's own reads
    // go on over a new session, the user's statement fails with it once.
    std::optional<QString> lostSessionReport;
    // The unread reach of a lost session that held nothing else: judged on
    // the new session, it may still make the report.
    QHash<QString, SessionEffects> lostReach;
    // A user's operation runs and its statement has not been sent: a lost
    // session then fails it rather than reconnecting under it.
    bool userStatementDue = false;
    // The running operation's: true once its future was canceled (a time
    // limit), which stops a statement waiting for its reply.
    CancelCheck operationCanceled;
    SSHTunnel sshTunnel;
    bool legacyQueryReconnectMode = false;
    qint64 simpleQuerySequenceNumber = 0;
    // What the connection observer was last told.
    bool publishedLost = false;

    QThreadPool worker;
    QThreadPool cancelThreads;
    std::atomic<bool> destroying = false;

private:
    void openConnection(const ConnectionConfig &config, const Endpoint &endpoint,
                        const QString &database, const CancelCheck &isCanceled);
    void failConnect();
    MySQLToolConnection toolConnection(const ConnectionConfig &config);
    // Runs send(onRow), which builds, sends and returns the statement; once
    // more on a new session when the connection was lost and resend allows it.
    // Numbers and logs it.
    template <typename Send>
    void runNumbered(const Send &send, const std::optional<QString> &database, const RowHandler &onRow,
                     Resend resend);
    void logCompletion(qint64 number, qint64 elapsedMs, qint64 rows, bool reconnected,
                       const std::optional<QString> &database, const QString &sql) const;
    // Runs send, which puts the app's write sql on the connection, as
    // sendOnConnection does, and notes what the session may hold after it.
    void sendWrite(QByteArrayView sql, const std::function<void()> &send);
    // Runs send, which puts a statement on the connection and reads its
    // reply, as the statement an abort stops; text() gives its text for the
    // statement observer, only when one watches.
    void sendOnConnection(const std::function<QString()> &text, const std::function<void()> &send);
    bool abortPending() const;
    void setExecuting(bool executing);
    void setConnectionID(std::optional<quint32> id);
    void noteSessionState(const QString &sql, Resend resend);
    void noteFailedStatementState(const QString &sql, Resend resend);
    // Looks up lostReach on the new session; the report it makes, if any.
    std::optional<QString> judgeLostReach();
    // The database the session's bare names are in now.
    std::optional<QString> sessionDatabase() const;
    void noteSessionFlags();
    // An error reply carries no status flags: asks the session for them
    // with a statement that changes nothing the user's next one reads.
    void readSessionFlagsAfterError();
    // The connection was found lost: what the session held becomes the
    // report for the user's next statement. lostStatementMayCommit: the
    // statement lost on the wire may have committed the open transaction.
    void noteSessionLost(bool lostStatementMayCommit);
    void abandonConnection();
    // Under mutex: KILL QUERY for the statement on the wire, from a cancel
    // thread; nothing when none is.
    void killBusyStatementLocked();
    // From a cancel whose KILL failed: shuts the socket of the statement of
    // run serial, the way a disconnect ends its wait. False when that run
    // has ended.
    bool closeCanceledStatement(quint64 serial);
};

template <typename T, typename Fn>
QFuture<T> DatabaseServicePrivate::submit(Fn fn)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    worker.start([this, promise, fn = std::move(fn)]() mutable {
        const CancelCheck isCanceled = [promise] { return promise->isCanceled(); };
        operationCanceled = isCanceled;
        const auto done = qScopeGuard([this] { operationCanceled = {}; });
        try {
            if constexpr (std::is_void_v<T>) {
                if constexpr (std::invocable<Fn, const CancelCheck &>)
                    fn(isCanceled);
                else
                    fn();
            } else {
                if constexpr (std::invocable<Fn, const CancelCheck &>)
                    promise->addResult(fn(isCanceled));
                else
                    promise->addResult(fn());
            }
        } catch (...) {
            promise->setException(std::current_exception());
        }
        // Before the caller learns the outcome.
        publishConnectionState();
        promise->finish();
    });
    return future;
}
