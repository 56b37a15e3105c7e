/*
 * Builds errors of three kinds and renders each as user text, which what() also serves as UTF-8.
 */
#include "service/DBError.h"

DBError::DBError(Kind kind, const QString &message)
    : m_kind(kind), m_message(message)
{
    // Kept as bytes because what() returns a bare pointer into them; description() needs m_kind
    // and m_message already set.
    m_what = description().toUtf8();
}

DBError DBError::connectionFailed(const QString &message)
{
    return DBError(Kind::connectionFailed, message);
}

DBError DBError::queryFailed(const QString &message)
{
    return DBError(Kind::queryFailed, message);
}

DBError DBError::notConnected()
{
    return DBError(Kind::notConnected, QString());
}

QString DBError::description() const
{
    switch (m_kind) {
    case Kind::connectionFailed:
        return QStringLiteral("Connection failed: ") + m_message;
    case Kind::queryFailed:
        return m_message;
    case Kind::notConnected:
        break;
    }
    return QStringLiteral("Not connected to a database.");
}

const char *DBError::what() const noexcept
{
    return m_what.constData();
}

QString errorDescription(const std::exception &error)
{
    // Decodes as UTF-8, matching the bytes the DBError constructor stores.
    return QString::fromUtf8(error.what());
}
