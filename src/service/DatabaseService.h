#pragma once

#include "model/ColumnInfo.h"
#include "model/DatabaseDumpObject.h"
#include "model/DatabaseDumpOptions.h"
#include "model/DatabaseDumpProgress.h"
#include "model/DatabaseImportProgress.h"
#include "model/DatabaseObjectDefinition.h"
#include "model/DefinerChange.h"
#include "model/DatabaseObjectInfo.h"
#include "model/ForeignKeyInfo.h"
#include "model/IndexInfo.h"
#include "model/QueryResult.h"
#include "model/SavedConnection.h"
#include "model/TableDetails.h"
#include "model/TableFilterJoinMode.h"
#include "model/TableFilterRule.h"
#include "model/WriteResult.h"
#include "service/AlteredValuesCount.h"
#include "service/BulkRows.h"
#include "service/ResultRow.h"
#include "service/RowCollector.h"
#include "service/SQLQuoting.h"
#include "service/SqlScanner.h"

#include <QFuture>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class DatabaseServicePrivate;
class DumpProcessController;

// Owns the one server connection of a workspace tab. Every call of the
// client library runs on the service's own worker thread, one operation at
// a time in the order they were asked for; operations return futures whose
// results are moved to the caller. A failed operation's future holds a
// DBError or MySQLError (errorDescription() gives the text to show).
//
// Being connected means a stored connection config; a connection the
// server closed is opened again before the next statement (once), unless
// the lost session held state (a transaction, autocommit off, locks,
// temporary tables, variables): that statement fails with the loss instead.
// A statement the caller wrote is sent again after a lost connection only
// when it was never sent; canceling an operation's future (a time limit)
// stops its statement, and the session with it.
class DatabaseService
{
public:
    // The settings of one server connection; the default database is held
    // separately.
    struct ConnectionConfig {
        QString host;
        qint64 port = 3306;
        QString user;
        QString password;
        SavedConnection::TLSMode tlsMode = SavedConnection::TLSMode::disabled;
        bool usesSSHTunnel = false;
        QString sshHost;
        qint64 sshPort = 22;
        QString sshUser;
        QString sshPassword;
        QString sshIdentityFile;

        // From the same-named fields; the passwords as the caller filled them in.
        static ConnectionConfig from(const SavedConnection &connection);
    };

    // Called on the worker thread for each row while the statement runs.
    using RowHandler = std::function<void(const ResultRow &)>;
    // Writes a statement that quotes text, called on the worker right before
    // each send with the quoting of the session it goes to (a session opened
    // again after a lost connection may have another SQL mode).
    using SQLBuilder = std::function<QString(const SQLQuoting &)>;
    // The same for executeWrite, as the UTF-8 that goes on the wire: a large
    // statement is never converted to and from UTF-16 on its way.
    using WriteBuilder = std::function<QByteArray(const SQLQuoting &)>;
    // The rows of an executeBulkWrite, made when the worker comes to it.
    using BulkRowsBuilder = std::function<BulkRows()>;
    // Writes that go one after another, each only while every earlier one
    // succeeded: a caller may queue the next write before the previous reply
    // has come, and a failure still stops everything queued after it.
    struct WriteSequence {
        std::atomic_bool failed = false;
    };
    // Handed the text of each statement as it goes to the server, on the
    // worker, before it is sent.
    using StatementObserver = std::function<void(const QString &)>;
    // Handed, on the worker at the end of an operation, whether the
    // connection is lost: connected, but without an open session since the
    // server ended it (a kill, a restart) or a reconnect failed; the next
    // statement tries again. Called only when that changes.
    using ConnectionObserver = std::function<void(bool lost)>;
    // Called on the process thread; receivers move the record to their own.
    using DumpProgressHandler = std::function<void(const DatabaseDumpProgress &)>;
    using ImportProgressHandler = std::function<void(const DatabaseImportProgress &)>;

    DatabaseService();
    // Aborts a running statement, closes the connection and waits for the
    // worker to end.
    ~DatabaseService();
    DatabaseService(const DatabaseService &) = delete;
    DatabaseService &operator=(const DatabaseService &) = delete;

    // A CA certificate file (PEM) trusted for TLS next to the system's roots,
    // by every service of the process; empty for the system's roots alone.
    static void setExtraTrustedCAFile(const QString &path);
    static QString extraTrustedCAFile();

