#pragma once

#include "service/ResultRow.h"
#include "service/SqlScanner.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class BulkRows;
struct st_mysql;
struct st_mysql_stmt;

// One open connection to a server over the MariaDB client library, used by
// one thread at a time. Only shutdownSocket() may be called from another
// thread, while the owner is blocked in query().
class ServerConnection
{
public:
    enum class TlsUse {
        off,
        // Chain and host name verified before credentials are sent; plain
        // only when the server offers no TLS at all.
        preferred,
        // Chain and host name verified; a server without TLS is refused.
        required,
        // Only the certificate with pinnedCertificate is accepted, whatever
        // it names; a server without TLS is refused.
        pinned,
    };

    struct Settings {
        QString host;  // also the name the certificate must carry
        int port = 0;
        QString user;
        QString password;
        QString database;  // selected by the handshake; empty selects none
        TlsUse tls = TlsUse::off;
        QString extraCAFile;  // trusted next to the system's roots
        QByteArray pinnedCertificate;  // SHA-1 fingerprint in hex, for pinned
        // The path to the server is authenticated without TLS (an SSH tunnel
        // to the database's own host): every method may hand it the password.
        bool pathVerified = false;
        // Limit of the connect and of each network read and write; 0 waits
        // as long as it takes.
        int ioTimeoutSeconds = 0;
    };

    using RowHandler = std::function<void(const ResultRow &)>;
    using CancelCheck = std::function<bool()>;

    // Connects without blocking on the network, polling isCanceled, so a
    // time limit or a disconnect stops it. Throws MySQLError, or DBError
    // when canceled or when TLS is required but not offered.
    static std::unique_ptr<ServerConnection> open(const Settings &settings,
                                                  const CancelCheck &isCanceled);
    ~ServerConnection();  // protocol-level close, then the socket

    ServerConnection(const ServerConnection &) = delete;
    ServerConnection &operator=(const ServerConnection &) = delete;

    // The server's id of this connection, from the handshake.
    quint32 threadId() const;
    int socket() const;
    bool isChannelActive() const;
    // From the status flags of the last reply.
    bool noBackslashEscapes() const;
    // The server's info line about the last statement ("Rows matched: 1
    // Changed: 0  Warnings: 0" after an UPDATE); empty when it sent none.
    QString lastStatementInfo() const;
    // The columns of the last statement's first result set, rows or not;
    // empty when it gave none.
    const QList<ResultColumn> &lastResultColumns() const;
    // Result sets with columns the last statement returned after its first
    // (a procedure's further SELECTs): read and dropped.
    qint64 droppedResultSets() const { return m_droppedResultSets; }
    // Rows the last statement changed, as its reply counts them (an
    // ON DUPLICATE KEY UPDATE that changed a row counts it twice; a CALL
    // counts its last statement's); -1 for a statement that ended in rows.
    qint64 affectedRows() const { return m_affectedRows; }
    // Warnings the last statement left.
    unsigned warningCount() const { return m_warningCount; }
    // The AUTO_INCREMENT value the last statement's reply names (its first
    // inserted row's, which LAST_INSERT_ID() then gives), 0 for none.
    quint64 insertId() const { return m_insertId; }
    bool inTransaction() const;
    bool autocommit() const;
    // The session's current database as the server last reported it on a
    // reply (a USE, a dropped database), "" for none; nothing until a reply
    // reported one (a server that does not track it never does).
    std::optional<QString> reportedDatabase() const { return m_reportedDatabase; }
    // Whether the last reply said the statement changed the session's state
    // (user variables, session settings, temporary tables, prepared
    // statements), as the server reports it once state-change tracking is on.
    // Blind to some changes: SELECT ... INTO @v, SELECT @v := ..., GET_LOCK
    // and anything in a statement that failed.
    bool reportsStateChange() const;
    // Whether the server runs one statement for many rows of parameters in
    // one exchange (MariaDB's bulk execution; MySQL has none).
    bool offersBulkExecution() const;
    // Whether the server is MariaDB (it has CREATE OR REPLACE for routines,
    // triggers and events; MySQL has not).
    bool isMariaDB() const;
    // The server's flavour and version from the handshake, as its lexer
    // compares them with versioned comments.
    SqlScanner::ServerVersion serverVersion() const;

    // Sends one statement and hands every row of its first result set to
    // onRow as it arrives. Throws MySQLError; mayHaveRun() tells whether the
    // statement can have reached the server. While it reads the reply, rows
    // included, it polls isCanceled; once that turns true it throws DBError,
    // and the connection is unusable after (the rest of its reply is still
    // due). When onRow throws, the connection is unusable too.
    void query(QByteArrayView sql, const RowHandler &onRow, const CancelCheck &isCanceled = {});

    // Runs statement, which holds one ? per parameter of rows, once for
    // every row, in one exchange: run over the whole array, prepared first
    // unless it was the last bulk statement. Every value goes as text, as a
    // quoted literal would. Counts, info line and warnings read as after
    // query(). Throws MySQLError; a time limit does not stop it (an abort
    // does).
    void executeBulk(QByteArrayView statement, const BulkRows &rows);

    // Ends a blocking read of the owner thread; the connection is dead after.
    void shutdownSocket();

private:
    explicit ServerConnection(st_mysql *mysql);
    unsigned serverStatus() const;
    // Drives the library's non-blocking call begun with status to its end;
    // when isCanceled turns true first, ends it by shutting the socket and
    // throws DBError.
    void finish(int status, const std::function<int(int)> &resume, const CancelCheck &isCanceled);
    void handRow(const RowHandler &onRow, const ResultRow &row);
    // Keeps what the reply just read says about its statement.
    void noteReply(qint64 affectedRows);
    // From an OK reply: the current database, when the reply reports it.
    void noteReportedDatabase();
    void forgetReply();
    st_mysql_stmt *preparedBulkStatement(QByteArrayView statement);
    void forgetBulkStatement();
    void readResultSets(const RowHandler &onRow, const CancelCheck &isCanceled);

    st_mysql *m_mysql;
    QList<ResultColumn> m_lastResultColumns;
    qint64 m_droppedResultSets = 0;
    // Read from the statement's own reply: reading its results resets them.
    qint64 m_affectedRows = 0;
    unsigned m_warningCount = 0;
    quint64 m_insertId = 0;
    QString m_lastStatementInfo;
    // The reply's last packet ended a result set, not an OK packet.
    bool m_replyEndedInRows = false;
    std::optional<QString> m_reportedDatabase;
    st_mysql_stmt *m_bulkStatement = nullptr;
    QByteArray m_bulkStatementText;
};
