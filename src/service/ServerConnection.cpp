#include "service/ServerConnection.h"

#include "model/StrictUtf8.h"
#include "service/BulkBinding.h"
#include "service/ChallengeAuthPlugins.h"
#include "service/DBError.h"
#include "service/MySQLError.h"

#include <QDeadlineTimer>
#include <QList>

#include <errmsg.h>
#include <mysql.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

// Where Debian keeps the system's trusted roots, hashed for OpenSSL.
const char systemCertificateDirectory[] = "/etc/ssl/certs";
// How often a pending connect looks at its cancel check.
constexpr int cancelPollMilliseconds = 25;

// The server's greeting offered no TLS, so verified TLS could not start.
struct TlsNotOffered {};

QString fieldText(const char *text, unsigned length)
{
    return utf8Text(QByteArrayView(text, qsizetype(length)));
}

// Strings in the binary character set, and spatial values (whose text
// protocol form is their stored bytes); numbers and dates also report the
// binary set, but are text.
bool holdsBytes(const MYSQL_FIELD &field)
{
    constexpr unsigned binaryCharset = 63;
    switch (field.type) {
    case MYSQL_TYPE_GEOMETRY:
        return true;
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
        return field.charsetnr == binaryCharset;
    default:
        return false;
    }
}

ResultColumn resultColumn(const MYSQL_FIELD &field)
{
    return {fieldText(field.name, field.name_length), int(field.type), holdsBytes(field),
            {fieldText(field.db, field.db_length), fieldText(field.table, field.table_length),
             fieldText(field.org_table, field.org_table_length), fieldText(field.org_name, field.org_name_length)}};
}

MySQLError lastError(MYSQL *mysql, bool mayHaveRun = true)
{
    return MySQLError(mysql_errno(mysql), QString::fromUtf8(mysql_error(mysql)), mayHaveRun);
}

void applyOptions(MYSQL *mysql, const ServerConnection::Settings &settings, bool tls)
{
    mysql_options(mysql, MYSQL_OPT_NONBLOCK, nullptr);
    const unsigned protocol = MYSQL_PROTOCOL_TCP;
    mysql_options(mysql, MYSQL_OPT_PROTOCOL, &protocol);
    mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    const unsigned noLocalInfile = 0;
    mysql_options(mysql, MYSQL_OPT_LOCAL_INFILE, &noLocalInfile);
    const my_bool noReconnect = 0;
    mysql_options(mysql, MYSQL_OPT_RECONNECT, &noReconnect);
    if (settings.ioTimeoutSeconds > 0) {
        const unsigned seconds = unsigned(settings.ioTimeoutSeconds);
        mysql_options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &seconds);
        mysql_options(mysql, MYSQL_OPT_READ_TIMEOUT, &seconds);
        mysql_options(mysql, MYSQL_OPT_WRITE_TIMEOUT, &seconds);
    }
    // Without a verified server only methods that never give it the
    // password may run.
    const QByteArray methods = ChallengeAuthPlugins::allowedMethods(tls || settings.pathVerified);
    if (mysql_optionsv(mysql, MARIADB_OPT_RESTRICTED_AUTH, methods.constData()) != 0)
        throw DBError::connectionFailed(QStringLiteral("Could not limit the authentication methods."));
    if (!tls)
        return;
    const my_bool on = 1;
    mysql_options(mysql, MYSQL_OPT_SSL_ENFORCE, &on);
    if (settings.tls == ServerConnection::TlsUse::pinned) {
        // The pin replaces the chain and name check, which the caller made
        // against the right name itself.
        mysql_options(mysql, MARIADB_OPT_TLS_PEER_FP, settings.pinnedCertificate.constData());
        return;
    }
    mysql_options(mysql, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
    if (!settings.extraCAFile.isEmpty()) {
        // A CA file alone would replace the system's roots; name both.
        mysql_options(mysql, MYSQL_OPT_SSL_CA, settings.extraCAFile.toLocal8Bit().constData());
        mysql_options(mysql, MYSQL_OPT_SSL_CAPATH, systemCertificateDirectory);
    }
}