    // Drops any previous connection, then connects and selects the saved
    // connection's default database. Canceling the future (a time limit)
    // stops a connect that is still waiting for the network.
    QFuture<void> connect(const SavedConnection &connection);
    QFuture<void> connect(const ConnectionConfig &config, const QString &database);
    // Closes the connection; a statement still running is aborted at once,
    // and stopped on the server by a KILL QUERY. Never fails.
    QFuture<void> disconnect();

    // Runs one statement for a finished result; statement errors are in the
    // result. Fails only when the reconnect before it fails.
    QFuture<QueryResult> executeQuery(const QString &sql,
                                      const std::optional<QString> &database = std::nullopt);
    // The same for a statement that holds quoted text (see SQLBuilder).
    QFuture<QueryResult> executeQuery(SQLBuilder build,
                                      const std::optional<QString> &database = std::nullopt);
    // Sends one data-changing statement as it stands: no USE before it (name
    // its tables with their database) and no second statement after it; the
    // counts and warnings come from the statement's own reply. Every failure
    // is in the result, with whether the server may have applied it; one that
    // may have reached the server is never sent again. database names what a
    // reconnect selects. The statement must leave no session state (locks,
    // temporary tables, variables) by its own text, which is not scanned for
    // them; what the triggers of the table it names may leave is judged as
    // for executeQuery. A write of a sequence that already failed is not sent
    // (Failure::notSent).
    QFuture<WriteResult> executeWrite(WriteBuilder build, const std::optional<QString> &database,
                                      std::shared_ptr<WriteSequence> sequence = {});
    // The same for statement, which holds one ? per parameter of rows, run
    // for every row in one exchange: the values go apart from the text and
    // are never quoted into it. Only where offersBulkWrites(); on another
    // server it fails unsent.
    QFuture<WriteResult> executeBulkWrite(QByteArray statement, BulkRowsBuilder rows,
                                          const std::optional<QString> &database,
                                          std::shared_ptr<WriteSequence> sequence = {});
    // Whether the open connection's server runs a bulk write in one exchange
    // (MariaDB does, MySQL does not) and bulk writes are enabled.
    bool offersBulkWrites() const;
    // On by default. Off, offersBulkWrites() says false, so callers send
    // statement text as they do to a server without bulk execution.
    void setBulkWritesEnabled(bool enabled);
    // Numbers, logs and sends one statement, handing its rows to onRow on
    // the worker. database names what a reconnect selects; it selects nothing
    // by itself.
    QFuture<void> runSimpleQuery(const QString &sql, const std::optional<QString> &database,
                                 RowHandler onRow);
    // The same for a statement that holds quoted text.
    QFuture<void> runSimpleQuery(SQLBuilder build, const std::optional<QString> &database,
                                 RowHandler onRow);
    // Counts the values a change of a column's type would alter (see
    // AlteredValuesCount), stopping before its next statement once *stop is
    // true; cancelRunningQuery kills the statement it is running.
    QFuture<AlteredValues> countAlteredValues(AlteredValuesCount::Request request,
                                              std::shared_ptr<const std::atomic_bool> stop);
    // Stops the statement executeQuery or countAlteredValues is running, over
    // a second connection.
    // false when none was running (nothing is killed then). When the KILL
    // cannot be delivered in time (a server gone silent), the statement's
    // own connection is closed instead and its result says so.
    QFuture<bool> cancelRunningQuery();
    // The TLS cipher of the connection; empty without TLS.
    QFuture<QString> negotiatedTLSCipher();
    // The rows of database.table under the filter of a table page (see
    // tableWhereClause); 0 when the server's answer is no whole number.
    QFuture<qint64> countTableRows(const QString &database, const QString &table,
                                   const QString &filterText, const QList<TableFilterRule> &rules,
                                   TableFilterJoinMode joinMode, const QStringList &columns);

    // Writes the chosen objects of database to outputPath with mysqldump.
    // The future ends when the tool has ended; the service runs other
    // operations meanwhile.
    QFuture<void> dumpDatabase(const QString &database, const QList<DatabaseDumpObject> &objects,
                               const DatabaseDumpOptions &options, const QString &outputPath,
                               DumpProgressHandler progress = {});
    // Replays the SQL file inputPath into database with mysql.
    QFuture<void> importSQLFile(const QString &database, const QString &inputPath,
                                ImportProgressHandler progress = {});
    // Cancels the running dump (DumpProcessController::cancel), from any thread.
    std::shared_ptr<DumpProcessController> dumpProcessController() const;

