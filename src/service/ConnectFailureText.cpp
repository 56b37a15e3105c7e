#include "service/ConnectFailureText.h"

#include "service/DBError.h"
#include "service/MySQLError.h"

#include <errmsg.h>

namespace {

bool isRefused(const MySQLError &error)
{
    // The client library ends its text with the system's error number;
    // the tunnel's own handshake with the system's words.
    return (error.code() == CR_CONNECTION_ERROR || error.code() == CR_CONN_HOST_ERROR)
        && (error.message().endsWith(QStringLiteral("(111)"))
            || error.message().endsWith(QStringLiteral("(Connection refused)")));
}

}

QString connectFailureText(const std::exception &error, const QString &host, qint64 port)
{
    if (const auto *failure = dynamic_cast<const DBError *>(&error))
        return failure->kind() == DBError::Kind::notConnected ? failure->description() : failure->message();
    if (const auto *mysql = dynamic_cast<const MySQLError *>(&error)) {
        if (isRefused(*mysql))
            return QStringLiteral("Connection refused (is the server running on %1:%2?)").arg(host).arg(port);
        return mysql->message();
    }
    return errorDescription(error);
}