int readiness(const pollfd &fd)
{
    int ready = 0;
    if (fd.revents & (POLLIN | POLLHUP | POLLERR))
        ready |= MYSQL_WAIT_READ;
    if (fd.revents & POLLOUT)
        ready |= MYSQL_WAIT_WRITE;
    if (fd.revents & POLLPRI)
        ready |= MYSQL_WAIT_EXCEPT;
    return ready;
}

// Drives a non-blocking call of the library to its end: status is what its
// start returned, resume continues it with the events that came and returns
// the next status. Returns false, the call unfinished and status what it
// waits for, once isCanceled turns true.
bool drive(MYSQL *mysql, int &status, const std::function<int(int)> &resume,
           const ServerConnection::CancelCheck &isCanceled)
{
    QDeadlineTimer libraryDeadline = QDeadlineTimer::Forever;
    while (status != 0) {
        if (isCanceled && isCanceled())
            return false;
        // The library's own limit runs from the start of its wait.
        if ((status & MYSQL_WAIT_TIMEOUT) && libraryDeadline.isForever())
            libraryDeadline.setRemainingTime(mysql_get_timeout_value_ms(mysql));
        pollfd fd{mysql_get_socket(mysql), 0, 0};
        if (status & MYSQL_WAIT_READ)
            fd.events |= POLLIN;
        if (status & MYSQL_WAIT_WRITE)
            fd.events |= POLLOUT;
        if (status & MYSQL_WAIT_EXCEPT)
            fd.events |= POLLPRI;
        const qint64 wait = libraryDeadline.isForever()
            ? cancelPollMilliseconds
            : qMin<qint64>(cancelPollMilliseconds, libraryDeadline.remainingTime());
        const int polled = poll(&fd, 1, int(qMax<qint64>(wait, 0)));
        int ready = polled > 0 ? readiness(fd) : 0;
        if ((status & MYSQL_WAIT_TIMEOUT) && libraryDeadline.hasExpired())
            ready |= MYSQL_WAIT_TIMEOUT;
        if (ready != 0) {
            status = resume(ready);
            libraryDeadline = QDeadlineTimer::Forever;
        }
    }
    return true;
}

// Drives a non-blocking connect to its end. Returns false when canceled,
// with the handle already closed.
bool driveConnect(MYSQL *mysql, MYSQL **result, int status,
                  const ServerConnection::CancelCheck &isCanceled)
{
    const auto resume = [&](int ready) { return mysql_real_connect_cont(result, mysql, ready); };
    if (drive(mysql, status, resume, isCanceled))
        return true;
    mysql_close(mysql);
    return false;
}

MYSQL *attempt(const ServerConnection::Settings &settings, bool tls,
               const ServerConnection::CancelCheck &isCanceled)
{
    // The library's global set-up, once, before threads race into mysql_init.
    static const bool libraryReady = mysql_library_init(0, nullptr, nullptr) == 0;
    MYSQL *mysql = libraryReady ? mysql_init(nullptr) : nullptr;
    if (!mysql)
        throw MySQLError(CR_OUT_OF_MEMORY, QStringLiteral("Out of memory."));
    try {
        applyOptions(mysql, settings, tls);
    } catch (...) {
        mysql_close(mysql);
        throw;
    }
    const QByteArray host = settings.host.toUtf8();
    const QByteArray user = settings.user.toUtf8();
    // Never NULL: the library would read the password from MYSQL_PWD.
    const QByteArray password = settings.password.toUtf8();
    const QByteArray database = settings.database.toUtf8();
    MYSQL *result = nullptr;
    const int status = mysql_real_connect_start(&result, mysql, host.constData(), user.constData(),
                                                password.constData(), database.constData(),
                                                unsigned(settings.port), nullptr, 0);
    if (!driveConnect(mysql, &result, status, isCanceled))
        throw DBError::queryFailed(QStringLiteral("The connection attempt was canceled."));
    if (result)
        return mysql;
    unsigned long capabilities = 0;
    mariadb_get_infov(mysql, MARIADB_CONNECTION_SERVER_CAPABILITIES, &capabilities);
    const bool greeted = capabilities != 0;
    const bool tlsMissing = tls && mysql_errno(mysql) == CR_SSL_CONNECTION_ERROR && greeted
        && !(capabilities & CLIENT_SSL);
    // No statement was sent: a connect that failed ran nothing.
    const MySQLError error = lastError(mysql, false);
    mysql_close(mysql);
    if (tlsMissing)
        throw TlsNotOffered();
    if (const std::optional<QString> method = ChallengeAuthPlugins::refusedMethod(error.message()))
        throw MySQLError(CR_AUTH_PLUGIN_CANNOT_LOAD, ChallengeAuthPlugins::refusalText(*method), false);
    throw error;
}

}

