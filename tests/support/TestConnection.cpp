/*
 * Opens one client connection with the MySQL C API, runs SQL on it and keeps the text of the last
 * failure. The constructor does not throw: callers check isOpen() first, then error(). On success
 * exec() and rows() both end in drainResults(), because the library refuses a new statement while
 * results of the last one are unread. Failures go through takeError(), and a later success does
 * not clear the stored text.
 */
#include "TestConnection.h"

#include <mysql.h>

TestConnection::TestConnection(const TestServer &server, const std::optional<Tls> &tls)
    : m_mysql(mysql_init(nullptr))
{
    const unsigned int timeoutSeconds = 10;
    // Options count only when set before mysql_real_connect(), so all of them come first.
    mysql_options(m_mysql, MYSQL_OPT_CONNECT_TIMEOUT, &timeoutSeconds);
    mysql_options(m_mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // Named outright, as the library would otherwise take a unix socket for the host "localhost"
    // even when a TCP port is given.
    const mysql_protocol_type protocol = server.socket.isEmpty() ? MYSQL_PROTOCOL_TCP : MYSQL_PROTOCOL_SOCKET;
    mysql_options(m_mysql, MYSQL_OPT_PROTOCOL, &protocol);
    const QByteArray caPath = tls ? tls->caPath.toUtf8() : QByteArray();
    if (tls) {
        // A CA makes the library check the chain even without verification.
        const my_bool enforce = true;
        const my_bool verify = tls->verifyServerCert;
        mysql_options(m_mysql, MYSQL_OPT_SSL_ENFORCE, &enforce);
        mysql_options(m_mysql, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verify);
        if (!caPath.isEmpty())
            mysql_options(m_mysql, MYSQL_OPT_SSL_CA, caPath.constData());
    }
    const QByteArray host = server.host.toUtf8();
    const QByteArray user = server.user.toUtf8();
    const QByteArray password = server.password.toUtf8();
    const QByteArray socket = server.socket.toUtf8();
    // A password is never NULL: NULL would make the library read MYSQL_PWD.
    m_open = mysql_real_connect(m_mysql, host.constData(), user.constData(), password.constData(), nullptr,
                                static_cast<unsigned int>(server.port),
                                socket.isEmpty() ? nullptr : socket.constData(), CLIENT_MULTI_STATEMENTS)
        != nullptr;
    if (!m_open)
        takeError();
}

TestConnection::~TestConnection()
{
    mysql_close(m_mysql);
}

bool TestConnection::isOpen() const
{
    return m_open;
}

QString TestConnection::error() const
{
    return m_error;
}

bool TestConnection::exec(const QString &sql)
{
    const QByteArray bytes = sql.toUtf8();
    if (mysql_real_query(m_mysql, bytes.constData(), static_cast<unsigned long>(bytes.size())) != 0) {
        takeError();
        return false;
    }
    return drainResults();
}

std::optional<QList<QStringList>> TestConnection::rows(const QString &sql)
{
    const QByteArray bytes = sql.toUtf8();
    if (mysql_real_query(m_mysql, bytes.constData(), static_cast<unsigned long>(bytes.size())) != 0) {
        takeError();
        return std::nullopt;
    }
    QList<QStringList> rows;
    MYSQL_RES *result = mysql_store_result(m_mysql);
    if (result) {
        const unsigned int columns = mysql_num_fields(result);
        while (MYSQL_ROW row = mysql_fetch_row(result)) {
            // Lengths come from the library because a value may hold NUL bytes; the array is valid
            // for the current row.
            const unsigned long *lengths = mysql_fetch_lengths(result);
            QStringList values;
            for (unsigned int i = 0; i < columns; ++i) {
                values << (row[i] ? QString::fromUtf8(row[i], static_cast<qsizetype>(lengths[i]))
                                  : QStringLiteral("NULL"));
            }
            rows << values;
        }
        mysql_free_result(result);
    } else if (mysql_errno(m_mysql) != 0) {
        // No result set together with an error number means failure; with number 0 the statement
        // simply had no rows to give, and the list stays empty.
        takeError();
        return std::nullopt;
    }
    // Only the first statement's rows are returned, yet the results of later ones are read too: if
    // one fails, the rows already read are dropped for std::nullopt.
    if (!drainResults())
        return std::nullopt;
    return rows;
}

QString TestConnection::value(const QString &sql)
{
    const auto result = rows(sql);
    // An error looks the same as no rows here; a stored NULL comes back as the text "NULL".
    if (!result || result->isEmpty() || result->first().isEmpty())
        return {};
    return result->first().first();
}

bool TestConnection::selectDatabase(const QString &name)
{
    if (mysql_select_db(m_mysql, name.toUtf8().constData()) != 0) {
        takeError();
        return false;
    }
    return true;
}

// Reads and frees every remaining result, so the connection is ready for the
// next statement; stops at the first statement that failed.
bool TestConnection::drainResults()
{
    while (true) {
        if (MYSQL_RES *result = mysql_store_result(m_mysql))
            mysql_free_result(result);
        else if (mysql_errno(m_mysql) != 0) {
            takeError();
            return false;
        }
        const int next = mysql_next_result(m_mysql);
        // -1 means no more results, 0 that another is ready, above 0 that a later statement
        // failed.
        if (next == -1)
            return true;
        if (next > 0) {
            takeError();
            return false;
        }
    }
}

void TestConnection::takeError()
{
    m_error = QStringLiteral("%1 (%2)").arg(QString::fromUtf8(mysql_error(m_mysql))).arg(mysql_errno(m_mysql));
}