    // Watches every statement the service sends from now on (tests and
    // diagnostics); an empty observer stops watching. Any thread.
    void setStatementObserver(StatementObserver observer);
    // Watches whether the connection is lost (see ConnectionObserver); an
    // empty observer stops watching. Any thread.
    void setConnectionObserver(ConnectionObserver observer);

    // Sends USE and records the database when it succeeded, before any
    // operation asked for later runs.
    QFuture<void> selectDatabase(const QString &name);
    // The session's current database, none when none is selected: as the
    // server reported it on the reply that changed it (a USE of the user's),
    // so nothing is sent and what the user's next statement reads of the
    // last one (ROW_COUNT(), FOUND_ROWS()) stays; asked with SELECT
    // DATABASE() only of a server that never reported it. database names
    // what a reconnect selects.
    QFuture<std::optional<QString>> sessionDatabase(const std::optional<QString> &database);
    // Records the database a caller's own USE selected.
    QFuture<void> setCurrentDatabase(const std::optional<QString> &database);
    std::optional<QString> currentDatabase() const;
    // Literal quoting for the SQL mode of this connection, as of its last
    // reply. A statement built with it can go stale (a change of sql_mode, a
    // reconnect): prefer runSimpleQuery with an SQLBuilder.
    SQLQuoting sqlQuoting() const;
    // The flavour and version of the server of the last connection opened;
    // none while not connected.
    std::optional<SqlScanner::ServerVersion> serverVersion() const;

    // Schema introspection (DatabaseServiceSchema.cpp). Names are plain texts,
    // quoted here; each operation fails with its statement's error.
    QFuture<QStringList> listDatabases();
    // Base tables, MariaDB's sequences included.
    QFuture<QStringList> listTables(const QString &database);
    QFuture<QStringList> listViews(const QString &database);
    QFuture<QList<ColumnInfo>> describeColumns(const QString &database, const QString &table);
    QFuture<QList<IndexInfo>> listIndexes(const QString &database, const QString &table);
    QFuture<QList<ForeignKeyInfo>> listForeignKeys(const QString &database, const QString &table);
    QFuture<TableDetails> loadTableDetails(const QString &database, const QString &table, bool isView);
    // The table's CREATE TABLE text as the server writes it now.
    QFuture<QString> showCreateTable(const QString &database, const QString &table);

    // Triggers, routines and events (DatabaseServiceObjects.cpp).
    QFuture<QList<DatabaseObjectInfo>> listDatabaseObjects(const QString &database);
    // The CREATE statement without its DEFINER clause, and the sql_mode it is
    // written for; empty when the server shows none. Fails, saying why, when
    // the server withholds it from this account (see readShownObject).
    QFuture<DatabaseObjectDefinition> loadObjectDefinition(const DatabaseObjectInfo &object, const QString &database);
    QFuture<void> dropDatabaseObject(const DatabaseObjectInfo &object, const QString &database);
    // Makes database current (and records it) and runs the definition with
    // its DEFINER clauses stripped, in one task: no other statement can
    // select another database in between. A COMMENT the server would store
    // otherwise is refused before anything is sent.
    QFuture<void> createDatabaseObject(const QString &database, const QString &definition);
    // Replaces object by the new definition without ever losing or silently
    // altering it (see ObjectReplacement): reads the old definition first
    // (nothing is changed when that fails, or when the USE of database
    // fails), runs the new one under the old one's sql_mode, in place where
    // the server can. A failed new definition raises its error followed by
    // what became of the old object: "The <kind> <name> was not changed.",
    // "The previous definition was restored.", a re-creation with another
    // definer, or why the restore failed too and the old definition's text.
    // The object keeps its definer where this account may name it; where it
    // may not, nothing is sent and the change of definer comes back, unless
    // definerMayChange (the user agreed that this account becomes it).
    QFuture<std::optional<DefinerChange>> replaceDatabaseObject(const DatabaseObjectInfo &object,
                                                                const QString &database, const QString &definition,
                                                                bool definerMayChange = false);

    // The standard row handler: one cell text per column into the collector.
    static void renderResultRow(const ResultRow &row, RowCollector &collector);

private:
    std::unique_ptr<DatabaseServicePrivate> d;
};