std::unique_ptr<ServerConnection> ServerConnection::open(const Settings &settings,
                                                         const CancelCheck &isCanceled)
{
    if (settings.tls == TlsUse::off || settings.tls == TlsUse::pinned)
        return std::unique_ptr<ServerConnection>(
            new ServerConnection(attempt(settings, settings.tls == TlsUse::pinned, isCanceled)));
    try {
        return std::unique_ptr<ServerConnection>(
            new ServerConnection(attempt(settings, true, isCanceled)));
    } catch (const TlsNotOffered &) {
        if (settings.tls == TlsUse::required)
            throw DBError::connectionFailed(
                QStringLiteral("TLS is required, but the server did not negotiate TLS."));
    }
    return std::unique_ptr<ServerConnection>(
        new ServerConnection(attempt(settings, false, isCanceled)));
}

ServerConnection::ServerConnection(MYSQL *mysql)
    : m_mysql(mysql)
{
}

ServerConnection::~ServerConnection()
{
    forgetBulkStatement();
    mysql_close(m_mysql);
}

quint32 ServerConnection::threadId() const
{
    return quint32(mysql_thread_id(m_mysql));
}

int ServerConnection::socket() const
{
    return int(mysql_get_socket(m_mysql));
}

bool ServerConnection::isChannelActive() const
{
    // An idle connection whose peer hung up or reset. Pending bytes alone
    // (a TLS session ticket, say) do not make it dead.
    pollfd fd{socket(), POLLIN | POLLRDHUP, 0};
    if (fd.fd < 0)
        return false;
    if (poll(&fd, 1, 0) <= 0)
        return true;
    return !(fd.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL));
}

const QList<ResultColumn> &ServerConnection::lastResultColumns() const
{
    return m_lastResultColumns;
}

QString ServerConnection::lastStatementInfo() const
{
    return m_lastStatementInfo;
}

void ServerConnection::forgetReply()
{
    m_affectedRows = 0;
    m_warningCount = 0;
    m_insertId = 0;
    m_lastStatementInfo.clear();
    m_replyEndedInRows = false;
}

void ServerConnection::noteReply(qint64 affectedRows)
{
    m_affectedRows = affectedRows;
    m_warningCount = mysql_warning_count(m_mysql);
    m_insertId = mysql_insert_id(m_mysql);
    const char *info = mysql_info(m_mysql);
    m_lastStatementInfo = info ? QString::fromUtf8(info) : QString();
}

void ServerConnection::noteReportedDatabase()
{
    // The library keeps the previous OK packet's list after rows: only an OK
    // reply that flags a change is read.
    if (mysql_field_count(m_mysql) != 0 || !(serverStatus() & SERVER_SESSION_STATE_CHANGED))
        return;
    const char *data = nullptr;
    size_t length = 0;
    if (mysql_session_track_get_first(m_mysql, SESSION_TRACK_SCHEMA, &data, &length) == 0)
        m_reportedDatabase = QString::fromUtf8(data, qsizetype(length));
}

