#include "service/MySQLError.h"

#include <errmsg.h>

MySQLError::MySQLError(unsigned code, const QString &message, bool mayHaveRun)
    : m_code(code), m_message(message), m_mayHaveRun(mayHaveRun)
{
    m_what = description().toUtf8();
}

MySQLError MySQLError::closedBeforeSending()
{
    return MySQLError(CR_SERVER_GONE_ERROR, QStringLiteral("Server has gone away"), false);
}

bool MySQLError::isServerError() const
{
    // Client library errors use 2000-2999 and 5000-5999.
    return (m_code >= 1000 && m_code < 2000) || (m_code >= 3000 && m_code < 5000);
}

bool MySQLError::isConnectionClosed() const
{
    return m_code == CR_SERVER_GONE_ERROR || m_code == CR_SERVER_LOST
        || m_code == CR_SERVER_LOST_EXTENDED;
}

QString MySQLError::description() const
{
    QString text = QStringLiteral("MySQL error: ");
    if (isConnectionClosed() && m_mayHaveRun)
        return text + QStringLiteral("The connection was lost; the statement may or may not have run.");
    if (isConnectionClosed())
        return text + QStringLiteral("Connection closed.");
    // The server's own message says what kind of error it is ("Duplicate
    // entry", "You have an error in your SQL syntax", "Table … doesn't
    // exist"): a second prefix would only repeat it.
    return text + m_message;
}

const char *MySQLError::what() const noexcept
{
    return m_what.constData();
}