unsigned ServerConnection::serverStatus() const
{
    unsigned status = 0;
    mariadb_get_infov(m_mysql, MARIADB_CONNECTION_SERVER_STATUS, &status);
    return status;
}

bool ServerConnection::noBackslashEscapes() const
{
    return serverStatus() & SERVER_STATUS_NO_BACKSLASH_ESCAPES;
}

bool ServerConnection::inTransaction() const
{
    return serverStatus() & SERVER_STATUS_IN_TRANS;
}

bool ServerConnection::autocommit() const
{
    return serverStatus() & SERVER_STATUS_AUTOCOMMIT;
}

bool ServerConnection::reportsStateChange() const
{
    // The status flag also rises for a new current database alone; the list
    // of tracked changes tells them apart, but the library renews it only
    // from an OK packet and keeps the previous statement's after rows.
    if (!(serverStatus() & SERVER_SESSION_STATE_CHANGED))
        return false;
    if (m_replyEndedInRows)
        return true;
    const char *data = nullptr;
    size_t length = 0;
    return mysql_session_track_get_first(m_mysql, SESSION_TRACK_STATE_CHANGE, &data, &length) == 0;
}

bool ServerConnection::offersBulkExecution() const
{
    unsigned long extended = 0;
    mariadb_get_infov(m_mysql, MARIADB_CONNECTION_EXTENDED_SERVER_CAPABILITIES, &extended);
    return extended & (MARIADB_CLIENT_STMT_BULK_OPERATIONS >> 32);
}

bool ServerConnection::isMariaDB() const
{
    return mariadb_connection(m_mysql);
}

SqlScanner::ServerVersion ServerConnection::serverVersion() const
{
    return {isMariaDB(), mysql_get_server_version(m_mysql)};
}

void ServerConnection::finish(int status, const std::function<int(int)> &resume,
                              const CancelCheck &isCanceled)
{
    if (drive(m_mysql, status, resume, isCanceled))
        return;
    // The rest of the reply is still due: the connection cannot go on. With
    // its socket shut the call ends at once.
    shutdownSocket();
    drive(m_mysql, status, resume, {});
    throw DBError::queryFailed(QStringLiteral("The statement was stopped."));
}

void ServerConnection::query(QByteArrayView sql, const RowHandler &onRow,
                             const CancelCheck &isCanceled)
{
    if (!isChannelActive())
        throw MySQLError::closedBeforeSending();
    if (mysql_send_query(m_mysql, sql.data(), static_cast<unsigned long>(sql.size())) != 0)
        throw lastError(m_mysql, false);
    forgetReply();
    my_bool failed = 0;
    finish(mysql_read_query_result_start(&failed, m_mysql),
           [&](int ready) { return mysql_read_query_result_cont(&failed, m_mysql, ready); }, isCanceled);
    if (failed)
        throw lastError(m_mysql);
    const my_ulonglong affected = mysql_affected_rows(m_mysql);
    noteReply(affected == my_ulonglong(-1) ? -1 : qint64(affected));
    noteReportedDatabase();
    readResultSets(onRow, isCanceled);
}

MYSQL_STMT *ServerConnection::preparedBulkStatement(QByteArrayView statement)
{
    if (m_bulkStatement && m_bulkStatementText == statement)
        return m_bulkStatement;
    forgetBulkStatement();
    MYSQL_STMT *stmt = mysql_stmt_init(m_mysql);
    if (!stmt)
        throw lastError(m_mysql, false);
    if (mysql_stmt_prepare(stmt, statement.data(), static_cast<unsigned long>(statement.size())) != 0) {
        // Preparing changes no data: only a refusal by the server counts as
        // the statement having run, so its text reads as for a text INSERT.
        const unsigned code = mysql_stmt_errno(stmt);
        const QString message = QString::fromUtf8(mysql_stmt_error(stmt));
        mysql_stmt_close(stmt);
        const bool refused = MySQLError(code, message).isServerError();
        throw MySQLError(code, message, refused);
    }
    m_bulkStatement = stmt;
    m_bulkStatementText = statement.toByteArray();
    return stmt;
}

void ServerConnection::forgetBulkStatement()
{
    if (m_bulkStatement)
        mysql_stmt_close(m_bulkStatement);
    m_bulkStatement = nullptr;
    m_bulkStatementText.clear();
}

void ServerConnection::executeBulk(QByteArrayView statement, const BulkRows &rows)
{
    if (!isChannelActive())
        throw MySQLError::closedBeforeSending();
    BulkBinding binding(rows);
    m_lastResultColumns.clear();
    forgetReply();
    // Prepared once and kept while the batches of one statement follow
    // each other; each batch is then one exchange.
    MYSQL_STMT *stmt = preparedBulkStatement(statement);
    unsigned int arraySize = binding.rowCount();
    if (mysql_stmt_attr_set(stmt, STMT_ATTR_ARRAY_SIZE, &arraySize) || mysql_stmt_bind_param(stmt, binding.binds()))
        throw MySQLError(mysql_stmt_errno(stmt), QString::fromUtf8(mysql_stmt_error(stmt)), false);
    if (mysql_stmt_execute(stmt) != 0) {
        const MySQLError error(mysql_stmt_errno(stmt), QString::fromUtf8(mysql_stmt_error(stmt)), true);
        forgetBulkStatement();
        throw error;
    }
    noteReply(qint64(mysql_stmt_affected_rows(stmt)));
    m_insertId = mysql_stmt_insert_id(stmt);
}

void ServerConnection::readResultSets(const RowHandler &onRow, const CancelCheck &isCanceled)
{
    m_lastResultColumns.clear();
    m_droppedResultSets = 0;
    bool first = true;
    for (;;) {
        MYSQL_RES *result = mysql_use_result(m_mysql);
        if (!result && mysql_field_count(m_mysql) != 0)
            throw lastError(m_mysql);
        m_replyEndedInRows = result != nullptr;
        if (result) {
            // Frees the result also when reading stops early (the socket is
            // shut then, so nothing is left to drain).
            const std::unique_ptr<MYSQL_RES, void (*)(MYSQL_RES *)> guard(result, mysql_free_result);
            const unsigned count = mysql_num_fields(result);
            const MYSQL_FIELD *fields = mysql_fetch_fields(result);
            QList<ResultColumn> columns;
            columns.reserve(count);
            for (unsigned i = 0; i < count; ++i)
                columns.append(resultColumn(fields[i]));
            if (first)
                m_lastResultColumns = columns;
            else
                ++m_droppedResultSets;
            // Rows of later result sets (a procedure's) are read and dropped.
            MYSQL_ROW row = nullptr;
            const auto resumeFetch = [&](int ready) { return mysql_fetch_row_cont(&row, result, ready); };
            for (;;) {
                finish(mysql_fetch_row_start(&row, result), resumeFetch, isCanceled);
                if (!row)
                    break;
                if (first)
                    handRow(onRow, ResultRow(columns, row, mysql_fetch_lengths(result)));
            }
            if (mysql_errno(m_mysql) != 0)
                throw lastError(m_mysql);
            first = false;
        }
        int next = 0;
        finish(mysql_next_result_start(&next, m_mysql),
               [&](int ready) { return mysql_next_result_cont(&next, m_mysql, ready); }, isCanceled);
        if (next > 0)
            throw lastError(m_mysql);
        if (next < 0)
            return;
        // A procedure's closing reply counts the rows its last statement
        // changed.
        if (mysql_field_count(m_mysql) == 0)
            noteReply(qint64(mysql_affected_rows(m_mysql)));
    }
}

void ServerConnection::handRow(const RowHandler &onRow, const ResultRow &row)
{
    try {
        onRow(row);
    } catch (...) {
        // Freeing the result would read the rest of it first, which may
        // never end: the connection goes instead.
        shutdownSocket();
        throw;
    }
}

void ServerConnection::shutdownSocket()
{
    ::shutdown(socket(), SHUT_RDWR);
}
